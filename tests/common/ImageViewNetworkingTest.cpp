// Images from the network into image views, through the shared cache and
// queue, against the stand-in service's media files and scripted routes.
#include <chrono>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/URL.h"
#include "kit/ui/ImageView.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using service::ScriptedReply;
using service::StandInService;

const std::string kHost = service::kServiceHost;

std::string mediaBytes(const std::string& name) {
  std::ifstream in(StandInService::defaultDataDir() + "/media/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string mediaPath(const std::string& name) { return "/media/" + name; }

kit::URL mediaURL(const std::string& name) { return *kit::URL::parse(StandInService::mediaURL(name)); }

// Held at the gate, when one is given, until the test opens it.
ScriptedReply pngReply(const std::string& name, std::shared_ptr<service::ReplyGate> gate = nullptr, int status = 200) {
  return {.status = status, .body = mediaBytes(name), .contentType = "image/png", .gate = std::move(gate)};
}

std::shared_ptr<service::ReplyGate> makeGate() { return std::make_shared<service::ReplyGate>(); }

class ImageViewNetworkingTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    sharedImageCache().removeAllObjects();
  }

  void TearDown() override {
    // No load of this test may still be running into the next one.
    sharedOperationQueue().waitUntilAllOperationsAreFinished();
    kit::RunLoop::main().runOnce();
    ServiceTest::TearDown();
  }

  static std::shared_ptr<kit::ImageView> makeView() {
    return std::make_shared<kit::ImageView>(kit::Rect{0, 0, 60, 60});
  }

  // Pumps the main queue until the loads have ended and what they posted has
  // run; calls `watch` after every turn, so a test sees every image a view
  // showed on the way.
  static void finish(const std::vector<std::shared_ptr<ImageDownloadOperation>>& loads,
                     const std::function<void()>& watch = [] {}) {
    const bool ended = kit::RunLoop::main().runUntil(
        [&] {
          watch();
          for (auto& load : loads)
            if (load && !load->isFinished()) return false;
          return true;
        },
        20s);
    ASSERT_TRUE(ended) << "a load did not end";
    kit::RunLoop::main().runOnce();  // what the loads posted before they ended
    watch();
  }

  size_t transfersOf(const std::string& name) { return service().requestsTo(mediaPath(name)).size(); }
};

TEST_F(ImageViewNetworkingTest, ALoadedAddressShowsAtOnceWithoutAnotherTransfer) {
  const auto url = mediaURL("offer-01.png");
  auto first = makeView();
  setImageWithURL(first, url);
  EXPECT_EQ(first->image(), nullptr) << "a miss is never set inline";
  auto load = downloadOperation(*first);
  ASSERT_TRUE(load);
  finish({load});

  auto cached = sharedImageCache().objectForKey(url.absoluteString());
  ASSERT_TRUE(cached);
  EXPECT_EQ(first->image(), cached);
  EXPECT_EQ(cached->size(), kit::Image::imageWithData(mediaBytes("offer-01.png"))->size());
  ASSERT_EQ(transfersOf("offer-01.png"), 1u);

  // A plain GET: nothing of the service client's.
  const auto request = service().requestsTo(mediaPath("offer-01.png")).front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.scheme, "https");
  EXPECT_FALSE(request.header("User-Agent"));

  // Another view, and the same view again: set before anything is pumped.
  auto second = makeView();
  setImageWithURL(second, url);
  EXPECT_EQ(second->image(), cached);
  EXPECT_EQ(downloadOperation(*second), nullptr) << "a hit makes no load";
  first->setImage(nullptr);
  setImageWithURL(first, url);
  EXPECT_EQ(first->image(), cached);
  EXPECT_EQ(downloadOperation(*first), load) << "a hit leaves the (cancelled) load attached";
  EXPECT_TRUE(load->isCancelled());

  // Nothing is left that could send another transfer.
  sharedOperationQueue().waitUntilAllOperationsAreFinished();
  EXPECT_EQ(transfersOf("offer-01.png"), 1u);
}

// A then B, B asked before A has arrived; the two transfers end in either order.
struct RaceCase {
  const char* name;
  bool aArrivesFirst;
};

class AThenBTest : public ImageViewNetworkingTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(AThenBTest, ShowsOnlyBAndLeavesANotCached) {
  const auto a = mediaURL("offer-02.png");
  const auto b = mediaURL("offer-03.png");
  auto gateA = makeGate();
  auto gateB = makeGate();
  service().script("GET", kHost, mediaPath("offer-02.png"), pngReply("offer-02.png", gateA));
  service().script("GET", kHost, mediaPath("offer-03.png"), pngReply("offer-03.png", gateB));

  auto view = makeView();
  setImageWithURL(view, a);
  auto loadA = downloadOperation(*view);
  // A's transfer is under way (its reply is held back) when B is asked for.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return transfersOf("offer-02.png") == 1; }, 10s));
  setImageWithURL(view, b);
  auto loadB = downloadOperation(*view);
  ASSERT_TRUE(loadA && loadB);
  ASSERT_NE(loadA, loadB);
  EXPECT_TRUE(loadA->isCancelled());
  EXPECT_FALSE(loadB->isCancelled());

  std::set<std::shared_ptr<kit::Image>> shown;
  auto watch = [&] {
    if (view->image()) shown.insert(view->image());
  };
  // The first to arrive has ended, with what it posted run, before the other is let go.
  const auto& first = GetParam().aArrivesFirst ? loadA : loadB;
  (GetParam().aArrivesFirst ? gateA : gateB)->open();
  finish({first}, watch);
  (GetParam().aArrivesFirst ? gateB : gateA)->open();
  finish({loadA, loadB}, watch);

  auto imageB = sharedImageCache().objectForKey(b.absoluteString());
  ASSERT_TRUE(imageB);
  EXPECT_EQ(view->image(), imageB);
  EXPECT_EQ(shown, std::set<std::shared_ptr<kit::Image>>{imageB}) << "A was shown on the way";
  EXPECT_FALSE(sharedImageCache().objectForKey(a.absoluteString()));
  EXPECT_EQ(downloadOperation(*view), loadB);
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, AThenBTest,
                         ::testing::Values(RaceCase{"AArrivesFirst", true}, RaceCase{"BArrivesFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageViewNetworkingTest, ACachedBAfterAPendingAShowsBAtOnceAndNeverA) {
  const auto a = mediaURL("offer-04.png");
  const auto b = mediaURL("offer-05.png");
  auto other = makeView();
  setImageWithURL(other, b);
  finish({downloadOperation(*other)});
  auto imageB = sharedImageCache().objectForKey(b.absoluteString());
  ASSERT_TRUE(imageB);

  auto held = makeGate();
  service().script("GET", kHost, mediaPath("offer-04.png"), pngReply("offer-04.png", held));
  auto view = makeView();
  setImageWithURL(view, a);
  auto loadA = downloadOperation(*view);
  setImageWithURL(view, b);
  EXPECT_EQ(view->image(), imageB);
  EXPECT_EQ(downloadOperation(*view), loadA);
  EXPECT_TRUE(loadA->isCancelled());

  std::set<std::shared_ptr<kit::Image>> shown;
  held->open();
  finish({loadA}, [&] { shown.insert(view->image()); });
  EXPECT_EQ(shown, std::set<std::shared_ptr<kit::Image>>{imageB});
  EXPECT_FALSE(sharedImageCache().objectForKey(a.absoluteString()));
  EXPECT_EQ(transfersOf("offer-05.png"), 1u);
}

// Whatever decodes as an image is shown, whatever the status; anything else
// leaves the view as it was, caches nothing and is tried again next time.
struct ReplyCase {
  const char* name;
  std::function<ScriptedReply()> reply;  // built when the test runs: media files are read then
  bool shown;
};

class ReplyTest : public ImageViewNetworkingTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, ShowsWhatDecodesAndKeepsThePreviousImageOtherwise) {
  const std::string path = "/media/scripted.png";
  const auto url = *kit::URL::parse("https://" + kHost + path);
  const ScriptedReply reply = GetParam().reply();
  service().script("GET", kHost, path, reply);

  auto view = makeView();
  auto previous = kit::Image::imageWithColor(kit::Color::redColor());
  view->setImage(previous);
  setImageWithURL(view, url);
  finish({downloadOperation(*view)});
  // libcurl sends a request again once when a reused connection drops it.
  const size_t sent = service().requestsTo(path).size();
  ASSERT_GE(sent, 1u);

  auto cached = sharedImageCache().objectForKey(url.absoluteString());
  if (GetParam().shown) {
    ASSERT_TRUE(cached);
    EXPECT_EQ(view->image(), cached);
    EXPECT_EQ(cached->size(), kit::Image::imageWithData(reply.body)->size());
  } else {
    EXPECT_FALSE(cached);
    EXPECT_EQ(view->image(), previous);
    setImageWithURL(view, url);
    finish({downloadOperation(*view)});
    EXPECT_GT(service().requestsTo(path).size(), sent) << "a failed load is not remembered";
  }
}

constexpr const char* kPage = "<!DOCTYPE html><html><body><h1>Not Found</h1></body></html>";

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    ::testing::Values(
        ReplyCase{"ImageWith404", [] { return pngReply("icon-01.png", nullptr, 404); }, true},
        ReplyCase{"ImageWith500", [] { return pngReply("icon-02.png", nullptr, 500); }, true},
        ReplyCase{"ImageAsPlainText",
                  [] { return ScriptedReply{.body = mediaBytes("icon-03.png"), .contentType = "text/plain"}; }, true},
        ReplyCase{"WebPageWith200",
                  [] { return ScriptedReply{.status = 200, .body = kPage, .contentType = "text/html"}; }, false},
        ReplyCase{"WebPageWith404",
                  [] { return ScriptedReply{.status = 404, .body = kPage, .contentType = "text/html"}; }, false},
        ReplyCase{"EmptyBody", [] { return ScriptedReply{.contentType = "image/png"}; }, false},
        ReplyCase{"TruncatedImage",
                  [] { return ScriptedReply{.body = mediaBytes("icon-01.png").substr(0, 40), .contentType = "image/png"}; },
                  false},
        ReplyCase{"DroppedConnection", [] { return ScriptedReply{.fault = ScriptedReply::Fault::DropConnection}; },
                  false},
        ReplyCase{"BodyCutShort",
                  [] {
                    auto reply = pngReply("icon-01.png");
                    reply.fault = ScriptedReply::Fault::CutShortBody;
                    return reply;
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageViewNetworkingTest, TwoViewsAskingForOneAddressEachGetTheImage) {
  // Held until both have asked, so the second view asks before the first image is cached.
  auto held = makeGate();
  service().script("GET", kHost, mediaPath("offer-06.png"), pngReply("offer-06.png", held));
  auto one = makeView();
  auto two = makeView();
  setImageWithURL(one, mediaURL("offer-06.png"));
  setImageWithURL(two, mediaURL("offer-06.png"));
  held->open();
  finish({downloadOperation(*one), downloadOperation(*two)});

  ASSERT_TRUE(one->image());
  ASSERT_TRUE(two->image());
  EXPECT_EQ(one->image()->rgba(), two->image()->rgba());
  EXPECT_EQ(transfersOf("offer-06.png"), 2u);
}

TEST_F(ImageViewNetworkingTest, ALoadCancelledBeforeItsTransferSendsNothing) {
  auto view = makeView();
  auto load = std::make_shared<ImageDownloadOperation>(view, mediaURL("offer-07.png"));
  load->cancel();
  std::thread worker([&] { load->downloadImage(load->url()); });
  worker.join();
  kit::RunLoop::main().runOnce();

  EXPECT_EQ(transfersOf("offer-07.png"), 0u);
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_FALSE(sharedImageCache().objectForKey(load->url().absoluteString()));
}

TEST_F(ImageViewNetworkingTest, AnAbsentAddressCancelsALoadInFlight) {
  auto held = makeGate();
  service().script("GET", kHost, mediaPath("offer-08.png"), pngReply("offer-08.png", held));
  auto view = makeView();
  auto previous = kit::Image::imageWithColor(kit::Color::blueColor());
  view->setImage(previous);
  setImageWithURL(view, mediaURL("offer-08.png"));
  auto load = downloadOperation(*view);
  // The transfer is under way when the load is cancelled.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return transfersOf("offer-08.png") == 1; }, 10s));

  setImageWithURL(view, std::nullopt);
  EXPECT_TRUE(load->isCancelled());
  EXPECT_EQ(downloadOperation(*view), load) << "nothing replaces the cancelled load";
  held->open();
  finish({load});

  EXPECT_EQ(view->image(), previous);
  EXPECT_FALSE(sharedImageCache().objectForKey(mediaURL("offer-08.png").absoluteString()));
  EXPECT_EQ(transfersOf("offer-08.png"), 1u);
}

TEST_F(ImageViewNetworkingTest, ALoadCancelledAfterItsImageIsCachedDoesNotShowIt) {
  auto view = makeView();
  setImageWithURL(view, mediaURL("offer-09.png"));
  auto load = downloadOperation(*view);
  // Let the load end without pumping the main queue, so its image waits there.
  sharedOperationQueue().waitUntilAllOperationsAreFinished();
  ASSERT_TRUE(load->isFinished());
  ASSERT_TRUE(sharedImageCache().objectForKey(mediaURL("offer-09.png").absoluteString()));

  setImageWithURL(view, std::nullopt);
  kit::RunLoop::main().runOnce();
  EXPECT_EQ(view->image(), nullptr);
}

TEST_F(ImageViewNetworkingTest, TextThatIsNoAddressCountsAsAbsent) {
  auto held = makeGate();
  service().script("GET", kHost, mediaPath("offer-10.png"), pngReply("offer-10.png", held));
  auto view = makeView();
  setImageWithURL(view, StandInService::mediaURL("offer-10.png"));
  auto load = downloadOperation(*view);
  ASSERT_TRUE(load);
  for (const std::string text : {"", "not an address", "https://exa mple.com/x.png"}) {
    setImageWithURL(view, text);
    EXPECT_EQ(downloadOperation(*view), load) << text;
  }
  EXPECT_TRUE(load->isCancelled());
  held->open();
  finish({load});
  EXPECT_EQ(view->image(), nullptr);
}

// A load keeps its view alive while it runs and lets go on the main queue,
// however it ended, so the view goes away with its last owner.
TEST_F(ImageViewNetworkingTest, ALoadLetsGoOfItsViewWhenItEnds) {
  service().script("GET", kHost, "/media/page.png", {.status = 404, .body = kPage, .contentType = "text/html"});
  auto held = makeGate();
  service().script("GET", kHost, mediaPath("special-offer.png"), pngReply("special-offer.png", held));
  const std::vector<std::optional<kit::URL>> cases = {
      mediaURL("icon-01.png"),                             // shown
      kit::URL::parse("https://" + kHost + "/media/page.png"),  // not an image
  };
  for (const auto& url : cases) {
    auto view = makeView();
    std::weak_ptr<kit::ImageView> watcher = view;
    setImageWithURL(view, url);
    auto load = downloadOperation(*view);
    view.reset();
    EXPECT_FALSE(watcher.expired()) << "the load holds its view";
    finish({load});
    EXPECT_TRUE(watcher.expired()) << url->absoluteString();
  }

  // Cancelled while its transfer runs: the body lets go when it ends.
  auto view = makeView();
  std::weak_ptr<kit::ImageView> watcher = view;
  setImageWithURL(view, mediaURL("special-offer.png"));
  auto load = downloadOperation(*view);
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return transfersOf("special-offer.png") == 1; }, 10s));
  setImageWithURL(view, std::nullopt);
  view.reset();
  EXPECT_FALSE(watcher.expired());
  held->open();
  finish({load});
  EXPECT_TRUE(watcher.expired());
}

TEST_F(ImageViewNetworkingTest, ALoadCancelledBeforeItBeganLetsGoAtOnce) {
  // As a load still waiting on the queue, which skips it once cancelled.
  auto view = makeView();
  std::weak_ptr<kit::ImageView> watcher = view;
  auto waiting = std::make_shared<ImageDownloadOperation>(view, mediaURL("offer-07.png"));
  setDownloadOperation(*view, waiting);
  setImageWithURL(view, std::nullopt);
  EXPECT_TRUE(waiting->isCancelled());
  view.reset();
  EXPECT_TRUE(watcher.expired());
  // Should its body start after all, it finds no view and sends nothing.
  std::thread worker([&] { waiting->downloadImage(waiting->url()); });
  worker.join();
  kit::RunLoop::main().runOnce();
  EXPECT_EQ(transfersOf("offer-07.png"), 0u);
}

TEST(ImageViewNetworkingSharedTest, OneCacheAndOneQueueForTheProcess) {
  // What one thread puts in the cache, another finds, through the same queue.
  const std::string key = "test://one-cache-for-the-process";
  auto image = kit::Image::imageWithColor(kit::Color::redColor());
  sharedImageCache().setObject(key, image);
  std::shared_ptr<kit::Image> seen;
  const kit::Cache<kit::Image>* cacheThere = nullptr;
  const kit::OperationQueue* queueThere = nullptr;
  std::thread other([&] {
    seen = sharedImageCache().objectForKey(key);
    cacheThere = &sharedImageCache();
    queueThere = &sharedOperationQueue();
  });
  other.join();
  EXPECT_EQ(seen, image);
  EXPECT_EQ(cacheThere, &sharedImageCache());
  EXPECT_EQ(queueThere, &sharedOperationQueue());
  sharedImageCache().removeObjectForKey(key);
  EXPECT_EQ(sharedOperationQueue().maxConcurrentOperationCount(), -1);
  EXPECT_EQ(sharedImageCache().totalCostLimit(), kDefaultImageCacheBytes);
}

}  // namespace
}  // namespace tavrin
