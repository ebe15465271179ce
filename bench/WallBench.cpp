// The offer wall's cost on the main thread as its list grows: the real wall
// presented through kit, pages of 30 offers appended by scrolling to the end
// as a user would, until the list holds 30, 300 and 3,000 offers.
//
// Every page is one fixed reply (30 plain offers, compressed once), so that
// what grows is the list and nothing else. CPU time is the main thread's:
// per appended page (the scroll, the request, the reply's delivery, the
// layout pass that shows it and the visible cells' images) and per layout
// pass alone (a reload, and a scroll by one row). The counters say how many
// cells the list has realised: the visible ones only, whatever its length.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/BenchService.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Testing.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "tests/offerwall/OfferWallTestPeers.h"

namespace {

using tavrin::TNOffersViewController;

constexpr long kPageSize = 30;

// 30 plain offers of the data set (no special offer, no video), cycled.
std::string fixedPage() {
  std::ifstream in(tavrin::service::StandInService::defaultDataDir() + "/offers.json");
  const auto data = nlohmann::json::parse(in, nullptr, false);
  nlohmann::json plain = nlohmann::json::array();
  if (data.is_object() && data.contains("offers")) {
    for (const auto& entry : data["offers"]) {
      const auto id = entry.value("offer_id", nlohmann::json());
      const bool special = id == "115518" || id == 115518;
      const bool video = !entry.value("rewarded_video", nlohmann::json()).is_null() ||
                         entry.value("videoAssociatedOffer", false);
      if (!special && !video) plain.push_back(entry);
    }
  }
  nlohmann::json page = nlohmann::json::array();
  for (long i = 0; i < kPageSize && !plain.empty(); ++i) page.push_back(plain[size_t(i) % plain.size()]);
  return nlohmann::json{{"offers", page}}.dump();
}

// A wall presented on a fresh window, and what a user does with it.
class PresentedWall {
 public:
  PresentedWall() {
    auto& service = bench::service();
    service.clearScripts();
    service.script("GET", tavrin::service::kServiceHost, "/adwall/api/publisher/1/profile/2/offers.json",
                   tavrin::service::ScriptedReply::gzipped(fixedPage()));
    kit::registerUIClasses();
    tavrin::registerFrameworkClasses();
    kit::resetApplicationForTesting();
    root_ = std::make_shared<kit::ViewController>();
    kit::Application::shared().keyWindow()->setRootViewController(root_);
    wall_ = TNOffersViewController::newOffersWallForPublisherId("1", "2", "bench-user", {});
    bool presented = false;
    root_->present(wall_, false, [&] { presented = true; });
    ok_ = bench::pumpUntil([&] { return presented && !busy() && offers() > 0; });
    list_ = peer().collectionView();
    ok_ = ok_ && list_;
    settle();
  }
  ~PresentedWall() {
    if (root_) root_->dismiss(false, nullptr);
    bench::pumpUntil([&] { return !root_ || !root_->presentedViewController(); });
    kit::resetApplicationForTesting();
    bench::service().clearScripts();
  }
  PresentedWall(const PresentedWall&) = delete;
  PresentedWall& operator=(const PresentedWall&) = delete;

  bool ok() const { return ok_; }
  const std::shared_ptr<kit::CollectionView>& list() const { return list_; }

  // The rows of the list: the offers and the one or two rows above them.
  long offers() const {
    auto list = peer().collectionView();
    return list ? list->numberOfItemsInSection(0) : 0;
  }
  bool busy() const { return peer().loadingOffers() || peer().loadingSurveys(); }

  // Scrolls to the end, which asks for the next page, and waits until it shows.
  bool appendPage() {
    const long before = offers();
    list_->scrollToBottom();
    settle();
    const bool grew = bench::pumpUntil([&] { return !busy() && offers() > before; });
    settle();
    return grew;
  }

  // Appends pages until the list holds at least `count` offers, and at
  // least one: the first scroll to the end makes the list's last cells,
  // which later pages reuse.
  bool growTo(long count) {
    do ok_ = ok_ && appendPage();
    while (ok_ && offers() < count);
    return ok_;
  }

 private:
  // Runs what is queued now, then the layout pass.
  static void settle() {
    kit::RunLoop::main().runOnce();
    kit::Application::shared().keyWindow()->layoutIfNeeded();
  }

  std::shared_ptr<kit::ViewController> root_;
  std::shared_ptr<TNOffersViewController> wall_;
  tavrin::testing::TNOffersViewControllerTestPeer peer() const { return tavrin::testing::TNOffersViewControllerTestPeer(*wall_); }

  std::shared_ptr<kit::CollectionView> list_;
  bool ok_ = false;
};

void reportCells(benchmark::State& state, const PresentedWall& wall) {
  state.counters["rows"] = static_cast<double>(wall.offers());
  state.counters["realised_cells"] = static_cast<double>(wall.list()->visibleCells().size());
  state.counters["list_subviews"] = static_cast<double>(wall.list()->subviews().size());
}

double threadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + long(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Each page is timed on a wall that holds the given number of offers: a
// fresh wall is filled to it with the timers stopped. (The wall asks for two
// pages as it opens and the smallest list is filled once more, so the first
// case appends to about 90 rows.) Every timed page finds its images in the
// shared cache, which the first wall of the run filled.
void BM_WallAppendsAPage(benchmark::State& state) {
  bench::service();
  std::vector<double> mainTimes;
  double rowsBefore = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto wall = std::make_unique<PresentedWall>();
    if (!wall->growTo(state.range(0))) return state.SkipWithError("the wall did not fill");
    rowsBefore = double(wall->offers());
    state.ResumeTiming();
    const double started = threadMicroseconds();
    if (!wall->appendPage()) return state.SkipWithError("no page came");
    mainTimes.push_back(threadMicroseconds() - started);
    state.PauseTiming();
    reportCells(state, *wall);
    wall.reset();
    state.ResumeTiming();
  }
  state.counters["rows_before"] = rowsBefore;
  state.counters["main_us_median"] = median(mainTimes);
}
BENCHMARK(BM_WallAppendsAPage)->ArgName("offers")->Arg(30)->Arg(300)->Arg(3000)->Iterations(15)->Unit(benchmark::kMicrosecond);

// A reload pass: what each appended page costs the layout.
void BM_WallReloadPass(benchmark::State& state) {
  bench::service();
  PresentedWall wall;
  if (!wall.growTo(state.range(0))) return state.SkipWithError("the wall did not fill");
  wall.list()->scrollToBottom();
  for (auto _ : state) {
    wall.list()->reloadData();
    wall.list()->layoutIfNeeded();
  }
  reportCells(state, wall);
}
BENCHMARK(BM_WallReloadPass)->ArgName("offers")->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A scroll by one row up and back: the pass a user's scrolling runs.
void BM_WallScrollPass(benchmark::State& state) {
  bench::service();
  PresentedWall wall;
  if (!wall.growTo(state.range(0))) return state.SkipWithError("the wall did not fill");
  const auto& list = wall.list();
  list->scrollToBottom();
  list->layoutIfNeeded();
  const kit::Point bottom = list->contentOffset();
  const auto cells = list->visibleCells();
  const double row = cells.empty() ? 100 : cells.front()->frame().size.height;
  bool up = true;
  for (auto _ : state) {
    list->setContentOffset({bottom.x, up ? bottom.y - row : bottom.y});
    list->layoutIfNeeded();
    up = !up;
  }
  reportCells(state, wall);
}
BENCHMARK(BM_WallScrollPass)->ArgName("offers")->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
