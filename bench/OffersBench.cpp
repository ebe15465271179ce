// One offers page of 30 entries through the client, from fetchOffers to the
// main-queue callback, beside a bare libcurl GET of the same address plus a
// JSON parse of its body; and a burst of 200 offers requests at once.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/BenchService.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace {

using tavrin::TavrinRestAPI;

void useBenchIdentity() {
  auto& client = TavrinRestAPI::sharedInstance();
  client.setPubId("1");
  client.setAdwallId("2");
  client.setSubId1("bench-user");
}

void fetchFirstPage(std::atomic<int>& done) {
  TavrinRestAPI::sharedInstance().fetchOffers(
      0, std::nullopt, std::nullopt, false,
      [&done](TavrinRestAPI::OfferList offers, bool, unsigned long, nlohmann::json) {
        benchmark::DoNotOptimize(offers.size());
        ++done;
      },
      [&done] { ++done; });
}

void BM_FetchOffersPage(benchmark::State& state) {
  bench::service();
  useBenchIdentity();
  for (auto _ : state) {
    std::atomic<int> done{0};
    fetchFirstPage(done);
    bench::pumpUntil([&] { return done.load() == 1; });
  }
}
BENCHMARK(BM_FetchOffersPage)->Unit(benchmark::kMillisecond);

// The address fetchOffers sends, as the service received it.
std::string offersAddress() {
  auto& service = bench::service();
  useBenchIdentity();
  service.clearRequests();
  std::atomic<int> done{0};
  fetchFirstPage(done);
  bench::pumpUntil([&] { return done.load() == 1; });
  const auto requests = service.requests();
  if (requests.empty()) return {};
  const auto& sent = requests.back();
  return "https://" + sent.host + sent.path + "?" + sent.query;
}

void BM_BareCurlGetAndParse(benchmark::State& state) {
  const std::string address = offersAddress();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> connectTo(nullptr, &curl_slist_free_all);
  for (const auto& [from, to] : bench::service().routes()) {
    const std::string entry = from + ":" + to;
    connectTo.reset(curl_slist_append(connectTo.release(), entry.c_str()));
  }
  std::string body;
  const std::string ca = tavrin::service::StandInService::caFile();
  curl_easy_setopt(easy.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_CONNECT_TO, connectTo.get());
  curl_easy_setopt(easy.get(), CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION,
                   +[](char* data, size_t size, size_t count, void* user) {
                     static_cast<std::string*>(user)->append(data, size * count);
                     return size * count;
                   });
  for (auto _ : state) {
    body.clear();
    if (curl_easy_perform(easy.get()) != CURLE_OK) {
      state.SkipWithError("transfer failed");
      break;
    }
    auto json = nlohmann::json::parse(body, nullptr, false);
    benchmark::DoNotOptimize(json.is_object());
  }
}
BENCHMARK(BM_BareCurlGetAndParse)->Unit(benchmark::kMillisecond);

// 200 offers requests in flight at once. The loader keeps at most
// kMaxConnectionsPerHost connections to the host and queues the rest, so the
// stand-in's worker pool (one worker per kept-alive connection) is enough.
void BM_TwoHundredOffersRequestsInFlight(benchmark::State& state) {
  bench::service();
  useBenchIdentity();
  const size_t connectionsBefore = kit::URLLoader::shared().connectionsOpened();
  for (auto _ : state) {
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i) fetchFirstPage(done);
    bench::pumpUntil([&] { return done.load() == 200; });
  }
  state.counters["connections_opened"] =
      static_cast<double>(kit::URLLoader::shared().connectionsOpened() - connectionsBefore);
  state.counters["network_threads"] = 1;
  state.counters["connection_queue_threads_max"] = kit::OperationQueue::defaultMaxConcurrentOperationCount();
}
BENCHMARK(BM_TwoHundredOffersRequestsInFlight)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
