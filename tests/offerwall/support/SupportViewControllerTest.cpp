// The support container driven through kit: its segments, which child shows
// and when each is made, the error banner, the ticket form's hand-over and
// the publisher's colours. The history asks the stand-in service for its
// rows when it is made; these tests look only at which child shows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Font.h"
#include "kit/ui/Testing.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/support/HideErrorMessageNotification.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"
#include "TavrinMedia/offerwall/support/TNFAQViewController.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ScreenHelper.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

// The background the container is expected to have behind the FAQ page and the history; the ticket
// form swaps it for grey.
const kit::Color kWhite = kit::Color::whiteColor();

// Matches by dynamic type, so a subclass of T counts as well. The loop runs on after the first
// match so that a second child of the same kind fails the test instead of going unnoticed. Null
// means no such child.
template <typename T>
std::shared_ptr<T> childOf(const TNSupportViewController& support) {
  std::shared_ptr<T> found;
  for (const auto& child : support.childViewControllers()) {
    if (auto typed = std::dynamic_pointer_cast<T>(child)) {
      EXPECT_FALSE(found) << "two children of one kind";
      found = typed;
    }
  }
  return found;
}

// The order of the checks matters: a child without a loaded view counts as not showing, and
// viewIfLoaded is used so that asking does not load the view. A null child also gives false, so an
// EXPECT_FALSE on this proves little unless the test has first checked that the child exists.
bool shows(const std::shared_ptr<kit::ViewController>& child) {
  return child && child->isViewLoaded() && !child->viewIfLoaded()->isHidden();
}

class SupportViewControllerTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    testing::useTestHost();
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    // The ids go on the shared API instance rather than on an object of this fixture, so each test
    // writes them again and does not depend on what an earlier test left there.
    auto& api = TavrinRestAPI::sharedInstance();
    api.setPubId(std::string("pubs"));
    api.setAdwallId(std::string("walls"));
    api.setSubId1(std::string("user1"));
  }

  // The container comes back with its profile set but not put on any screen. Callers that need the
  // label or the control without a window call view() themselves. The default null profile stands
  // for a publisher without settings.
  std::shared_ptr<TNSupportViewController> makeSupport(std::shared_ptr<TNProfile> profile = nullptr) {
    auto support =
        std::make_shared<TNSupportViewController>("TNSupportViewController", &kit::Bundle::bundleForClass());
    support->setProfile(std::move(profile));
    return support;
  }

  // On screen as the root, laid out.
  std::shared_ptr<TNSupportViewController> showSupport(testing::ScreenHelper& screen,
                                                       std::shared_ptr<TNProfile> profile = nullptr) {
    // The profile must be in place before showRoot, since the container's look on screen depends
    // on it. The pump lets pending work finish before the test looks at anything.
    auto support = makeSupport(std::move(profile));
    screen.showRoot(support);
    screen.pump();
    return support;
  }

  // The click id is derived from the name, so "Word Quest" gets "click-Word Quest" and
  // transactions with different names also differ in their ids.
  static std::shared_ptr<TNTransaction> transaction(const std::string& name) {
    auto t = std::make_shared<TNTransaction>();
    t->setOfferName(name);
    t->setClickId(std::string("click-") + name);
    return t;
  }
};

// --- the segments and the children ----------------------------------------------------

TEST_F(SupportViewControllerTest, ShowsOnlyThePageFirstAndMakesHistoryAndFormOnceOnTheFirstSegmentChange) {
  testing::ScreenHelper screen;
  auto support = showSupport(screen);

  auto control = support->segmentedControl();
  ASSERT_TRUE(control) << screen.dump();
  ASSERT_EQ(control->numberOfSegments(), 2);
  EXPECT_EQ(control->titleForSegmentAtIndex(0), "FAQ");
  EXPECT_EQ(control->titleForSegmentAtIndex(1), "History");
  EXPECT_EQ(control->selectedSegmentIndex(), 0);
  ASSERT_TRUE(support->errorLabel());
  EXPECT_TRUE(support->errorLabel()->isHidden());

  // Only the FAQ page exists at this point. The count goes from 1 to 3 at the first segment change
  // and must then stay there.
  ASSERT_EQ(support->childViewControllers().size(), 1u);
  auto faq = childOf<TNFAQViewController>(*support);
  ASSERT_TRUE(faq);
  EXPECT_TRUE(shows(faq));
  EXPECT_EQ(support->faqViewController(), faq);
  EXPECT_EQ(faq->parentViewController(), support);

  // The tap goes through the control, so the container's own action runs, as it does not when the
  // index is merely set in code.
  ASSERT_TRUE(kit::tapSegment(control, 1));
  screen.pump();
  // One tap on History makes the form too, although the form stays hidden until a transaction is
  // chosen.
  ASSERT_EQ(support->childViewControllers().size(), 3u);
  auto history = childOf<TNHistoryViewController>(*support);
  auto form = childOf<TNEmailViewController>(*support);
  ASSERT_TRUE(history && form);
  EXPECT_FALSE(shows(faq));
  EXPECT_TRUE(shows(history));
  EXPECT_FALSE(shows(form));
  // The cast turns the container into its delegate base before the addresses are compared, because
  // a base part of an object need not start at the object's own address.
  EXPECT_EQ(form->delegate().get(), static_cast<TNEmailViewControllerDelegate*>(support.get()));

  ASSERT_TRUE(kit::tapSegment(control, 0));
  screen.pump();
  EXPECT_TRUE(shows(faq));
  EXPECT_FALSE(shows(history));
  EXPECT_FALSE(shows(form));

  // A second visit to the history compares pointers with those from the first, so a container that
  // threw its children away and made new ones would fail even with the count still at 3.
  ASSERT_TRUE(kit::tapSegment(control, 1));
  screen.pump();
  EXPECT_EQ(support->childViewControllers().size(), 3u);
  EXPECT_EQ(support->faqViewController(), faq);
  EXPECT_EQ(support->historyViewController(), history);
  EXPECT_EQ(support->emailViewController(), form);
  EXPECT_TRUE(shows(history));
}

TEST_F(SupportViewControllerTest, TheFirstChangeToThePageAlsoMakesTheOthersHidden) {
  testing::ScreenHelper screen;
  auto support = showSupport(screen);
  // A change made in code sends no event: the action is sent as the control would.
  support->segmentedControl()->setSelectedSegmentIndex(0);
  support->onViewTypeChange(support->segmentedControl().get());
  screen.pump();
  // Index 0 was already selected and the page already showed, so nothing changes for the user, yet
  // the action still brings the count from 1 to 3.
  ASSERT_EQ(support->childViewControllers().size(), 3u);
  EXPECT_TRUE(shows(childOf<TNFAQViewController>(*support)));
  EXPECT_FALSE(shows(childOf<TNHistoryViewController>(*support)));
  EXPECT_FALSE(shows(childOf<TNEmailViewController>(*support)));
}

TEST_F(SupportViewControllerTest, ChildrenFillTheAreaBelowTheControlAndTheBannerMaskFollowsEveryLayout) {
  testing::ScreenHelper screen;
  auto support = showSupport(screen);
  // Choosing a transaction makes all three children without a segment tap, so the loop below
  // measures the hidden ones as well as the form.
  support->selectEmailViewControllerForTransaction(transaction("Word Quest"));
  // The widths run through one container in turn, so each pass also shows that nothing is left
  // over from the size before. The two narrow ones get a height of 480 and the wide one 700.
  for (double width : {320.0, 360.0, 1024.0}) {
    SCOPED_TRACE(width);
    const double height = width > 400 ? 700 : 480;
    support->view()->setFrame({0, 0, width, height});
    // The message is put up in each pass so that the banner is showing while it is laid out and
    // its place among the subviews is checked.
    support->invalidInputMessage("Please enter a valid name");
    support->view()->setNeedsLayout();
    support->view()->layoutIfNeeded();
    for (const auto& child : support->childViewControllers()) {
      SCOPED_TRACE(child->className());
      // For a view of 320 by 480 each child must be 320 wide and 430 high. Hidden children are
      // held to this too, or one could come up later at an old size.
      EXPECT_EQ(child->view()->frame(), (kit::Rect{0, TNSupportViewController::kChildTop, width, height - 50}));
    }
    auto control = support->segmentedControl();
    EXPECT_EQ(control->frame().origin.x, 16);
    // A margin of 16 on both sides leaves 288 of 320, 328 of 360 and 992 of 1024.
    EXPECT_EQ(control->frame().size.width, width - 32);
    auto banner = support->errorLabel();
    EXPECT_EQ(banner->frame().size.width, width - 32);
    // Above the child that shows.
    EXPECT_EQ(support->view()->subviews().back(), banner);
    // The mask is optional, so its presence is asserted before the next check dereferences it.
    ASSERT_TRUE(banner->layer().mask);
    // The mask is built from the banner's bounds and has to be rebuilt with each layout. One left
    // from the 320 pass would be 288 wide and cut off the end of a 328 wide banner. Only the
    // bottom corners are rounded, by 4.
    EXPECT_EQ(*banner->layer().mask, (kit::RoundedMaskPath{banner->bounds(),
                                                           kit::RectCorner::BottomLeft | kit::RectCorner::BottomRight,
                                                           {4.0, 4.0}}));
  }
}

// --- the banner ------------------------------------------------------------------------

TEST_F(SupportViewControllerTest, BannerShowsAMessageAndHidesOnTheNotificationAndOnASegmentChangeOnly) {
  testing::ScreenHelper screen;
  auto support = showSupport(screen);
  auto banner = support->errorLabel();
  auto control = support->segmentedControl();

  support->invalidInputMessage("Please enter a valid email");
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(banner->text(), "Please enter a valid email");

  // From any sender.
  int piece = 0;
  // The address of a local stands for a sender the container knows nothing about, so the banner
  // must not depend on who posts.
  kit::NotificationCenter::defaultCenter().post(kHideErrorMessageNotification, &piece);
  EXPECT_TRUE(banner->isHidden());

  // The form's Cancel shows the history and leaves the message up.
  support->invalidInputMessage("Please enter a valid name");
  support->selectHistory();
  screen.pump();
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(banner->text(), "Please enter a valid name");
  EXPECT_TRUE(shows(support->historyViewController()));

  // The history is already showing here, so the tap changes no child; the banner goes because the
  // segment action ran.
  ASSERT_TRUE(kit::tapSegment(control, 1));
  EXPECT_TRUE(banner->isHidden());
  // The message is put up again, otherwise the tap on segment 0 would find the banner hidden
  // already and prove nothing.
  support->invalidInputMessage("Please enter a valid name");
  ASSERT_TRUE(kit::tapSegment(control, 0));
  EXPECT_TRUE(banner->isHidden());

  // Another notification name leaves it alone.
  support->invalidInputMessage("Please enter a valid name");
  kit::NotificationCenter::defaultCenter().post("SomeOtherNotification", &piece);
  EXPECT_FALSE(banner->isHidden());
}

TEST_F(SupportViewControllerTest, AContainerThatWentAwayHearsTheNotificationNoMore) {
  auto& center = kit::NotificationCenter::defaultCenter();
  // While it lives, the notification hides its banner.
  auto living = makeSupport();
  // Called for its effect: loading the view creates the label that the next lines use.
  living->view();
  living->invalidInputMessage("Please enter a valid name");
  ASSERT_FALSE(living->errorLabel()->isHidden());
  // This first half is the control case. It proves that the post does hide a living container's
  // banner, so the unchanged banner at the end of the test means something.
  center.post(kHideErrorMessageNotification, nullptr);
  ASSERT_TRUE(living->errorLabel()->isHidden());
  // Released before the baseline is read, so that the count below does not include this container.
  living.reset();

  const size_t before = center.observerCount();
  std::weak_ptr<TNSupportViewController> gone;
  std::shared_ptr<kit::Label> banner;  // outlives the container that showed it
  {
    auto support = makeSupport();
    support->view();
    support->invalidInputMessage("Please enter a valid name");
    banner = support->errorLabel();
    gone = support;
    // A container with a loaded view adds exactly one observer.
    ASSERT_EQ(center.observerCount(), before + 1);
  }
  // Expiry shows that the observer's handler holds no strong reference to the container, which
  // would otherwise have outlived the block.
  ASSERT_TRUE(gone.expired());
  ASSERT_TRUE(banner && !banner->isHidden());
  center.post(kHideErrorMessageNotification, nullptr);
  // No observer of the gone container ran (under ASan a call into it would
  // also be a use after free): the banner it left keeps its state.
  EXPECT_FALSE(banner->isHidden());
}

// --- the ticket form ------------------------------------------------------------------

TEST_F(SupportViewControllerTest, TheFormShowsForATransactionOnGreyWhileTheControlStillMarksTheHistory) {
  testing::ScreenHelper screen;
  auto profile = std::make_shared<TNProfile>();
  auto support = showSupport(screen, profile);
  auto control = support->segmentedControl();
  ASSERT_TRUE(kit::tapSegment(control, 1));
  screen.pump();

  auto chosen = transaction("Castle Builder");
  support->selectEmailViewControllerForTransaction(chosen);
  screen.pump();
  auto form = childOf<TNEmailViewController>(*support);
  ASSERT_TRUE(form);
  EXPECT_TRUE(shows(form));
  EXPECT_FALSE(shows(childOf<TNFAQViewController>(*support)));
  EXPECT_FALSE(shows(childOf<TNHistoryViewController>(*support)));
  // Pointers are compared: the form must work on the very transaction that was chosen and on the
  // container's own profile object, not on copies.
  EXPECT_EQ(form->transaction(), chosen);
  EXPECT_EQ(form->profile(), profile);
  // The control has only two segments and none for the form, so it keeps marking the history from
  // which the form was opened.
  EXPECT_EQ(control->selectedSegmentIndex(), 1);
  EXPECT_EQ(support->view()->backgroundColor(), colorFromHex(std::string("#F2F2F2")));

  support->selectHistory();
  EXPECT_TRUE(shows(childOf<TNHistoryViewController>(*support)));
  EXPECT_FALSE(shows(form));
  // Leaving the form must undo its grey, or the history would be shown on the form's background.
  EXPECT_EQ(support->view()->backgroundColor(), kWhite);
  EXPECT_EQ(control->selectedSegmentIndex(), 1);
  EXPECT_EQ(support->childViewControllers().size(), 3u);
}

TEST_F(SupportViewControllerTest, TheFormMadeByTheHistoryFirstStillComesOnceWithTheHistoryHidden) {
  testing::ScreenHelper screen;
  auto support = showSupport(screen);
  // No segment has been tapped, so this call itself has to make the missing children before it can
  // hand over the transaction.
  support->selectEmailViewControllerForTransaction(transaction("Pixel Racer"));
  screen.pump();
  ASSERT_EQ(support->childViewControllers().size(), 3u);
  EXPECT_TRUE(shows(childOf<TNEmailViewController>(*support)));
  EXPECT_FALSE(shows(childOf<TNHistoryViewController>(*support)));
  EXPECT_FALSE(shows(childOf<TNFAQViewController>(*support)));
  // The control still marks the FAQ although the form is showing: the call leaves the selection
  // alone.
  EXPECT_EQ(support->segmentedControl()->selectedSegmentIndex(), 0);
  EXPECT_FALSE(support->emailViewController()->profile());
  // Segment 0 gives a white page again.
  ASSERT_TRUE(kit::tapSegment(support->segmentedControl(), 1));
  ASSERT_TRUE(kit::tapSegment(support->segmentedControl(), 0));
  EXPECT_TRUE(shows(childOf<TNFAQViewController>(*support)));
  EXPECT_EQ(support->view()->backgroundColor(), kWhite);
}

// --- colours -----------------------------------------------------------------------------

TEST_F(SupportViewControllerTest, ColoursTheControlOnlyWithACustomization) {
  const kit::Color text = kit::Color::colorWithRed(0.8, 0.1, 0.1, 1);
  const kit::Color background = kit::Color::colorWithRed(0.1, 0.2, 0.9, 1);
  // Only the font is given; the first attribute stays unset, and the comparison below expects it
  // unset on the control too.
  const kit::TextAttributes bold{std::nullopt, kit::Font::boldSystemFontOfSize(15.0)};

  struct Case {
    const char* name;
    bool profile;
    bool customization;
  };
  // The first two cases must end alike, with the nib's look. Colours without a profile are not
  // listed because the customization hangs on the profile.
  for (const Case& c : {Case{"no profile", false, false}, Case{"profile without colours", true, false},
                        Case{"customized", true, true}}) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<TNProfile> profile;
    if (c.profile) {
      profile = std::make_shared<TNProfile>();
      if (c.customization) {
        auto colors = std::make_shared<TNColorCustomization>();
        colors->setSupportTabTextOrBorderColorStatic(text);
        colors->setSupportTabBGStatic(background);
        profile->setColorCustomization(colors);
      }
    }
    // The nib's look, from a container that never appeared.
    auto plain = makeSupport();
    // Loading the view without showing it gives a baseline to compare with, so the test holds no
    // copy of the nib's values and survives a change to them.
    plain->view();
    auto nibControl = plain->segmentedControl();

    testing::ScreenHelper screen;
    auto support = showSupport(screen, profile);
    auto control = support->segmentedControl();
    if (c.customization) {
      EXPECT_EQ(control->tintColor(), text);
      EXPECT_EQ(control->backgroundColor(), background);
      EXPECT_EQ(control->titleTextAttributesForState(kit::ControlState::Normal), bold);
      EXPECT_EQ(control->titleTextAttributesForState(kit::ControlState::Selected), bold);
    } else {
      EXPECT_EQ(control->tintColor(), nibControl->tintColor());
      EXPECT_EQ(control->backgroundColor(), nibControl->backgroundColor());
      for (auto state : {kit::ControlState::Normal, kit::ControlState::Selected})
        EXPECT_EQ(control->titleTextAttributesForState(state), nibControl->titleTextAttributesForState(state));
      // Guards the comparison above: if the nib's own titles were already in this bold font, the
      // test could not tell an untouched control from a customized one.
      EXPECT_NE(control->titleTextAttributesForState(kit::ControlState::Normal), bold);
    }
  }
}

}  // namespace
}  // namespace tavrin
