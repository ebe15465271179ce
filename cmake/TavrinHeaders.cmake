# Which headers a host gets: every header of kit/ and TavrinMedia/ is
# installed (and so must carry the export macro on its classes and free
# functions, and compile on its own), except kit's test helpers and the
# internal headers below, which no installed header may include.

# kit_testing, which tests link and hosts do not.
set(KIT_TESTING_SOURCES
  ${PROJECT_SOURCE_DIR}/kit/foundation/LogCapture.cpp
  ${PROJECT_SOURCE_DIR}/kit/media/TestMediaEngine.cpp
  ${PROJECT_SOURCE_DIR}/kit/ui/ClockTesting.cpp
  ${PROJECT_SOURCE_DIR}/kit/ui/ResetTesting.cpp
  ${PROJECT_SOURCE_DIR}/kit/ui/TestRecorder.cpp
  ${PROJECT_SOURCE_DIR}/kit/ui/Testing.cpp
  ${PROJECT_SOURCE_DIR}/kit/ui/TypingTesting.cpp)
set(KIT_TESTING_HEADERS
  kit/foundation/LogCapture.h
  kit/media/TestMediaEngine.h
  kit/ui/Testing.h)

# Used inside the libraries (and by their tests) only.
set(TAVRIN_INTERNAL_HEADERS
  kit/foundation/LogTap.h
  kit/ui/LayoutEvaluator.h
  kit/ui/LayoutSolver.h
  kit/ui/RecordTaps.h
  kit/ui/VisualFormat.h
  TavrinMedia/FrameworkClassGroups.h
  TavrinMedia/client/RawList.h
  TavrinMedia/client/ReplyHandler.h
  TavrinMedia/client/ServiceRequest.h
  TavrinMedia/common/CreditButtonColors.h
  TavrinMedia/common/JSONReader.h
  TavrinMedia/marketresearch/SurveyCellFill.h
  TavrinMedia/offerwall/support/HideErrorMessageNotification.h)

function(tavrin_public_headers out folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(REMOVE_ITEM headers ${KIT_TESTING_HEADERS} ${TAVRIN_INTERNAL_HEADERS})
  list(TRANSFORM headers PREPEND ${PROJECT_SOURCE_DIR}/)
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

tavrin_public_headers(KIT_PUBLIC_HEADERS kit)
tavrin_public_headers(TAVRIN_PUBLIC_HEADERS TavrinMedia)
