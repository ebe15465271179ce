// The wall's two video-offer cells as they come out of their nibs: outlets
// and rounding, what they show of an offer, Play with its click against the
// stand-in service, the app-install card's Get and Dismiss, the publisher's
// colours, and the layout at the widths the wall gives them (and the
// player's card at the narrowest and widest screen).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/ui/Image.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoAppCollectionViewCell.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoCollectionViewCell.h"
#include "tests/rewardedvideo/RewardedVideoTestSupport.h"
#include "tests/support/CellTestSupport.h"
#include "tests/support/ClientIdle.h"

namespace tavrin::testing {
namespace {

using kit::ControlState;

// Star numbers start at 1. starNames calls back for each image view, so the cell's row of stars
// can be compared with a plain list of names.
std::vector<std::string> starImages(const TNRewardedVideoAppCollectionViewCell& cell) {
  return starNames([&](int i) { return cell.imgStar(i); });
}

// Adds nothing to its base. GoogleTest names a suite after its fixture class, so a subclass of its
// own keeps these tests apart from the player's, which share that base.
class VideoOfferCellsTest : public VideoOfferTest {};

// --- from the nibs ----------------------------------------------------------------------------

TEST_F(VideoOfferCellsTest, EachCellComesFromTheNibOfItsClassNameWithItsOutletsAndRounding) {
  EXPECT_EQ(TNRewardedVideoCollectionViewCell::identifier(), "TNRewardedVideoCollectionViewCell");
  EXPECT_EQ(TNRewardedVideoAppCollectionViewCell::identifier(), "TNRewardedVideoAppCollectionViewCell");
  auto video = loadCell<TNRewardedVideoCollectionViewCell>();
  auto app = loadCell<TNRewardedVideoAppCollectionViewCell>();
  // Fatal, because the outlets are read through both pointers from the next statement on.
  ASSERT_TRUE(video && app);
  // Each view is paired with the outlet name its nib should have given it. Names found in both
  // cells, such as btnGet and containerView, stand here twice, and stars 1 and 5 stand for the two
  // ends of the row.
  const std::vector<std::pair<std::string, std::shared_ptr<kit::View>>> outlets = {
      {"containerView", video->containerView()}, {"lblHeader", video->lblHeader()}, {"imgApp", video->imgApp()},
      {"titleLbl", video->titleLbl()},           {"descLbl", video->descLbl()},     {"btnGet", video->btnGet()},
      {"btnPlay", video->btnPlay()},             {"containerView", app->containerView()},
      {"imgAppIcon", app->imgAppIcon()},         {"lblAppName", app->lblAppName()},
      {"lblRatingCount", app->lblRatingCount()}, {"imgStar1", app->imgStar(1)},
      {"imgStar5", app->imgStar(5)},             {"btnGet", app->btnGet()},
      {"btnDismiss", app->btnDismiss()}};
  for (const auto& [name, view] : outlets) {
    ASSERT_TRUE(view) << name;
    EXPECT_EQ(view->nibOutletName(), name);
  }
  // The app card's Get is left out on purpose: its rounding is 4, not 6, and is checked together
  // with its border once an offer has been set.
  for (const std::shared_ptr<kit::View>& view :
       std::vector<std::shared_ptr<kit::View>>{video->containerView(), video->btnGet(), app->containerView()}) {
    EXPECT_EQ(view->layer().cornerRadius, 6.0) << view->nibOutletName();
    EXPECT_EQ(view->layer().borderColor, kit::Color::clearColor()) << view->nibOutletName();
  }
  EXPECT_FALSE(video->lblHeader()->text().empty()) << "the header's text comes from the nib";
}

// --- what they show -----------------------------------------------------------------------------

TEST_F(VideoOfferCellsTest, TheVideoCellShowsTheRewardUnformattedWithNameDescriptionAndIcon) {
  auto cell = loadCell<TNRewardedVideoCollectionViewCell>();
  ASSERT_TRUE(cell);
  auto offer = standInVideoOffer();
  // Four digits, so that a thousands separator would show: the button must read "Earn +1500", not
  // "Earn +1,500".
  offer->setCurrencyCount("1500");
  cell->setVideoOffer(offer);
  EXPECT_EQ(cell->videoOffer(), offer);
  EXPECT_EQ(cell->btnGet()->titleForState(ControlState::Normal), "Earn +1500");
  EXPECT_EQ(cell->titleLbl()->text(), "Budget Buddy");
  EXPECT_EQ(cell->descLbl()->text(), "Install Budget Buddy and reach level 7 to earn your reward.");
  auto icon = cell->imgApp();
  // The icon arrives some time after the offer is set, so the main run loop is turned until it is
  // there, for at most 20 seconds. The assertion is fatal because the image is dereferenced next.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return icon->image() != nullptr; }, 20s));
  EXPECT_EQ(icon->image()->pixelWidth(), 48);
  // The number on the button comes from the offer. This property stays empty even while "Earn
  // +1500" is showing, so it can't be used to read the reward back.
  EXPECT_EQ(cell->currencyCount(), std::nullopt) << "the cell's own count is never set";
  EXPECT_EQ(cell->rewardedVideoVC(), nullptr);
}

TEST_F(VideoOfferCellsTest, TheAppCardShowsNameCountStarsAndIconOnlyWithAnOffer) {
  auto cell = loadCell<TNRewardedVideoAppCollectionViewCell>();
  ASSERT_TRUE(cell);
  // The nib's text is read rather than written out here, so the test still holds when somebody
  // edits the nib's placeholder.
  const auto nibName = cell->lblAppName()->text();
  // A null offer is accepted and changes nothing. The border width of 0 below shows that Get's
  // outline is not drawn for it either.
  cell->setVideoOffer(nullptr);
  EXPECT_EQ(cell->lblAppName()->text(), nibName);
  EXPECT_EQ(cell->btnGet()->layer().borderWidth, 0.0);

  auto offer = standInVideoOffer();
  cell->setVideoOffer(offer);
  auto get = cell->btnGet();
  EXPECT_EQ(get->layer().cornerRadius, 4.0);
  EXPECT_EQ(get->layer().borderWidth, 1.0);
  // The outline takes the button's tint, so the two match whatever tint the nib gives. The text
  // and icon checks below also need the offer, which fills them in the same call.
  EXPECT_EQ(get->layer().borderColor, get->tintColor());
  EXPECT_EQ(cell->lblAppName()->text(), "Budget Buddy");
  EXPECT_EQ(cell->lblRatingCount()->text(), "(1250)");
  auto icon = cell->imgAppIcon();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return icon->image() != nullptr; }, 20s));
  EXPECT_EQ(icon->image()->pixelWidth(), 48);
}

// Since a single cell goes through all the cases, each offer has to overwrite the stars and the
// count completely. A star image or count left from the case before would show up as a mismatch in
// the next one.
TEST_F(VideoOfferCellsTest, TheAppCardsStarsAndCountFollowTheOffersTexts) {
  auto cell = loadCell<TNRewardedVideoAppCollectionViewCell>();
  ASSERT_TRUE(cell);
  for (const auto& c : ratingCases()) {  // one cell, reused as the wall reuses it
    SCOPED_TRACE(c.stars.value_or("(none)"));
    auto offer = standInVideoOffer();
    // Both texts go into the offer before the cell gets it, so the test does not depend on the
    // cell noticing later changes to an offer it already shows.
    offer->setRatingStars(c.stars);
    offer->setRatingCount(c.count);
    cell->setVideoOffer(offer);
    EXPECT_EQ(starImages(*cell), c.images);
    EXPECT_EQ(cell->lblRatingCount()->text(), c.countText);
  }
}

// --- Play -------------------------------------------------------------------------------------------

// Any object, with or without the play message.
class Bystander : public kit::Object {};
// Notes the offers it is asked to play, in order. The cell takes this object and a Bystander alike
// as its delegate, and the test expects a call just for the one that implements
// PlayVideoForVideoOffer.
class PlayingWall : public kit::Object, public PlayVideoForVideoOffer {
 public:
  void playVideoForVideoOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) override { played.push_back(offer); }
  std::vector<std::shared_ptr<TNRewardedVideoOffer>> played;
};

// Six cases, each run once through Earn and once through Play, make twelve passes. Both buttons
// must behave alike: the wall is asked to play during the tap itself, while the click is posted
// and answered later.
TEST_F(VideoOfferCellsTest, PlayPostsTheClickAndAsksAWallThatCanPlayAtOnce) {
  struct Case {
    bool clickAddress;
    bool canPlay;
    int clickStatus;
    const char* line;
  };
  // The expected line follows from the click address and the status, not from the delegate.
  // Without a click address the tap ends early: nothing is posted, the status is never used, and
  // even a wall that can play is not asked to.
  const Case cases[] = {
      {true, true, 201, "Click generated."},          {true, true, 500, "Click generation failed"},
      {true, false, 201, "Click generated."},         {true, false, 500, "Click generation failed"},
      {false, true, 201, "Video Offer Streaming URL not present"},
      {false, false, 500, "Video Offer Streaming URL not present"},
  };
  for (const auto& c : cases) {
    for (const bool viaPlayButton : {false, true}) {
      SCOPED_TRACE(std::string(c.clickAddress ? "a click address" : "no click address") +
                   (c.canPlay ? ", a wall that plays" : ", a delegate that does not") + ", click " +
                   std::to_string(c.clickStatus) + (viaPlayButton ? ", Play" : ", Earn"));
      // The service outlives a pass, so its scripts and recorded requests are dropped first.
      // Otherwise the count of clicks below would include those of earlier passes.
      service().clearScripts();
      service().clearRequests();
      service().script("POST", service::kServiceHost, kVideoClickPath, {.status = c.clickStatus});
      // Made anew for each pass and before the cell, so that its lines are this pass's alone and
      // the exact comparison below can hold.
      kit::LogCapture log;
      auto cell = loadCell<TNRewardedVideoCollectionViewCell>();
      ASSERT_TRUE(cell);
      auto offer = standInVideoOffer();
      if (!c.clickAddress) offer->setClickURL(std::nullopt);
      cell->setVideoOffer(offer);
      // Both objects are made in either case, so wall->played can be checked for staying empty
      // when the bystander is the delegate.
      auto wall = std::make_shared<PlayingWall>();
      auto bystander = std::make_shared<Bystander>();
      if (c.canPlay) cell->setDelegate(wall);
      else cell->setDelegate(bystander);
      CellOnScreen shown(cell);

      ASSERT_TRUE(kit::tap(viaPlayButton ? cell->btnPlay() : cell->btnGet()));
      // At once, before the click is answered.
      EXPECT_EQ(wall->played, c.canPlay && c.clickAddress ? std::vector{offer} : decltype(wall->played){});
      // With a click address the line comes after the service has answered; without one there is
      // no answer to wait for. Waiting for the client to go idle as well gives a second request or
      // a late line time to appear.
      ASSERT_TRUE(shown.screen.pumpUntil([&] { return !log.lines().empty(); }, 20000ms));
      ASSERT_TRUE(pumpUntilClientIsIdle());
      EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
      const auto clicks = service().requestsTo(kVideoClickPath);
      // Without a click address the list is empty and the loop below checks nothing, so this count
      // is what proves that no click was sent.
      ASSERT_EQ(clicks.size(), c.clickAddress ? 1u : 0u);
      for (const auto& click : clicks) {
        EXPECT_EQ(click.method, "POST");
        // The click says it is JSON although its body is empty.
        EXPECT_EQ(click.header("Content-Type"), "application/json");
        EXPECT_EQ(click.body, "");
      }
      EXPECT_EQ(wall->played.size(), c.canPlay && c.clickAddress ? 1u : 0u) << "the click's answer plays nothing";
    }
  }
}

// --- the app-install card's buttons -------------------------------------------------------------

class DismissingWall : public TNRewardedVideoAppDelegateProtocol {
 public:
  // Keeps the offers in the order they were dismissed, so the test sees how often the wall was
  // told as well as which offer it was told about.
  void didDismissOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) override { dismissed.push_back(offer); }
  std::vector<std::shared_ptr<TNRewardedVideoOffer>> dismissed;
};

TEST_F(VideoOfferCellsTest, DismissAsksTheWallToDropTheOfferAndGetOnlyOpensTheStore) {
  auto cell = loadCell<TNRewardedVideoAppCollectionViewCell>();
  ASSERT_TRUE(cell);
  auto offer = standInVideoOffer();
  cell->setVideoOffer(offer);
  CellOnScreen shown(cell);

  EXPECT_TRUE(shown.tap(cell->btnDismiss()));  // no delegate: nothing to tell
  auto wall = std::make_shared<DismissingWall>();
  cell->setDelegate(wall);
  EXPECT_TRUE(shown.tap(cell->btnGet()));
  // Comparing the whole list also shows that the earlier tap on Dismiss opened nothing, as the
  // store's address is its single entry.
  EXPECT_EQ(shown.screen.openedURLs(), std::vector<std::string>{"https://api.tavrinmedia.com/media/store/200104"});
  EXPECT_TRUE(wall->dismissed.empty());
  EXPECT_TRUE(shown.tap(cell->btnDismiss()));
  // One entry, though Dismiss has been tapped twice by now: the tap made before there was a
  // delegate is not made up for later.
  EXPECT_EQ(wall->dismissed, std::vector{offer});

  wall.reset();  // held weakly: it goes, and Dismiss tells no one
  EXPECT_FALSE(cell->delegate());
  EXPECT_TRUE(shown.tap(cell->btnDismiss()));
}

// --- colours ---------------------------------------------------------------------------------

// What the colours may change of each cell: its labels' text and background
// colours, and its Get button.
struct Look {
  // Entry i of both lists belongs to label i of the cell. A background is optional because a label
  // may have none, which differs from a clear one.
  std::vector<kit::Color> text;
  std::vector<std::optional<kit::Color>> background;
  ButtonLook get;
  // Compares member by member, so a single unexpected colour on a label or on the button makes two
  // looks unequal.
  bool operator==(const Look&) const = default;
};

// Gives the two cell classes one shape, so a test can run the same steps on both. The views are
// shared, not copied: a copy of this struct still points at the same cell.
struct CellUnderTest {
  std::string name;
  std::shared_ptr<kit::CollectionViewCell> cell;
  std::vector<std::shared_ptr<kit::Label>> labels;
  std::shared_ptr<kit::Button> get;
  // Holds the cell through a captured shared pointer of its own class, which leaves it callable
  // for as long as the struct lives.
  std::function<void(const TNProfile*)> customize;

  // Reads the colours from the views at each call, so looks taken before and after a customization
  // can be compared.
  Look look() const {
    Look look{{}, {}, lookOf(*get)};
    for (const auto& label : labels) {
      look.text.push_back(label->textColor());
      look.background.push_back(label->backgroundColor());
    }
    return look;
  }
};

std::vector<CellUnderTest> bothCells() {
  auto video = loadCell<TNRewardedVideoCollectionViewCell>();
  auto app = loadCell<TNRewardedVideoAppCollectionViewCell>();
  // GoogleTest's fatal assertions can't be used in a function that returns a value, so a failed
  // load gives an empty list and the callers assert that they got two cells.
  if (!video || !app) return {};
  video->setVideoOffer(standInVideoOffer());
  app->setVideoOffer(standInVideoOffer());
  // The order of the labels matters to the colour tests, which go by index: header, title,
  // description for the video cell and name, count for the app card.
  return {{"video cell", video, {video->lblHeader(), video->titleLbl(), video->descLbl()}, video->btnGet(),
           [video](const TNProfile* profile) { video->setCustomizationForProfile(profile); }},
          {"app-install cell", app, {app->lblAppName(), app->lblRatingCount()}, app->btnGet(),
           [app](const TNProfile* profile) { app->setCustomizationForProfile(profile); }}};
}

const kit::Color kHeaderText = *colorFromHex("#0A0B0C");
const kit::Color kHeaderBG = *colorFromHex("#D0E0F0");

// The cells' colours, with the video cell's header.
std::shared_ptr<TNColorCustomization> fullCustomization() {
  // Adds to the colours both cells share the two that concern the header, which just the video
  // cell has.
  auto colors = cellCustomization();
  colors->setOwSpecialOfferHeaderText(kHeaderText);
  colors->setOwSpecialOfferHeaderBG(kHeaderBG);
  return colors;
}

TEST_F(VideoOfferCellsTest, WithoutACustomizationBothCellsKeepTheirNibsColours) {
  const auto cells = bothCells();
  ASSERT_EQ(cells.size(), 2u);
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.name);
    const auto before = cell.look();
    cell.customize(nullptr);
    // A missing profile and a profile without a customization are different inputs, and both must
    // leave the nib's colours alone.
    cell.customize(profileWith(nullptr).get());
    EXPECT_EQ(cell.look(), before);
  }
}

TEST_F(VideoOfferCellsTest, ACustomizationColoursHeaderNameAndGetInEveryState) {
  const auto cells = bothCells();
  ASSERT_EQ(cells.size(), 2u);
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.name);
    // Starts from the nib's look and replaces just what should change. The description, the rating
    // count and the other backgrounds are thereby checked for staying as they were.
    auto expected = cell.look();
    if (cell.name == "video cell") {
      expected.text = {kHeaderText, kCellName, expected.text[2]};
      expected.background[0] = kHeaderBG;
    } else {
      expected.text[0] = kCellName;
    }
    // Filled by position: title at rest, title pressed, background at rest, background pressed.
    expected.get = {kCreditTextStatic, kCreditTextOnPress, kCreditBGStatic, kCreditBGOnPress};

    cell.customize(profileWith(fullCustomization()).get());
    EXPECT_EQ(cell.look(), expected);
    // Held down, Get shows the pressed title over the pressed background.
    cell.get->setHighlighted(true);
    EXPECT_EQ(cell.get->currentTitleColor(), kCreditTextOnPress);
    // The button's background colour is carried by an image, so one pixel of it is read to learn
    // the colour. The image has to exist before that.
    ASSERT_TRUE(cell.get->currentBackgroundImage());
    EXPECT_EQ(cell.get->currentBackgroundImage()->colorAt(0, 0), kCreditBGOnPress);
    cell.get->setHighlighted(false);
    EXPECT_EQ(cell.get->currentTitleColor(), kCreditTextStatic);
  }
}

TEST_F(VideoOfferCellsTest, AColourTheCustomizationLacksReplacesTheNibsOneAsNone) {
  auto video = loadCell<TNRewardedVideoCollectionViewCell>();
  ASSERT_TRUE(video);
  // Without a background from the nib, finding none after the customization would prove nothing.
  ASSERT_TRUE(video->lblHeader()->backgroundColor()) << "the nib gives the header a background";
  // Here a customization exists but holds no colours, which is not the same as having no
  // customization: the missing ones are applied too. Label texts then read as black, Get's titles
  // as white and its backgrounds as clear.
  video->setCustomizationForProfile(profileWith(std::make_shared<TNColorCustomization>()).get());
  EXPECT_EQ(video->lblHeader()->backgroundColor(), std::nullopt);
  EXPECT_EQ(video->lblHeader()->textColor(), kit::Color::blackColor());
  EXPECT_EQ(video->titleLbl()->textColor(), kit::Color::blackColor());
  EXPECT_EQ(lookOf(*video->btnGet()), (ButtonLook{kit::Color::whiteColor(), kit::Color::whiteColor(),
                                                  kit::Color::clearColor(), kit::Color::clearColor()}));
}

// --- layout ------------------------------------------------------------------------------------

bool inside(const kit::Rect& inner, const kit::Rect& outer) {
  // Touching edges count as inside, so a rectangle lies inside itself. Both arguments must be in
  // the same coordinates, such as a view's frame and its parent's bounds.
  return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
         inner.maxY() <= outer.maxY();
}

// The views of one card: each inside the card, wider than nothing, and
// none over another.
void expectTidy(const kit::View& card, const std::vector<std::shared_ptr<kit::View>>& content) {
  for (size_t i = 0; i < content.size(); ++i) {
    // A fatal failure leaves this helper but not the test that called it, which goes on with its
    // next statement.
    ASSERT_TRUE(content[i]);
    const auto frame = content[i]->frame();
    EXPECT_TRUE(inside(frame, card.bounds())) << content[i]->nibOutletName();
    EXPECT_GT(frame.width(), 0) << content[i]->nibOutletName();
    // Starting at i + 1 looks at each pair once and never sets a view against itself: the video
    // cell's six views make 15 pairs.
    for (size_t j = i + 1; j < content.size(); ++j)
      EXPECT_FALSE(frame.intersects(content[j]->frame()))
          << content[i]->nibOutletName() << " and " << content[j]->nibOutletName();
  }
}

// One column of 140-point rows up to 600 wide, two columns of 150 beyond.
TEST_F(VideoOfferCellsTest, BothCellsLayOutTidilyAtTheWallsItemSizes) {
  // 512 is half of 1024, the width of one cell when two share a wide screen.
  for (const kit::Size size : {kit::Size{320, 140}, kit::Size{600, 140}, kit::Size{512, 150}, kit::Size{1024, 140}}) {
    SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    auto video = loadCell<TNRewardedVideoCollectionViewCell>();
    auto app = loadCell<TNRewardedVideoAppCollectionViewCell>();
    ASSERT_TRUE(video && app);
    for (const std::shared_ptr<kit::View>& cell : {std::shared_ptr<kit::View>(video), std::shared_ptr<kit::View>(app)}) {
      cell->setFrame({{0, 0}, size});
      // The frames read below are settled by this layout pass. Setting the cell's frame alone need
      // not have moved its subviews yet.
      cell->layoutIfNeeded();
    }
    for (const auto& container : {video->containerView(), app->containerView()}) {
      // The video cell's bounds serve for both containers, since both cells were given the same
      // size at the same origin.
      EXPECT_TRUE(inside(container->frame(), video->bounds()));
      EXPECT_GE(container->frame().width(), size.width - 20) << "the card spans the row";
    }
    expectTidy(*video->containerView(), {video->lblHeader(), video->imgApp(), video->titleLbl(), video->descLbl(),
                                         video->btnPlay(), video->btnGet()});
    expectTidy(*app->containerView(), {app->imgAppIcon(), app->lblAppName(), app->imgStar(1), app->imgStar(2),
                                       app->imgStar(3), app->imgStar(4), app->imgStar(5), app->lblRatingCount(),
                                       app->btnDismiss(), app->btnGet()});
    // The buttons keep to the card's trailing corner.
    EXPECT_EQ(video->containerView()->bounds().width() - video->btnGet()->frame().maxX(), 10);
    // The gap is exact: on a card 300 wide, Get's right edge must lie at 290.
    EXPECT_EQ(app->containerView()->bounds().width() - app->btnGet()->frame().maxX(), 10);
  }
}

TEST_F(VideoOfferCellsTest, ThePlayersCardStaysWholeAndCentredOnTheNarrowestAndWidestScreens) {
  for (const kit::Size size : {kit::Size{320, 568}, kit::Size{1024, 768}, kit::Size{768, 1024}}) {
    SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    // With no offer the player's set-up is skipped, so the card is not hidden and no video is
    // started; what remains is the nib's own layout.
    auto player = TNRewardedVideoOfferViewController::newRewardedVCForVideoOffer(nullptr);
    auto view = player->view();
    view->setFrame({{0, 0}, size});
    view->layoutIfNeeded();
    const auto card = player->appContainerView();
    ASSERT_TRUE(card);
    EXPECT_TRUE(inside(card->frame(), view->bounds()));
    // Just the horizontal centre is checked: 160 on the 320-wide screen, 512 on the 1024-wide one.
    EXPECT_DOUBLE_EQ(card->frame().minX() + card->frame().width() / 2, size.width / 2);
    expectTidy(*card, {player->imgApp(), player->lblAppName(), player->imgStar(1), player->imgStar(2),
                       player->imgStar(3), player->imgStar(4), player->imgStar(5), player->lblRatingsCount(),
                       player->imgAppStore(), player->btnGet(), player->btnDismiss()});
    // The countdown and the indicator are held to the screen, not to the card, and may lie over
    // it.
    EXPECT_TRUE(inside(player->lblTimeLeft()->frame(), view->bounds()));
    EXPECT_TRUE(inside(player->activityIndicator()->frame(), view->bounds()));
  }
}

}  // namespace
}  // namespace tavrin::testing
