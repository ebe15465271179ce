// One offers page of 30 entries through the client, from fetchOffers to the
// main-queue callback, beside a bare libcurl GET of the same address plus a
// JSON parse of its body; and a burst of 200 offers requests at once.
//
// Each single-page benchmark runs twice: against the stand-in's data set
// (the page built and gzipped per request) and against a fixed reply of the
// same page compressed once, so that the client's own cost shows apart from
// the server's. fetchOffers also reports where its time goes, in
// microseconds per request, from kit's request probes.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchService.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RequestProbe.h"
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace {

using tavrin::TavrinRestAPI;
using Clock = std::chrono::steady_clock;

const char* const kOffersPath = "/adwall/api/publisher/1/profile/2/offers.json";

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

// Serves the first page from a fixed, pre-compressed body while alive (when
// `fixed`); else the data set builds it per request.
class FixedReply {
 public:
  explicit FixedReply(bool fixed) {
    auto& service = bench::service();
    service.clearScripts();
    if (!fixed) return;
    kit::URLRequest request;
    request.url = offersAddress();
    const kit::URLResult page = kit::URLLoader::shared().sendSynchronous(std::move(request));
    service.script("GET", tavrin::service::kServiceHost, kOffersPath,
                   tavrin::service::ScriptedReply::gzipped(page.body));
  }
  ~FixedReply() { bench::service().clearScripts(); }
  FixedReply(const FixedReply&) = delete;
  FixedReply& operator=(const FixedReply&) = delete;
};

// The latest time of each probe stage; one request is in flight at a time.
std::array<std::atomic<Clock::rep>, kit::probe::kStageCount> stageTimes;

void recordStage(kit::probe::Stage stage, kit::probe::Time at) {
  stageTimes[static_cast<size_t>(stage)].store(at.time_since_epoch().count(), std::memory_order_relaxed);
}

double microsecondsBetween(Clock::rep from, Clock::rep to) {
  return std::chrono::duration<double, std::micro>(Clock::duration(to - from)).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Frees what a request handed over with the timers stopped: the models'
// owner (the wall, the host) decides when they go, so that is its cost, not
// the request's. Returns how long it took on the main thread.
template <class Result>
double releaseOutsideTiming(benchmark::State& state, Result& result) {
  state.PauseTiming();
  const auto started = Clock::now();
  result = Result();
  const double spent = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
  state.ResumeTiming();
  return spent;
}

void BM_FetchOffersPage(benchmark::State& state) {
  bench::service();
  useBenchIdentity();
  FixedReply reply(state.range(0) != 0);
  using kit::probe::Stage;
  // Queued on the main thread (the call) → … → the callback, as its stages.
  struct Span {
    const char* name;
    int from, to;  // stage indices; -1: the call, kStageCount: the callback
  };
  constexpr int kCall = -1, kCallback = kit::probe::kStageCount;
  constexpr Span kSpans[] = {
      {"1_build_us", kCall, static_cast<int>(Stage::Handed)},
      {"2_to_network_us", static_cast<int>(Stage::Handed), static_cast<int>(Stage::PickedUp)},
      {"3_transfer_us", static_cast<int>(Stage::PickedUp), static_cast<int>(Stage::TransferDone)},
      {"4_to_connection_queue_us", static_cast<int>(Stage::TransferDone), static_cast<int>(Stage::CompletionStarted)},
      {"5_models_us", static_cast<int>(Stage::CompletionStarted), static_cast<int>(Stage::ReplyRead)},
      {"6_to_main_us", static_cast<int>(Stage::ReplyRead), static_cast<int>(Stage::Delivered)},
      {"7_callback_us", static_cast<int>(Stage::Delivered), kCallback},
  };
  std::array<std::vector<double>, std::size(kSpans)> spans;
  std::vector<double> totals, releases;
  TavrinRestAPI::OfferList kept;
  const size_t connectionsBefore = kit::URLLoader::shared().connectionsOpened();
  kit::probe::setSink(&recordStage);
  for (auto _ : state) {
    std::atomic<int> done{0};
    std::array<Clock::rep, kit::probe::kStageCount + 2> at{};
    at[0] = Clock::now().time_since_epoch().count();
    TavrinRestAPI::sharedInstance().fetchOffers(
        0, std::nullopt, std::nullopt, false,
        [&](TavrinRestAPI::OfferList offers, bool, unsigned long, nlohmann::json) {
          kept = std::move(offers);  // as the wall keeps them
          at[kCallback + 1] = Clock::now().time_since_epoch().count();
          ++done;
        },
        [&] { ++done; });
    bench::pumpUntil([&] { return done.load() == 1; });
    if (kept.empty()) state.SkipWithError("no offers");
    releases.push_back(releaseOutsideTiming(state, kept));
    for (int i = 0; i < kit::probe::kStageCount; ++i) at[i + 1] = stageTimes[i].load(std::memory_order_relaxed);
    for (size_t i = 0; i < std::size(kSpans); ++i) {
      spans[i].push_back(microsecondsBetween(at[kSpans[i].from + 1], at[kSpans[i].to + 1]));
    }
    totals.push_back(microsecondsBetween(at[0], at[kCallback + 1]));
  }
  kit::probe::setSink(nullptr);
  state.counters["connections_opened"] =
      static_cast<double>(kit::URLLoader::shared().connectionsOpened() - connectionsBefore);
  // Medians: a loaded machine's outliers would swamp a mean of a few microseconds.
  for (size_t i = 0; i < std::size(kSpans); ++i) state.counters[kSpans[i].name] = median(spans[i]);
  state.counters["median_us"] = median(totals);
  state.counters["release_us"] = median(releases);
}
BENCHMARK(BM_FetchOffersPage)->ArgName("fixed_reply")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareCurlGetAndParse(benchmark::State& state) {
  const std::string address = offersAddress();
  FixedReply reply(state.range(0) != 0);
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
  std::vector<double> transfers, parses, releases;
  nlohmann::json json;
  for (auto _ : state) {
    body.clear();
    const auto started = Clock::now();
    if (curl_easy_perform(easy.get()) != CURLE_OK) {
      state.SkipWithError("transfer failed");
      break;
    }
    const auto transferred = Clock::now();
    json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) state.SkipWithError("no JSON");
    transfers.push_back(std::chrono::duration<double, std::micro>(transferred - started).count());
    parses.push_back(std::chrono::duration<double, std::micro>(Clock::now() - transferred).count());
    releases.push_back(releaseOutsideTiming(state, json));
  }
  std::vector<double> totals(transfers.size());
  std::transform(transfers.begin(), transfers.end(), parses.begin(), totals.begin(), std::plus<>());
  state.counters["median_us"] = median(totals);
  state.counters["transfer_us"] = median(transfers);
  state.counters["release_us"] = median(releases);
  state.counters["parse_us"] = median(parses);
}
BENCHMARK(BM_BareCurlGetAndParse)->ArgName("fixed_reply")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The client's own work for one page, without threads or network: the
// request built, the fixed page's body handed straight to its completion
// (the fuzz targets' way in), the models read and delivered on the main queue.
void BM_OffersPageBuiltAndRead(benchmark::State& state) {
  kit::URLRequest request;
  request.url = offersAddress();
  const std::string body = kit::URLLoader::shared().sendSynchronous(std::move(request)).body;
  auto& override = tavrin::client::sendOverrideForFuzzing();
  override = [&body](const kit::URLRequest& sent, kit::URLLoader::Completion done) {
    kit::URLResult result;
    result.response = kit::URLResponse{200, sent.url, {}};
    result.body = body;
    done(std::move(result));
  };
  TavrinRestAPI::OfferList kept;
  for (auto _ : state) {
    std::atomic<int> done{0};
    TavrinRestAPI::sharedInstance().fetchOffers(
        0, std::nullopt, std::nullopt, false,
        [&](TavrinRestAPI::OfferList offers, bool, unsigned long, nlohmann::json) {
          kept = std::move(offers);
          ++done;
        },
        [&] { ++done; });
    bench::pumpUntil([&] { return done.load() == 1; });
    if (kept.empty()) state.SkipWithError("no offers");
    releaseOutsideTiming(state, kept);
  }
  override = nullptr;
}
BENCHMARK(BM_OffersPageBuiltAndRead)->Unit(benchmark::kMicrosecond);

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
