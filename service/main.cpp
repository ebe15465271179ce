// tavrin-service: the stand-in web service on its own, for a host developer.
//
//   tavrin-service [--exit-after SECONDS] [--once]
//
// Serves the data set of service/data/ (or the folder in TAVRIN_SERVICE_DATA)
// until SIGINT or SIGTERM; --once answers one request and exits.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "service/StandInService.h"

namespace {

int usage() {
  std::cerr << "usage: tavrin-service [--exit-after SECONDS] [--once]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double exitAfter = -1;
  bool once = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--once") {
      once = true;
    } else if (arg == "--exit-after" && i + 1 < argc) {
      char* end = nullptr;
      exitAfter = std::strtod(argv[++i], &end);
      // strtod leaves end at the start when it reads no number and at the first unread character
      // otherwise, so "" and "5s" are both refused. A negative number is refused too, since -1
      // stands for no limit; 0 passes and ends the loop on its first pass.
      if (end == argv[i] || *end != '\0' || exitAfter < 0) return usage();
    } else {
      return usage();
    }
  }

  // Wait for the stop signals synchronously on this thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit the mask, so this comes before start(). A blocked signal stays pending for
  // sigtimedwait instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  const char* dataDir = std::getenv("TAVRIN_SERVICE_DATA");
  try {
    // A variable that is set but empty counts as unset.
    tavrin::service::StandInService service(
        dataDir != nullptr && *dataDir != '\0' ? std::string(dataDir)
                                               : tavrin::service::StandInService::defaultDataDir());
    service.start();
    std::string routes;
    for (const auto& [from, to] : service.routes()) {
      // The comma goes before an entry once there is one: a to b and c to d give "a=b,c=d".
      routes += (routes.empty() ? "" : ",") + from + "=" + to;
    }
    std::cout << "https://" << tavrin::service::kServiceHost << " and https://"
              << tavrin::service::kVideoHost << " on 127.0.0.1:" << service.httpsPort() << "\n"
              << "http://" << tavrin::service::kServiceHost << " on 127.0.0.1:"
              << service.httpPort() << "\n"
              << "KIT_NET_ROUTES=" << routes << "\n"
              << "KIT_CA_FILE=" << tavrin::service::StandInService::caFile() << "\n"
              << std::flush;

    const auto started = std::chrono::steady_clock::now();
    while (true) {
      timespec tick{0, 50'000'000};
      // On a timeout this returns -1, which matches neither signal, so the loop goes on to the
      // other two conditions.
      const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
      if (signal == SIGINT || signal == SIGTERM) break;
      if (once && !service.requests().empty()) break;
      if (exitAfter >= 0 &&
          std::chrono::steady_clock::now() - started >= std::chrono::duration<double>(exitAfter)) {
        break;
      }
    }
    service.stop();
  } catch (const std::exception& e) {
    std::cerr << "tavrin-service: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
