// How long one request takes end to end against the stand-in service on
// loopback: HTTPS over a kept-alive connection, completion on the main queue.
#include <benchmark/benchmark.h>

#include <atomic>

#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"
#include "bench/BenchService.h"
#include "service/StandInService.h"

namespace {

using bench::service;

// Blocks the calling thread by pumping the run loop until the completion has run on `queue`. The
// completion captures `done` by reference, so this frame has to outlive it.
void sendAndWait(const std::string& url, kit::TaskQueue& queue) {
  // Atomic because a worker queue sets it while the main thread reads it.
  std::atomic<bool> done{false};
  kit::URLRequest request;
  request.url = url;
  kit::URLLoader::shared().send(std::move(request), queue, [&](kit::URLResult result) {
    benchmark::DoNotOptimize(result.body.size());
    done = true;
    // Posted after `done` is set, so the woken loop finds the condition true; a completion on a
    // worker queue would not otherwise wake it.
    kit::mainQueue().post([] {});  // wakes the waiting main thread
  });
  bench::pumpUntil([&] { return done.load(); });
}

void BM_OffersPageOverKeepAliveHTTPS(benchmark::State& state) {
  // Called ahead of the loop to keep any setup out of the timing.
  service();
  const std::string url = "https://" + std::string(tavrin::service::kServiceHost) +
                          "/adwall/api/publisher/1/profile/2/offers.json?subid1=u&limit=30&offset=0";
  for (auto _ : state) sendAndWait(url, kit::mainQueue());
}
BENCHMARK(BM_OffersPageOverKeepAliveHTTPS)->Unit(benchmark::kMillisecond);

void BM_CategoriesOnAWorkerQueue(benchmark::State& state) {
  service();
  kit::OperationQueue queue("bench");
  const std::string url = "https://" + std::string(tavrin::service::kServiceHost) + "/adwall/categories.json?visibility=1";
  // Each iteration also includes the hop back from the worker to the main thread.
  for (auto _ : state) sendAndWait(url, queue);
}
BENCHMARK(BM_CategoriesOnAWorkerQueue)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Comes before the benchmarks run, since their waits pump the main loop on this thread.
  kit::RunLoop::main().bindToCurrentThread();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
