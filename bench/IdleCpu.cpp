// How much processor time the client uses while it has nothing to do: its
// threads made (a few offers pages and an image through the client, so the
// network thread, the connection queue and the image queue all ran), the
// stand-in service stopped, then the main run loop left to wait for 10 s as
// a host app's would. Read from /proc/self/stat (utime + stime, in clock
// ticks) and from the process's CPU clock.
//
//   build/bench/tavrin_idle_cpu            # prints the figure; exits 1 above 1 %
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"
#include "service/StandInService.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace {

constexpr double kIdleSeconds = 10;

// utime + stime of the whole process, in seconds.
double statSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The command name may hold blanks: the fields start after its ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stoll(field);
    if (index == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double clockSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool pumpUntil(const std::function<bool()>& done) { return kit::RunLoop::main().runUntil(done, kit::Duration(10)); }

}  // namespace

int main() {
  kit::RunLoop::main().bindToCurrentThread();
  {
    tavrin::service::StandInService service;
    service.start();
    for (const auto& [from, to] : service.routes()) kit::URLLoader::addRoute(from, to);
    kit::settings::set("KIT_CA_FILE", tavrin::service::StandInService::caFile());
    auto& client = tavrin::TavrinRestAPI::sharedInstance();
    client.setPubId("1");
    client.setAdwallId("2");
    client.setSubId1("idle-user");
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i)
      client.fetchOffers(
          0, std::nullopt, std::nullopt, false, [&](auto&&...) { ++done; }, [&] { ++done; });
    client.downloadImage(
        tavrin::service::StandInService::mediaURL("offer-01.png"), [&](auto&&) { ++done; }, [&] { ++done; });
    if (!pumpUntil([&] { return done.load() == 9; })) {
      std::fprintf(stderr, "the requests did not end\n");
      return 2;
    }
    service.stop();
  }
  // Whatever the stop left to do (connections closing) settles first.
  kit::RunLoop::main().postAfter(kit::Duration(0.5), [] { kit::RunLoop::main().stop(); });
  kit::RunLoop::main().run();

  const double statBefore = statSeconds(), clockBefore = clockSeconds();
  kit::RunLoop::main().postAfter(kit::Duration(kIdleSeconds), [] { kit::RunLoop::main().stop(); });
  kit::RunLoop::main().run();
  const double stat = statSeconds() - statBefore, clock = clockSeconds() - clockBefore;
  std::printf("idle for %.0f s: %.2f s of processor time by /proc/self/stat (%.2f %%), %.4f s by the process clock "
              "(%.3f %%)\n",
              kIdleSeconds, stat, 100 * stat / kIdleSeconds, clock, 100 * clock / kIdleSeconds);
  return clock / kIdleSeconds > 0.01 ? 1 : 0;
}
