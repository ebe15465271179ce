#pragma once
// Small helpers for tests that need a refused connection or the stand-in
// service's own files.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "service/StandInService.h"

namespace tavrin::testing {

// A loopback port that nothing listens on: bound, read back, closed.
inline int closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The bytes of a file of the default data set's media/ folder.
inline std::string standInMediaBytes(const std::string& name) {
  std::ifstream in(service::StandInService::defaultDataDir() + "/media/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tavrin::testing
