// The base screen's buttons and moves, the create-profile screen's Next, and
// the e-mail question: what it shows for a stored address, what it keeps of
// a typed one, and how the keyboard closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Settings.h"
#include "kit/ui/Color.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/common/FrameworkClasses.h"
#include "TavrinMedia/marketresearch/TNCreateProfileViewController.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNGetStartedViewController.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/marketresearch/TNSuccessViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin {
namespace {

// Notes the moves the screens ask for.
class RecordingFlow : public TNProfileQuestionsDelegate {
 public:
  // The answer and input callbacks do nothing, so typing in a test adds no entry and the list
  // holds button moves only.
  void answerChanged(const std::string&, const kit::IndexPath&) override {}
  void answerChangedResponses(const std::string&, const std::vector<kit::IndexPath>&) override {}
  void showQuestions() override {}
  void countryInputBegin() override {}
  void countryInputEnd() override {}
  // Kind and index go into one string, such as "next 18", so a single comparison with the list
  // checks the button, the index it sent and the order of the taps.
  void nextView(long index) override { moves.push_back("next " + std::to_string(index)); }
  void previousView(long index) override { moves.push_back("previous " + std::to_string(index)); }
  std::vector<std::string> moves;
};

// Each test gets a new flow and a new profile. Screens built by make within one test share both,
// so what one screen stores in the profile is there for the next.
class BaseScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting points the bundle at another resource directory. It is cleared here so that
    // these screens load the bundle's own nibs, whatever was set before.
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    flow = std::make_shared<RecordingFlow>();
    profile = std::make_shared<TNSurveyProfile>();
  }

  // Delegate, index and profile are all set before the caller loads or shows the view, so a screen
  // that reads them while it appears finds them in place.
  template <class Screen>
  std::shared_ptr<Screen> make(std::size_t index) {
    auto screen = std::make_shared<Screen>();
    screen->setDelegate(flow);
    screen->setIndex(index);
    screen->setProfile(profile);
    return screen;
  }

  std::shared_ptr<RecordingFlow> flow;
  std::shared_ptr<TNSurveyProfile> profile;
};

TEST_F(BaseScreensTest, NextAndPreviousSendTheScreensIndexAndNextHasTwoLooks) {
  testing::ScreenHelper screen;
  auto email = make<TNEnterEmailViewController>(18);
  screen.showRoot(email);
  auto next = email->nextBtn();
  auto previous = email->prevBtn();
  ASSERT_TRUE(next && previous);
  EXPECT_EQ(next->layer().cornerRadius, 4.0);
  EXPECT_EQ(previous->layer().cornerRadius, 4.0);

  // Enabled by hand, because no address has been typed and Next could not be tapped otherwise.
  email->enableNextBtn();
  EXPECT_TRUE(next->isEnabled());
  // Both colors are written as hex channels divided by 255: #0F9FD1 for the enabled look here,
  // #DFDFDF for the disabled one below.
  EXPECT_EQ(next->backgroundColor(), kit::Color::colorWithRed(0x0F / 255.0, 0x9F / 255.0, 0xD1 / 255.0, 1));
  ASSERT_TRUE(screen.tap(next));
  ASSERT_TRUE(screen.tap(previous));
  EXPECT_EQ(flow->moves, (std::vector<std::string>{"next 18", "previous 18"}));

  email->disableNextBtn();
  EXPECT_FALSE(next->isEnabled());
  EXPECT_EQ(next->backgroundColor(), kit::Color::colorWithRed(0xDF / 255.0, 0xDF / 255.0, 0xDF / 255.0, 1));
  // A tap on a disabled button reports false. The count of two below then shows that no third move
  // slipped through.
  EXPECT_FALSE(screen.tap(next));
  EXPECT_EQ(flow->moves.size(), 2u);
}

// Only Next differs on this screen: its corner radius is 6, while Previous keeps the 4 that both
// buttons have on the e-mail screen.
TEST_F(BaseScreensTest, TheCreateProfileScreensNextHasLargerCornersAndClips) {
  testing::ScreenHelper screen;
  auto create = make<TNCreateProfileViewController>(1);
  screen.showRoot(create);
  auto next = create->nextBtn();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->layer().cornerRadius, 6.0);
  EXPECT_EQ(next->layer().borderColor, kit::Color::clearColor());
  EXPECT_TRUE(next->clipsToBounds());
  EXPECT_FALSE(next->layer().shouldRasterize);
  EXPECT_EQ(create->prevBtn()->layer().cornerRadius, 4.0);
  ASSERT_TRUE(screen.tap(next));
  EXPECT_EQ(flow->moves, std::vector<std::string>{"next 1"});
}

TEST_F(BaseScreensTest, AScreenWithoutButtonsOrDelegateIgnoresEveryButtonCall) {
  auto bare = std::make_shared<TNProfileBaseViewController>();
  // Loads the view before the button is looked up, so a null Next means the view has none and not
  // that it wasn't loaded yet.
  bare->view();
  EXPECT_FALSE(bare->nextBtn());
  bare->enableNextBtn();
  bare->disableNextBtn();
  // Both handlers run without a sender, a button or a delegate. The test passes if none of the
  // calls crashes.
  bare->onNextBtnPressed(nullptr);
  bare->onPrevBtnPressed(nullptr);

  // The get-started and success screens' nibs have a Next and no Previous.
  for (std::shared_ptr<TNProfileBaseViewController> screen :
       {std::static_pointer_cast<TNProfileBaseViewController>(std::make_shared<TNGetStartedViewController>()),
        std::static_pointer_cast<TNProfileBaseViewController>(std::make_shared<TNSuccessViewController>())}) {
    // Two classes run through the same checks; the class name in the trace tells which one failed.
    SCOPED_TRACE(screen->className());
    screen->view();
    EXPECT_TRUE(screen->nextBtn());
    EXPECT_FALSE(screen->prevBtn());
    screen->onPrevBtnPressed(nullptr);  // no delegate: nothing to tell
  }
}

// --- the e-mail question ------------------------------------------------------------------

TEST_F(BaseScreensTest, AStoredAddressShowsWithNextEnabled) {
  // No address and an empty address must look alike: an empty field with Next off. Only the first
  // case enables Next.
  struct Case {
    std::optional<std::string> stored;
    bool enabled;
  };
  for (const auto& c : std::vector<Case>{{std::string("kept@example.com"), true}, {std::nullopt, false},
                                         {std::string(""), false}}) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    // Stored before the screen is made, since this test is about what a screen takes over from the
    // profile when it appears.
    profile->setEmail(c.stored);
    testing::ScreenHelper screen;
    auto email = make<TNEnterEmailViewController>(18);
    email->setQuestionText(std::string("What is your e-mail address?"));
    // Loading the view without showing it gives the next line a button to enable. Next is thus on
    // before the screen appears, and the two cases without an address prove that appearing
    // switches it off again.
    email->view();
    email->enableNextBtn();  // the nib's look is replaced on appearance
    screen.showRoot(email);
    EXPECT_EQ(email->questionLabel()->text(), "What is your e-mail address?");
    EXPECT_EQ(email->email()->text(), c.stored.value_or(""));
    EXPECT_EQ(email->nextBtn()->isEnabled(), c.enabled);
  }
}

TEST_F(BaseScreensTest, TheProfileKeepsTheLastValidTrimmedAddressTyped) {
  testing::ScreenHelper screen;
  auto email = make<TNEnterEmailViewController>(18);
  screen.showRoot(email);
  auto field = email->email();
  // Blanks, a tab and a line break surround the address. Only the copy in the profile is trimmed;
  // the field keeps the text as typed, and Next goes by the trimmed address.
  ASSERT_TRUE(kit::typeText(field, " \t typed@example.com \n "));
  EXPECT_EQ(profile->email(), "typed@example.com");
  EXPECT_EQ(field->text(), " \t typed@example.com \n ");
  EXPECT_TRUE(email->nextBtn()->isEnabled());

  // Spoiled: Next goes off, the profile keeps the address that passed.
  ASSERT_TRUE(kit::typeText(field, "@"));
  EXPECT_FALSE(email->nextBtn()->isEnabled());
  EXPECT_EQ(profile->email(), "typed@example.com");
  // The range covers the whole text. Byte size serves as its length here because the text is plain
  // ASCII.
  ASSERT_TRUE(kit::replaceText(field, 0, field->text().size(), "other"));
  EXPECT_FALSE(email->nextBtn()->isEnabled());
  EXPECT_EQ(profile->email(), "typed@example.com");

  // Back on the question later: the kept address, Next on.
  testing::ScreenHelper again;
  // A second controller shares nothing with the first but the profile and the flow, so the address
  // it shows must come from the profile, not from the spoiled text "other".
  auto later = make<TNEnterEmailViewController>(18);
  again.showRoot(later);
  EXPECT_EQ(later->email()->text(), "typed@example.com");
  EXPECT_TRUE(later->nextBtn()->isEnabled());
}

TEST_F(BaseScreensTest, ReturnOrATapBesideTheFieldClosesTheKeyboard) {
  testing::ScreenHelper screen;
  auto email = make<TNEnterEmailViewController>(18);
  screen.showRoot(email);
  auto field = email->email();
  ASSERT_TRUE(screen.tap(field));
  ASSERT_TRUE(field->isFirstResponder());
  // Return is answered with true on this screen; the country screen answers false. Both close the
  // keyboard.
  EXPECT_TRUE(kit::tapReturn(field));
  EXPECT_FALSE(field->isFirstResponder());

  // Return took the focus away, so the field is tapped again to give the second way of closing a
  // keyboard to close.
  ASSERT_TRUE(screen.tap(field));
  ASSERT_TRUE(field->isFirstResponder());
  // The empty middle of the screen: no control, no text input.
  ASSERT_TRUE(screen.tap(email->view()));
  EXPECT_FALSE(field->isFirstResponder());
  // Closing the keyboard, either way, must not count as pressing Next or Previous.
  EXPECT_TRUE(flow->moves.empty());
}

}  // namespace
}  // namespace tavrin
