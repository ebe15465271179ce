# Makes a throw-away certificate authority, a server certificate for the
# stand-in service's host names signed by it, and a self-signed certificate
# that nothing trusts (for the "untrusted server" tests).
file(MAKE_DIRECTORY ${OUT})
set(HOSTS "DNS:api.tavrinmedia.com,DNS:video.tavrinmedia.com,DNS:localhost,IP:127.0.0.1")
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "openssl failed: ${err}")
  endif()
endfunction()
run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=TavrinMedia Test CA"
    -keyout ${OUT}/ca.key -out ${OUT}/ca.pem
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign")
run(${OPENSSL} req -newkey rsa:2048 -nodes -subj "/CN=api.tavrinmedia.com"
    -keyout ${OUT}/server.key -out ${OUT}/server.csr)
file(WRITE ${OUT}/server.ext "subjectAltName=${HOSTS}\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
run(${OPENSSL} x509 -req -in ${OUT}/server.csr -CA ${OUT}/ca.pem -CAkey ${OUT}/ca.key
    -CAcreateserial -days 3650 -extfile ${OUT}/server.ext -out ${OUT}/server.pem)
run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=api.tavrinmedia.com"
    -addext "subjectAltName=${HOSTS}"
    -keyout ${OUT}/untrusted.key -out ${OUT}/untrusted.pem)
file(REMOVE ${OUT}/server.csr ${OUT}/server.ext)
