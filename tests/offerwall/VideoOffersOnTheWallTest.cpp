// Video offers on the offer wall, driven through kit against the stand-in
// service: their rows among the other offers, Play into the player and back,
// the app-install card once a view is credited, and the removal of an offer
// by Dismiss or Get.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kit/media/TestMediaEngine.h"
#include "kit/ui/Application.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "tests/offerwall/WallTestSupport.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Takes the wall's close callback and does nothing with it, since what these tests check is in the
// list, the player and the requests.
class Host : public TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override {}
};

// A page entry; a video one carries the stand-in's addresses of offer 200104.
std::string plainEntry(const std::string& name, int id) {
  // The raw string stops right after the "o" of the address so that the id can be appended: id
  // 400004 gives a click address ending in "o400004", and the last piece closes the quote and the
  // object. The name goes in unescaped, so it must hold no quote or backslash.
  return R"({"offer_id": )" + std::to_string(id) + R"(, "name": ")" + name +
         R"(", "currency_count": 10, "click_url": "https://example.com/o)" + std::to_string(id) + R"("})";
}
// The id is fixed, and the click, store and postback paths end in it, which is what the tests look
// for in the recorded requests and opened URLs. A page should therefore hold at most one such
// entry.
std::string videoEntry(const std::string& name) {
  return R"({"offer_id": 200104, "name": ")" + name + R"(", "description": "Watch it", "currency_count": 168,
     "click_url": "https://api.tavrinmedia.com/media/click/200104",
     "rewarded_video": {"app_icon_url": "https://api.tavrinmedia.com/media/icon-01.png",
       "app_click_url": "https://api.tavrinmedia.com/media/store/200104",
       "get_video_watch_postback_url": "https://api.tavrinmedia.com/media/postback/200104",
       "video_streaming_ios_url": "https://api.tavrinmedia.com/media/video-01.mp4",
       "rating": {"count": 87, "stars": 3}}})";
}
// `count` offers "Offer 0", "Offer 1", …, with "Video" in place of the one at `videoAt`.
std::string pageWithVideoAt(size_t videoAt, size_t count) {
  std::string entries;
  for (size_t i = 0; i < count; ++i) {
    if (i) entries += ",";
    // The video takes over an index rather than shifting the others: with videoAt 3 the names run
    // "Offer 2", "Video", "Offer 4", and there is no "Offer 3". A videoAt of count or more gives a
    // page of plain offers.
    entries += i == videoAt ? videoEntry("Video") : plainEntry("Offer " + std::to_string(i), 400000 + int(i));
  }
  return R"({"offers": [)" + entries + "]}";
}

// Adds a test media engine to the wall fixture, so that a test decides when a video ends, plus
// helpers that look at the wall's list through peer.
class VideoOffersOnTheWallTest : public OfferWallTest {
 protected:
  // The engine must be current before a player starts playback. The member is built anew with each
  // fixture, so no playback carries over from another test.
  void SetUp() override {
    OfferWallTest::SetUp();
    kit::MediaEngine::setCurrent(engine);
  }
  // The reverse of SetUp: the global engine is cleared first, so that it does not stay set to this
  // test's engine after the fixture is gone.
  void TearDown() override {
    kit::MediaEngine::setCurrent(nullptr);
    OfferWallTest::TearDown();
  }

  // Presented by the root, as a host shows it; true once both lists settled.
  bool showAndSettle(ScreenHelper& screen, const std::shared_ptr<TNOffersViewController>& wall) {
    // A failed presentation returns at once instead of waiting out the timeout in settle.
    return screen.present(wall) && settle(screen, wall);
  }
  // True once both lists have come and the list shows offers.
  static bool settle(ScreenHelper& screen, const std::shared_ptr<TNOffersViewController>& wall) {
    // An empty list does not count as settled, so a wall that gets no offers runs into the 20
    // second limit and yields false. The pump afterwards gives the views a turn to follow the data
    // before cells are looked up.
    const bool settled = screen.pumpUntil([&] {
      return !peer(wall).loadingOffers() && !peer(wall).loadingSurveys() && !peer(wall).offersList().empty();
    }, 20000ms);
    screen.pump();
    return settled;
  }

  // A wall whose first page is `page` and whose next one is `next`. The
  // survey request fails, so that only the list's own paging asks for
  // offers; its alert is tapped away.
  std::shared_ptr<TNOffersViewController> showScripted(ScreenHelper& screen, const std::string& pub,
                                                       const std::string& page, const std::string& next) {
    // Scripts have to be in place before the wall is shown, because showing it sends the first
    // requests. With the surveys failing, one profile card stands above the offers, so offer n is
    // item 1 + n.
    service().script("GET", "", surveysPath(pub), {.status = 500});
    // The count of 1 uses a page up after one answer: the first offers request gets `page`, the
    // second `next`, and later ones the empty 204.
    service().script("GET", "", offersPath(pub), {.body = page}, 1);
    service().script("GET", "", offersPath(pub), {.body = next}, 1);
    service().script("GET", "", offersPath(pub), {.status = 204});
    auto wall = TNOffersViewController::newOffersWallForPublisherId(pub, "wall1", "user1", host);
    if (!showAndSettle(screen, wall)) return nullptr;
    // The label must match exactly: this alert's action is "Ok", while the player's is "OK". A
    // null result makes the caller's ASSERT_TRUE stop the test.
    if (!screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; }) || !screen.tapAlertAction("Ok"))
      return nullptr;
    screen.pump();
    return wall;
  }

  // The offsets of the offers requests in the order recorded, one per request, so the size also
  // tells how many pages were asked for. A request without an offset shows up as "?" instead of
  // dropping out of the comparison.
  std::vector<std::string> offerOffsets(const std::string& pub) {
    std::vector<std::string> offsets;
    for (const auto& request : service().requestsTo(offersPath(pub))) offsets.push_back(param(request, "offset").value_or("?"));
    return offsets;
  }

  // The first video offer of the list.
  static std::shared_ptr<TNRewardedVideoOffer> videoOfferIn(const std::shared_ptr<TNOffersViewController>& wall) {
    for (const auto& offer : peer(wall).offersList())
      if (auto video = std::dynamic_pointer_cast<TNRewardedVideoOffer>(offer)) return video;
    return nullptr;
  }
  // Compares pointers, not ids: an offer object that a refresh has replaced counts as not listed,
  // even if the new one carries the same data.
  static bool lists(const std::shared_ptr<TNOffersViewController>& wall, const std::shared_ptr<TNOffer>& offer) {
    const auto& offers = peer(wall).offersList();
    return std::find(offers.begin(), offers.end(), offer) != offers.end();
  }

  // The cell of the item, scrolled into view first.
  template <class Cell>
  static std::shared_ptr<Cell> cellAt(ScreenHelper& screen, const std::shared_ptr<TNOffersViewController>& wall,
                                      long item) {
    // A row out of view has no cell, hence the scroll, unanimated so that one pump can lay it out.
    // The result is null both for a missing cell and for one of another class, so a caller's check
    // for non-null also checks the kind of row.
    auto list = peer(wall).collectionView();
    list->scrollToItemAtIndexPath(kit::IndexPath::forItem(item, 0), kit::CollectionViewScrollPosition::Top, false);
    screen.pump();
    return std::dynamic_pointer_cast<Cell>(list->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
  }

  // Null when nothing is presented or when what is presented is not the video player.
  std::shared_ptr<TNRewardedVideoOfferViewController> playerOn(const std::shared_ptr<TNOffersViewController>& wall) {
    return std::dynamic_pointer_cast<TNRewardedVideoOfferViewController>(wall->presentedViewController());
  }

  std::shared_ptr<kit::TestMediaEngine> engine = std::make_shared<kit::TestMediaEngine>();
  // Held by the fixture, so the delegate outlives the walls, which are locals of the tests.
  std::shared_ptr<Host> host = std::make_shared<Host>();
};

// Two survey rows above the data set's first page, whose special offer is
// reported apart: the video offer (its fifth entry) is the fourth offer.
constexpr long kVideoItem = 2 + 3;

TEST_F(VideoOffersOnTheWallTest, AVideoOfferFourthInAPageTakesTheFourthOfferRowAtTheSameSize) {
  ScreenHelper screen;
  auto wall = TNOffersViewController::newOffersWallForPublisherId("pubvideo", "wall1", "user1", host);
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  const auto& offers = peer(wall).offersList();
  // Guards the index 3 used next; a shorter list ends the test here.
  ASSERT_GE(offers.size(), 4u);
  auto video = std::dynamic_pointer_cast<TNRewardedVideoOffer>(offers[3]);
  ASSERT_TRUE(video) << "the video offer is listed in page order";
  EXPECT_EQ(video->offerName(), "Budget Buddy");
  // The two survey rows are items 0 and 1, so item 5 maps to offer index 5 - 2 = 3.
  EXPECT_EQ(peer(wall).rows().rowAt(kVideoItem), (OfferWallRow{OfferWallRow::Kind::Offer, 3}));

  auto cell = cellAt<TNRewardedVideoCollectionViewCell>(screen, wall, kVideoItem);
  ASSERT_TRUE(cell) << screen.dump();
  EXPECT_EQ(cell->videoOffer(), video);
  EXPECT_EQ(cell->delegate(), wall);
  EXPECT_EQ(cell->titleLbl()->text(), "Budget Buddy");
  EXPECT_EQ(cell->btnGet()->titleForState(kit::ControlState::Normal), "Earn +168");
  // The publisher's colours, as in every other row.
  const auto& colors = *peer(wall).profile()->colorCustomization();
  EXPECT_EQ(cell->lblHeader()->textColor(), colors.owSpecialOfferHeaderText());
  EXPECT_EQ(cell->btnGet()->titleColorForState(kit::ControlState::Normal), colors.owCreditBtnTextStatic());

  auto list = peer(wall).collectionView();
  // Sizes come from the layout attributes rather than from cells, so the neighbours, items 4 and
  // 6, can be measured without being scrolled into view.
  const auto size = [&](long item) { return list->layoutAttributesForItemAtIndexPath(kit::IndexPath::forItem(item, 0))->frame.size; };
  EXPECT_EQ(size(kVideoItem), size(kVideoItem - 1));
  EXPECT_EQ(size(kVideoItem), size(kVideoItem + 1));
  // The neighbours stay plain offers.
  EXPECT_TRUE(std::dynamic_pointer_cast<TNOfferUICollectionViewCell>(list->cellForItemAtIndexPath(kit::IndexPath::forItem(kVideoItem + 1, 0))));
}

// Runs the same path twice, tap, play to the end, leave the player, and changes only the answer to
// the credit request. The row's cell class must follow the offer's viewed state, while the offer
// itself stays listed in both passes.
TEST_F(VideoOffersOnTheWallTest, BackFromACreditedViewTheRowIsAnAppCardBackFromAFailedOneAVideoCell) {
  for (const bool credited : {true, false}) {
    SCOPED_TRACE(credited ? "credited" : "not credited");
    service().clearScripts();
    // Both passes share the fixture's service. Without this, the click recorded in the first pass
    // would satisfy the second pass's wait for a click at once.
    service().clearRequests();
    // Failing the credit request keeps the offer from becoming viewed and brings up the player's
    // alert instead.
    if (!credited) service().script("POST", service::kServiceHost, "/media/credit/200104", {.status = 500});
    ScreenHelper screen;
    const std::string pub = credited ? "pubplay1" : "pubplay0";
    auto wall = TNOffersViewController::newOffersWallForPublisherId(pub, "wall1", "user1", host);
    ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
    auto video = videoOfferIn(wall);
    ASSERT_TRUE(video);
    auto cell = cellAt<TNRewardedVideoCollectionViewCell>(screen, wall, kVideoItem);
    ASSERT_TRUE(cell) << screen.dump();

    ASSERT_TRUE(screen.tap(cell->btnGet()));
    auto player = playerOn(wall);
    ASSERT_TRUE(player) << "Play presents the player";
    EXPECT_EQ(player->videoOffer(), video);
    EXPECT_EQ(player->delegate(), wall);
    EXPECT_EQ(player->modalPresentationStyle(), kit::ModalPresentationStyle::FullScreen);
    ASSERT_TRUE(screen.pumpUntil([&] { return player->isViewLoaded() && engine->lastPlayback(); }));
    ASSERT_TRUE(screen.pumpUntil([&] { return !service().requestsTo("/media/click/200104").empty(); }, 20000ms));
    engine->lastPlayback()->setDuration(4);
    engine->lastPlayback()->playToEnd();

    if (credited) {
      // The viewed flag is set only once the credit is answered, some time after the video ends,
      // so it is waited for before leaving. Dismiss in the player closes the player and keeps the
      // offer, unlike Dismiss in the card.
      ASSERT_TRUE(screen.pumpUntil([&] { return video->isViewed(); }, 20000ms));
      ASSERT_TRUE(screen.tap(player->btnDismiss()));
    } else {
      ASSERT_TRUE(screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; }, 20000ms));
      // Confirming the alert also closes the player, which the wait below relies on, as nothing
      // else is tapped in this branch.
      ASSERT_TRUE(screen.tapAlertAction("OK"));
    }
    ASSERT_TRUE(screen.pumpUntil([&] { return wall->presentedViewController() == nullptr; }));
    screen.pump();

    // Looked up directly, without cellAt: the row is still where it was scrolled before Play, and
    // must have changed its cell without another scroll from the test.
    auto row = peer(wall).collectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(kVideoItem, 0));
    auto card = std::dynamic_pointer_cast<TNRewardedVideoAppCollectionViewCell>(row);
    auto again = std::dynamic_pointer_cast<TNRewardedVideoCollectionViewCell>(row);
    // The two checks together ask for exactly one of the cell classes; a missing row would fail
    // one of them in either pass.
    EXPECT_EQ(card != nullptr, credited) << screen.dump();
    EXPECT_EQ(again != nullptr, !credited) << screen.dump();
    if (card) {
      EXPECT_EQ(card->videoOffer(), video);
      EXPECT_EQ(card->delegate(), wall);
      EXPECT_EQ(card->lblAppName()->text(), "Budget Buddy");
      EXPECT_EQ(card->lblRatingCount()->text(), "(1250)");
    }
    EXPECT_TRUE(lists(wall, video)) << "the offer stays listed";
  }
}

// The offset counts offers received, not offers still listed. Twelve arrive and one is removed,
// leaving 11, yet the next request must ask from 12; from 11 it would fetch "Offer 11" a second
// time.
TEST_F(VideoOffersOnTheWallTest, DismissInTheCardRemovesTheRowAndTheNextPageStartsAtTheOldOffset) {
  const std::string pub = "pubdismiss";
  ScreenHelper screen;
  auto wall = showScripted(screen, pub, pageWithVideoAt(3, 12), offersBody("Next", 2));
  ASSERT_TRUE(wall) << screen.dump();
  auto video = videoOfferIn(wall);
  ASSERT_TRUE(video);
  video->setIsViewed(true);  // as the player leaves it once the view is credited
  // Setting the flag alone leaves the existing cell in place; the reload makes the list choose the
  // cell class again.
  peer(wall).collectionView()->reloadData();
  // The profile card (the survey request failed) above the offers.
  auto card = cellAt<TNRewardedVideoAppCollectionViewCell>(screen, wall, 1 + 3);
  ASSERT_TRUE(card) << screen.dump();
  ASSERT_EQ(peer(wall).offset(), 12u);
  ASSERT_EQ(offerOffsets(pub), std::vector<std::string>{"0"});

  // Get in the card opens the store and keeps the offer.
  ASSERT_TRUE(screen.tap(card->btnGet()));
  // Compares the whole list of opened URLs, so a second opening would fail too.
  EXPECT_EQ(screen.openedURLs(), std::vector<std::string>{"https://api.tavrinmedia.com/media/store/200104"});
  EXPECT_TRUE(lists(wall, video));

  ASSERT_TRUE(screen.tap(card->btnDismiss()));
  screen.pump();
  EXPECT_FALSE(lists(wall, video));
  EXPECT_EQ(peer(wall).offersList().size(), 11u);
  // With index 3 gone the list runs 0, 1, 2, 4, so the same item now shows "Offer 4" as a plain
  // cell.
  auto row = peer(wall).collectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(1 + 3, 0));
  auto plain = std::dynamic_pointer_cast<TNOfferUICollectionViewCell>(row);
  ASSERT_TRUE(plain) << screen.dump();
  EXPECT_EQ(plain->nameLabel()->text(), "Offer 4");
  EXPECT_EQ(peer(wall).offset(), 12u);
  // Waiting for idle first gives a request set off by the removal time to be recorded; checked too
  // early, its absence would prove nothing.
  ASSERT_TRUE(pumpUntilClientIsIdle());
  EXPECT_EQ(offerOffsets(pub), std::vector<std::string>{"0"}) << "removing asks for nothing";

  screen.scrollToBottom(peer(wall).collectionView());
  // The request is recorded before its answer is in the list, so the loading flag is waited for as
  // well. The list then holds 11 + 2 = 13 offers.
  ASSERT_TRUE(screen.pumpUntil([&] { return offerOffsets(pub).size() == 2 && !peer(wall).loadingOffers(); }, 20000ms));
  EXPECT_EQ(offerOffsets(pub), (std::vector<std::string>{"0", "12"}));
  EXPECT_EQ(peer(wall).offersList().size(), 13u);
}

TEST_F(VideoOffersOnTheWallTest, GetInThePlayerRemovesTheOfferWhileThePlayerStillShows) {
  ScreenHelper screen;
  auto wall = TNOffersViewController::newOffersWallForPublisherId("pubget", "wall1", "user1", host);
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  auto video = videoOfferIn(wall);
  ASSERT_TRUE(video);
  const size_t listed = peer(wall).offersList().size();
  // Calls the wall's play method directly instead of tapping the cell, so no scrolling is needed
  // to reach the player.
  wall->playVideoForVideoOffer(video);
  auto player = playerOn(wall);
  ASSERT_TRUE(player);
  // The playback is dereferenced next and exists only after the player has started it, hence the
  // wait.
  ASSERT_TRUE(screen.pumpUntil([&] { return player->isViewLoaded() && engine->lastPlayback(); }));
  engine->lastPlayback()->playToEnd();
  ASSERT_TRUE(screen.pumpUntil([&] { return video->isViewed(); }, 20000ms));

  const auto offsetBefore = peer(wall).offset();
  ASSERT_TRUE(screen.tap(player->btnGet()));
  // Checked before any pump: the removal has to happen within the tap itself, not in a later turn.
  EXPECT_FALSE(lists(wall, video));
  EXPECT_EQ(peer(wall).offersList().size(), listed - 1);
  EXPECT_EQ(peer(wall).offset(), offsetBefore);
  EXPECT_EQ(screen.openedURLs(), std::vector<std::string>{"https://api.tavrinmedia.com/media/store/200104"});
  screen.pump();
  EXPECT_EQ(wall->presentedViewController(), player) << "the player goes by its own ways";

  // Going to the background makes the player close, which uncovers the wall for the row check.
  kit::Application::shared().postDidEnterBackground();
  ASSERT_TRUE(screen.pumpUntil([&] { return wall->presentedViewController() == nullptr; }));
  // The row that showed it shows the next offer.
  auto row = cellAt<TNOfferUICollectionViewCell>(screen, wall, kVideoItem);
  ASSERT_TRUE(row) << screen.dump();
  EXPECT_EQ(row->offer(), peer(wall).offersList()[3]);
}

// An open player or card can still hold an offer object from before a refresh. Handing that old
// object to the removal callbacks must neither take out its replacement nor send a request.
TEST_F(VideoOffersOnTheWallTest, RemovingAnOfferThatARefreshTookAwayOnlyReloads) {
  const std::string pub = "pubgone";
  ScreenHelper screen;
  auto wall = TNOffersViewController::newOffersWallForPublisherId(pub, "wall1", "user1", host);
  ASSERT_TRUE(showAndSettle(screen, wall)) << screen.dump();
  auto before = videoOfferIn(wall);
  ASSERT_TRUE(before);
  wall->refreshSurveysAndOffers();
  ASSERT_TRUE(settle(screen, wall));
  ASSERT_TRUE(pumpUntilClientIsIdle());
  auto after = videoOfferIn(wall);
  ASSERT_TRUE(after);
  ASSERT_NE(after, before) << "a refresh brings new offer objects";
  // A copy, not a reference, so that it keeps the list as it was before the callbacks. The later
  // comparison asks for the same offer objects in the same order.
  const auto listed = peer(wall).offersList();
  const auto requests = service().requests().size();

  // The wall's two removal callbacks, for Dismiss and for Get, are both tried with the old object.
  wall->didDismissOffer(before);
  wall->didInstalledOfferApp(before);
  screen.pump();
  ASSERT_TRUE(pumpUntilClientIsIdle());
  EXPECT_EQ(peer(wall).offersList(), listed);
  EXPECT_EQ(service().requests().size(), requests);
}

// Paging starts when the last row is shown. If the last offer is removed while the row before it
// is already on screen, no scroll follows, so the removal itself has to lead to the next request.
TEST_F(VideoOffersOnTheWallTest, RemovingTheLastOfferLetsTheNewLastAskForTheNextPage) {
  const std::string pub = "publast";
  ScreenHelper screen;
  auto wall = showScripted(screen, pub, pageWithVideoAt(7, 8), offersBody("Next", 2));
  ASSERT_TRUE(wall) << screen.dump();
  auto video = videoOfferIn(wall);
  ASSERT_TRUE(video);
  ASSERT_EQ(peer(wall).offersList().back(), video);
  // Without more offers to come the wall would have no reason to ask, and the wait at the end
  // would time out.
  ASSERT_TRUE(peer(wall).moreOffersAvailable());

  // Down to where "Offer 6" (item 7, under the card) shows and the video's row (item 8) not yet.
  auto list = peer(wall).collectionView();
  const auto seventh = list->layoutAttributesForItemAtIndexPath(kit::IndexPath::forItem(7, 0))->frame;
  // Puts the lower edge of the view one point above the bottom of item 7: that row shows all but
  // its last point, and item 8 below it stays out of view.
  screen.scrollTo(list, {0, seventh.maxY() - list->bounds().height() - 1});
  ASSERT_TRUE(list->cellForItemAtIndexPath(kit::IndexPath::forItem(7, 0))) << screen.dump();
  ASSERT_FALSE(list->cellForItemAtIndexPath(kit::IndexPath::forItem(8, 0))) << screen.dump();
  ASSERT_TRUE(pumpUntilClientIsIdle());
  // The starting point: the last row has not been shown, so only the first page has been asked
  // for, and a second request can be put down to the removal.
  ASSERT_EQ(offerOffsets(pub), std::vector<std::string>{"0"});

  wall->didDismissOffer(video);
  screen.pump();
  ASSERT_TRUE(screen.pumpUntil([&] { return offerOffsets(pub).size() == 2 && !peer(wall).loadingOffers(); }, 20000ms));
  // Again the offset is the 8 offers received, not the 7 left. With the two of the next page the
  // list comes to 7 + 2 = 9.
  EXPECT_EQ(offerOffsets(pub), (std::vector<std::string>{"0", "8"}));
  EXPECT_EQ(peer(wall).offersList().size(), 9u);
}

}  // namespace
}  // namespace tavrin::testing
