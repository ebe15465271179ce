// The market-research flow on its own: what its factories write, which
// screen and headings each view index shows, how a screen is configured
// from the questionnaire's tables and the stored answer, the moves forward
// and back, the fade and its removals, the country field's top margin,
// Close, and the one profile that every flow shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"
#include "tests/marketresearch/FlowTestSupport.h"
#include "tests/marketresearch/QuestionnaireWalk.h"

namespace tavrin {
namespace {

using kit::IndexPath;
using Peer = TNMarketResearchViewControllerTestPeer;
using namespace std::chrono_literals;

// Runs the flow controller with the fixture's host and test service, moves it by direct calls or
// button taps, and checks the visible child, the headings, the recorded animations and the shared
// profile. showFlow() puts a flow on screen and settle() lets a fade finish, so checks made before
// settle() see the state right after a move, with the old screen possibly still attached. Answers
// go into one static profile that outlives any single flow. Tests therefore keep a pointer to the
// profile before an action and compare it afterwards to tell whether the flow ended or merely
// closed.
IndexPath row(long item) { return IndexPath::forItem(item, 0); }

// The constraints held by the flow's view that pin `item`'s top.
std::vector<std::shared_ptr<kit::LayoutConstraint>> topConstraintsOf(const kit::View& holder,
                                                                      const std::shared_ptr<kit::View>& item) {
  std::vector<std::shared_ptr<kit::LayoutConstraint>> tops;
  // Matches by identity and only where the item comes first. A screen on display should give one
  // result and a removed one none.
  for (const auto& c : holder.constraints())
    if (c->firstItem() == item && c->firstAttribute() == kit::LayoutAttribute::Top) tops.push_back(c);
  return tops;
}

class MarketResearchFlowTest : public testing::MarketResearchTest {
 protected:
  // With no child the helper returns a word instead of dereferencing null, so a failed check
  // prints something readable.
  std::string visibleClass(const TNMarketResearchViewController& flow) {
    return flow.visibleChildVC() ? flow.visibleChildVC()->className() : "none";
  }
  // Converted to long so that -1 can stand for no child, which also lets a pumpUntil condition
  // poll it at any moment.
  long visibleIndex(const TNMarketResearchViewController& flow) {
    return flow.visibleChildVC() ? long(flow.visibleChildVC()->index()) : -1;
  }
  // The separator stays when the sub-heading is empty, so an expected text ending in " | " also
  // asserts that there is no question number.
  std::string headings(const TNMarketResearchViewController& flow) {
    return flow.mainHeading()->text() + " | " + flow.subHeading()->text();
  }
  // Taps the visible screen's button of the outlet.
  bool tapButton(testing::ScreenHelper& screen, const std::shared_ptr<kit::Button>& button) {
    // A missing button gives false and fails the caller's assertion instead of reaching tap() as
    // null.
    return button && screen.tap(button);
  }
};

// --- host app ------------------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, FactoriesWriteTheIdentityAndLoadNothing) {
  auto& api = TavrinRestAPI::sharedInstance();
  // Set beforehand to show that the factory writes the three ids and leaves the product id as it
  // was.
  api.setProductId(std::string("4"));
  api.setIsUnity(false);
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId("pub7", "prof7", "user7", host);
  EXPECT_EQ(api.pubId(), "pub7");
  EXPECT_EQ(api.profileId(), "prof7");
  EXPECT_EQ(api.subId1(), "user7");
  EXPECT_EQ(api.productId(), "4");
  EXPECT_FALSE(api.isUnity());
  EXPECT_EQ(flow->delegate(), host);
  EXPECT_EQ(flow->nibName(), "TNMarketResearchViewController");
  EXPECT_FALSE(flow->isViewLoaded());
  // Building a flow creates neither its view nor a profile.
  EXPECT_FALSE(Peer::sharedProfile());

  // The ids live in the one shared API object, so this second factory also replaces those of the
  // first flow.
  auto unity = TNMarketResearchViewController::unityMarketResearchForPublisherId("pub8", "prof8", "user8", host);
  EXPECT_TRUE(api.isUnity());
  EXPECT_EQ(api.pubId(), "pub8");
  EXPECT_EQ(unity->delegate(), host);
  EXPECT_FALSE(unity->isViewLoaded());
  // The API object outlives this test, so the flag is put back for whatever runs next.
  api.setIsUnity(false);

  // These setters belong to the flow but write to the shared API object, where the checks read
  // them.
  unity->setSubid2(std::string("s2"));
  unity->setSubid3(std::string("s3"));
  unity->setSubid4(std::string("s4"));
  EXPECT_EQ(api.subId2(), "s2");
  EXPECT_EQ(api.subId3(), "s3");
  EXPECT_EQ(api.subId4(), "s4");

  EXPECT_FALSE(flow->shouldAutorotate());
  EXPECT_EQ(flow->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::Portrait);
  EXPECT_EQ(flow->preferredStatusBarStyle(), kit::StatusBarStyle::LightContent);
}

TEST_F(MarketResearchFlowTest, StandAloneItOpensOnTheSurveyListWithoutAFade) {
  testing::ScreenHelper screen;
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId(kPub, kProfileId, "u1", host);
  screen.showRoot(flow);
  EXPECT_EQ(visibleClass(*flow), "TNSurveyListViewController");
  EXPECT_EQ(visibleIndex(*flow), 21);
  EXPECT_EQ(headings(*flow), "Choose From Available Surveys | ");
  ASSERT_TRUE(recorder.lastAnimation());
  // The opening screen still goes through the animation path, only with no duration, so the
  // recorder has an entry to look at.
  EXPECT_EQ(recorder.lastAnimation()->duration, 0);
  EXPECT_EQ(flow->visibleChildVC()->view()->alpha(), 1);
  ASSERT_TRUE(Peer::sharedProfile());
  // Zero means the profile holds nothing to resume from.
  EXPECT_EQ(Peer::sharedProfile()->lastFilledViewIndex(), 0u);
  EXPECT_EQ(flow->childViewControllers().size(), 1u);
  EXPECT_EQ(flow->answersData().size(), 12u);
  EXPECT_EQ(flow->questionsData().size(), 17u);
  // Property names are counted by view index, not by question number: devices is at 14, though its
  // heading says question 13.
  EXPECT_EQ(flow->propertyNames().at(14), "devices");
}

// --- index → screen and headings ---------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, EachIndexShowsItsScreenUnderItsHeadings) {
  struct Case {
    long index;
    const char* screenClass;
    const char* main;
    const char* sub;
  };
  const char* fill = "Fill Out Your Survey Profile";
  // The question number is the view index less one, so indexes 2 to 18 give questions 1 to 17.
  // Index 19 keeps the main heading of the questionnaire but has no number.
  const std::vector<Case> cases = {
      {0, "TNGetStartedViewController", "Take Surveys - Earn Rewards", ""},
      {1, "TNCreateProfileViewController", "Take Surveys - Earn Rewards", ""},
      {2, "TNAnswersViewController", fill, "Question 1 of 17"},
      {3, "TNDateOfBirthViewController", fill, "Question 2 of 17"},
      {4, "TNAnswersViewController", fill, "Question 3 of 17"},
      {5, "TNAnswersViewController", fill, "Question 4 of 17"},
      {8, "TNAnswersViewController", fill, "Question 7 of 17"},
      {14, "TNAnswersViewController", fill, "Question 13 of 17"},
      {15, "TNMailingAddressViewController", fill, "Question 14 of 17"},
      {16, "TNCountryViewController", fill, "Question 15 of 17"},
      {17, "TNNameViewController", fill, "Question 16 of 17"},
      {18, "TNEnterEmailViewController", fill, "Question 17 of 17"},
      {19, "TNProcessProfileViewController", fill, ""},
      {20, "TNVerifyEmailViewController", "Verify Your Email", ""},
      {21, "TNSurveyListViewController", "Choose From Available Surveys", ""},
  };
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // One flow goes through all the cases in turn, so each also checks that the previous headings
    // were replaced; the number shown at 18 must be gone at 19.
    flow->loadView(std::size_t(c.index), false);
    settle(screen);
    EXPECT_EQ(visibleClass(*flow), c.screenClass);
    EXPECT_EQ(visibleIndex(*flow), c.index);
    EXPECT_EQ(flow->mainHeading()->text(), c.main);
    EXPECT_EQ(flow->subHeading()->text(), c.sub);
    // The old screen went with the fade.
    ASSERT_EQ(flow->childViewControllers().size(), 1u);
    EXPECT_EQ(flow->childViewControllers()[0], flow->visibleChildVC());
  }
}

// --- configuring a screen -----------------------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, AScreenIsConfiguredFromItsQuestionAndTheStoredAnswer) {
  using Value = TNSurveyProfile::Value;
  // One screen to configure. An empty key marks a screen that is no choice screen, and for it only
  // the question text and the type are checked.
  struct Case {
    long index;
    std::optional<std::pair<std::string, Value>> stored;
    std::optional<std::string> question;
    // Choice screens only.
    std::vector<std::string> firstTexts;  // the leading answer texts
    size_t answerCount;
    std::string key;
    std::vector<IndexPath> selected;
    long dateRow;
    bool multiple;
  };
  // Rows count from zero: row 4 of the five children answers is "None", and row 14 is the last of
  // fifteen occupations. A single answer is stored as an index path and a multiple one as a list,
  // but both come back as a list of selected rows. A stored empty list selects nothing.
  const std::vector<Case> cases = {
      {2, std::nullopt, "What is your gender?", {"Male", "Female", "Non-binary", "Prefer not to say"}, 4, "gender",
       {}, -1, false},
      {2, std::pair<std::string, Value>{"gender", row(1)}, "What is your gender?", {"Male"}, 4, "gender", {row(1)},
       -1, false},
      {5, std::pair<std::string, Value>{"children", row(4)},
       "How many children under the age of 18 live in your household?", {"One", "Two", "Three", "Four or more", "None"},
       5, "children", {row(4)}, 4, false},
      {8, std::pair<std::string, Value>{"pets", TNSurveyProfile::AnswerList{row(0), row(2)}},
       "Which pets live in your household? Choose all that apply.", {"Dog", "Cat", "Fish"}, 9, "pets",
       {row(0), row(2)}, -1, true},
      {14, std::pair<std::string, Value>{"devices", TNSurveyProfile::AnswerList{}},
       "Which of these devices do you own or use? Choose all that apply.", {"iPhone", "iPad"}, 9, "devices", {}, -1,
       true},
      {13, std::pair<std::string, Value>{"occupation", row(14)},
       "Which of the following best describes your occupation?", {"Management or business"}, 15, "occupation",
       {row(14)}, -1, false},
      {3, std::nullopt, "What is your date of birth?", {}, 0, "", {}, -1, false},
      {18, std::nullopt, "What is your e-mail address?", {}, 0, "", {}, -1, false},
      {0, std::nullopt, std::nullopt, {}, 0, "", {}, -1, false},
      {19, std::nullopt, std::nullopt, {}, 0, "", {}, -1, false},
      {21, std::nullopt, std::nullopt, {}, 0, "", {}, -1, false},
  };
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // Clears the answer of the previous case. The new one is stored after the screen is built and
    // before it is configured, so a selection on the screen can only have come from configuring
    // it.
    Peer::resetSharedProfileForTesting();
    auto screenVC = flow->getVCForIndex(std::size_t(c.index));
    if (c.stored) {
      ASSERT_TRUE(Peer::sharedProfile()->setValue(c.stored->second, c.stored->first));
    }
    flow->configureVCForIndex(std::size_t(c.index), screenVC);
    EXPECT_EQ(screenVC->questionText(), c.question);
    auto choice = std::dynamic_pointer_cast<TNAnswersViewController>(screenVC);
    // Screens without a key end here, as there are no answers to compare.
    if (c.key.empty()) {
      EXPECT_FALSE(choice);
      continue;
    }
    ASSERT_TRUE(choice);
    ASSERT_TRUE(choice->isViewLoaded());
    // The flow places the screen with constraints of its own; constraints generated from the
    // autoresizing mask would conflict with them.
    EXPECT_FALSE(choice->view()->translatesAutoresizingMaskIntoConstraints());
    ASSERT_EQ(choice->datasource().size(), c.answerCount);
    // Only the leading texts are compared; the count above covers the length of the rest.
    for (size_t i = 0; i < c.firstTexts.size(); ++i) EXPECT_EQ(choice->datasource()[i], c.firstTexts[i]);
    EXPECT_EQ(choice->propertyKey(), c.key);
    EXPECT_EQ(choice->selectedIndices(), c.selected);
    EXPECT_EQ(choice->dateRowIndex(), c.dateRow);
    EXPECT_EQ(choice->collectionView()->allowsMultipleSelection(), c.multiple);
  }
}

// A resource folder with the real nibs and the given property lists only.
class ResourceFolder {
 public:
  // The process id keeps test programs running at the same time out of each other's folder, and a
  // folder left over under the same name is removed first.
  ResourceFolder() : path_(std::filesystem::temp_directory_path() / ("mr-resources-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    // The real path is taken here, before use() points resource lookups at the temporary folder.
    const auto real = std::filesystem::path(kit::Bundle::bundleForClass().resourcePath());
    // Nibs and images are linked so that screens still load. Property lists are not, so a table
    // exists only if write() made it.
    std::filesystem::create_directory_symlink(real / "nibs", path_ / "nibs");
    std::filesystem::create_directory_symlink(real / "images", path_ / "images");
  }
  // The setting goes first, so no lookup is sent to a folder that is being deleted. remove_all
  // deletes the links themselves and does not follow them, so the real resources stay.
  ~ResourceFolder() {
    kit::settings::clear("KIT_RESOURCE_DIR");
    std::filesystem::remove_all(path_);
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // a flow reads it. A second call with the same name replaces the content.
  void write(const std::string& name, const std::string& body) { std::ofstream(path_ / (name + ".plist")) << body; }
  void use() { kit::settings::set("KIT_RESOURCE_DIR", path_.string()); }

 private:
  std::filesystem::path path_;
};

TEST_F(MarketResearchFlowTest, MissingOrShortTablesLeaveTheScreensWithoutTexts) {
  // Declared before the helper and the flow so that it is destroyed after them.
  ResourceFolder folder;
  // Two questions, the first with an id the (absent) answer table lacks.
  folder.write("surveyquestions", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>text</key><string>Only one?</string><key>id</key><string>0</string></dict>
<string>not an entry</string>
</array></plist>)");
  // Has to precede showFlow(), which loads the view and with it the tables.
  folder.use();
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  EXPECT_TRUE(flow->answersData().empty());
  // The entry that is a plain string still counts; it is passed over only when a screen asks for
  // its text.
  EXPECT_EQ(flow->questionsData().size(), 2u);
  // View 2 reads entry 0 and gets its text. View 3 reads entry 1, which is no dictionary, and
  // views 8 and 18 would need entries 6 and 16, past the end. All must still be shown, just
  // without a question.
  for (long index : {2L, 3L, 8L, 18L}) {
    SCOPED_TRACE(index);
    flow->loadView(std::size_t(index), false);
    settle(screen);
    EXPECT_EQ(visibleIndex(*flow), index);
    auto shown = flow->visibleChildVC();
    EXPECT_EQ(shown->questionText(), index == 2 ? std::optional<std::string>("Only one?") : std::nullopt);
    if (auto choice = std::dynamic_pointer_cast<TNAnswersViewController>(shown)) {
      EXPECT_TRUE(choice->datasource().empty());
    }
  }

  // A question list that is no list reads as none.
  folder.write("surveyquestions", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>text</key><string>x</string></dict></plist>)");
  // A new flow is needed to see the rewritten file, since the first one keeps the tables it has
  // read.
  auto second = TNMarketResearchViewController::newMarketResearchForPublisherId(kPub, kProfileId, "u2", host);
  second->view();
  // The dictionary is replaced by an empty array, so code that counts or indexes questions can go
  // on treating the value as a list.
  EXPECT_TRUE(second->questionsData().is_array());
  EXPECT_TRUE(second->questionsData().empty());
  second->loadView(2, false);
  EXPECT_FALSE(second->visibleChildVC()->questionText());
}

// --- moving through the questionnaire ----------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, PreviousOnTheFirstScreenShowsItAgain) {
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  flow->loadView(1, false);
  settle(screen);
  ASSERT_TRUE(tapButton(screen, flow->visibleChildVC()->prevBtn())) << screen.dump();
  settle(screen);
  EXPECT_EQ(visibleIndex(*flow), 0);
  // Holding the old screen keeps its address in use, so the inequality below proves that a new
  // object was built.
  auto first = flow->visibleChildVC();
  // There is no view before 0, so the move must end on 0 again instead of going below it.
  flow->previousView(0);
  settle(screen);
  EXPECT_EQ(visibleIndex(*flow), 0);
  EXPECT_NE(flow->visibleChildVC(), first);
  EXPECT_EQ(headings(*flow), "Take Surveys - Earn Rewards | ");
  // Checks that the rebuilt first screen is wired up as well, not merely displayed.
  ASSERT_TRUE(tapButton(screen, flow->visibleChildVC()->nextBtn()));
  settle(screen);
  EXPECT_EQ(visibleIndex(*flow), 1);
}

TEST_F(MarketResearchFlowTest, NextOnTheEmailQuestionSendsTheProfileAndACreatedOneMovesToVerification) {
  testing::ScreenHelper screen;
  auto flow = showFlow(screen, "noprofile-next");
  flow->loadView(18, false);
  settle(screen);
  auto email = std::dynamic_pointer_cast<TNEnterEmailViewController>(flow->visibleChildVC());
  ASSERT_TRUE(email);
  ASSERT_TRUE(kit::typeText(email->email(), "next@example.com"));
  // Without a turn of the run loop: the reply is still to come.
  ASSERT_TRUE(kit::tap(email->nextBtn()));
  // The processing screen must be up as soon as the tap returns, while the request is still open.
  EXPECT_EQ(visibleIndex(*flow), 19);
  EXPECT_EQ(headings(*flow), "Fill Out Your Survey Profile | ");
  // Nobody taps anything from here on; the reply alone has to move the flow from 19 to 20.
  ASSERT_TRUE(screen.pumpUntil([&] { return visibleIndex(*flow) == 20; })) << screen.dump();
  const auto sent = service().requestsTo(profilePath("noprofile-next"));
  // Exactly one request: passing through the processing screen must not send the profile twice.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(sent[0].body).at("email"), "next@example.com");
  EXPECT_EQ(headings(*flow), "Verify Your Email | ");
}

TEST_F(MarketResearchFlowTest, LeavingVerificationForwardEndsTheFlowOnTheSurveyList) {
  testing::ScreenHelper screen;
  // A user with a profile: the list asks again and stays with its surveys.
  auto flow = showFlow(screen, "flow-listed");
  // Gives the profile an answer, so the zero checked further down can only come from a new
  // profile.
  flow->answerChanged("gender", row(0));
  flow->loadView(20, false);
  settle(screen);
  // Owning the old profile stops its address from being reused, which would make the inequality
  // meaningless.
  auto profileBefore = Peer::sharedProfile();
  ASSERT_TRUE(tapButton(screen, flow->visibleChildVC()->nextBtn()));
  EXPECT_EQ(visibleIndex(*flow), 21);
  ASSERT_TRUE(recorder.lastAnimation());
  // Read before settle(), so it is the fade of this move. Unlike the opening screen, the change is
  // animated.
  EXPECT_EQ(recorder.lastAnimation()->duration, 0.25);
  settle(screen);
  // The answered profile went; the list's screen got a new, empty one.
  ASSERT_TRUE(Peer::sharedProfile());
  EXPECT_NE(Peer::sharedProfile(), profileBefore);
  EXPECT_EQ(flow->visibleChildVC()->profile(), Peer::sharedProfile());
  EXPECT_EQ(Peer::sharedProfile()->lastFilledViewIndex(), 0u);
  // The list asked again: the questionnaire starts at the get-started screen.
  flow->showQuestions();
  settle(screen);
  EXPECT_EQ(visibleIndex(*flow), 0);

  // From the list forward ends the flow the same way.
  flow->answerChanged("gender", row(0));
  auto answered = Peer::sharedProfile();
  // There is no view after 21, so forward from the list replaces the profile and shows the list
  // again.
  flow->nextView(21);
  EXPECT_NE(Peer::sharedProfile(), answered);
  EXPECT_EQ(Peer::sharedProfile()->lastFilledViewIndex(), 0u);
  EXPECT_EQ(visibleIndex(*flow), 21);
}

TEST_F(MarketResearchFlowTest, ShowQuestionsResumesAtTheProfilesIndex) {
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  flow->answerChanged("gender", row(1));
  flow->childDOBChanged(kit::dateFrom({2010, 3, 4, 0, 0, 0}).value());
  Peer::sharedProfile()->setDob(kit::dateFrom({1980, 1, 1, 0, 0, 0}).value());
  // An empty list of pets does not count as filled: the index below is 6, although pets is view 8.
  flow->answerChangedResponses("pets", {});
  // An ASSERT, because the resumed view below is meaningful only if the profile's own index is
  // what this test expects.
  ASSERT_EQ(Peer::sharedProfile()->lastFilledViewIndex(), 6u);
  flow->showQuestions();
  EXPECT_EQ(visibleIndex(*flow), 6);
  EXPECT_EQ(recorder.lastAnimation()->duration, 0.25);
}

// --- fade, removal, top margin ------------------------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, TheFadeRunsAQuarterSecondAndThenTheOldScreenGoes) {
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  flow->loadView(0, false);
  settle(screen);
  auto old = flow->visibleChildVC();
  auto oldView = old->view();
  // Drops the animations of the opening and of loadView(), so that the count of one below belongs
  // to this move.
  recorder.clear();
  flow->nextView(0);
  auto shown = flow->visibleChildVC();
  ASSERT_EQ(recorder.animations().size(), 1u);
  EXPECT_EQ(recorder.animations()[0].duration, 0.25);
  // The removal hangs on the completion, so an animation without one would leave the old screen
  // attached.
  EXPECT_TRUE(recorder.animations()[0].hasCompletion);
  // Both alphas already hold their final values while the fade is running; the old view is
  // invisible in the model but still in the hierarchy.
  EXPECT_EQ(oldView->alpha(), 0);
  EXPECT_EQ(shown->view()->alpha(), 1);
  // 0.24 seconds is just short of the quarter second, so both screens must still be children. The
  // next 0.01 completes it and triggers the removal.
  kit::advanceClock(0.24);
  EXPECT_EQ(flow->childViewControllers().size(), 2u);
  EXPECT_EQ(oldView->superview(), flow->view());
  kit::advanceClock(0.01);
  EXPECT_EQ(flow->childViewControllers().size(), 1u);
  EXPECT_FALSE(oldView->superview());
  // Child list, view hierarchy and parent link are checked one by one, since a removal can do one
  // part and miss another.
  EXPECT_FALSE(old->parentViewController());
  // Its constraints went with it.
  EXPECT_TRUE(topConstraintsOf(*flow->view(), oldView).empty());
}

TEST_F(MarketResearchFlowTest, TheScreenSitsNinetyPointsDownAndTwentyWhileTheCountryIsTyped) {
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  flow->loadView(16, false);
  settle(screen);
  auto shown = flow->visibleChildVC()->view();
  const auto bounds = flow->view()->bounds();
  // The bottom edge stays with the flow's view: with the top at 90 the height is the full height
  // less 90. Moving the top to 20 therefore makes the screen 70 points taller instead of shifting
  // it.
  EXPECT_EQ(shown->frame(), (kit::Rect{0, 90, bounds.size.width, bounds.size.height - 90}));
  auto tops = topConstraintsOf(*flow->view(), shown);
  ASSERT_EQ(tops.size(), 1u);
  // The flow changes the margin through this pointer, so it has to be the constraint of the screen
  // now visible and not of one already removed.
  EXPECT_EQ(tops[0], flow->verticalTopMargin());

  recorder.clear();
  flow->countryInputBegin();
  EXPECT_EQ(flow->verticalTopMargin()->constant(), 20);
  ASSERT_TRUE(recorder.lastAnimation());
  EXPECT_EQ(recorder.lastAnimation()->duration, 0.2);
  // The frame is right without another turn of the run loop, so the layout pass must be part of
  // the animated change.
  EXPECT_EQ(shown->frame().origin.y, 20);
  EXPECT_EQ(shown->frame().size.height, bounds.size.height - 20);
  flow->countryInputEnd();
  EXPECT_EQ(flow->verticalTopMargin()->constant(), 90);
  EXPECT_EQ(recorder.lastAnimation()->duration, 0.2);
  EXPECT_EQ(shown->frame().origin.y, 90);
}

// --- Close --------------------------------------------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, CloseOnTheVerificationScreenEndsTheFlowBeforeTheHostIsTold) {
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  flow->answerChanged("gender", row(0));
  flow->loadView(20, false);
  settle(screen);
  auto answered = Peer::sharedProfile();
  bool endedFirst = false;
  // The state is sampled inside the host's callback because afterwards it would look the same
  // whichever came first. The flag starts false, so a callback that never ran fails too.
  host->onClose = [&] {
    endedFirst = Peer::sharedProfile() != answered && Peer::sharedProfile()->lastFilledViewIndex() == 0 &&
                 visibleIndex(*flow) == 21;
  };
  ASSERT_TRUE(screen.tapText("Close")) << screen.dump();
  EXPECT_EQ(host->closes, 1);
  EXPECT_TRUE(endedFirst);
}

TEST_F(MarketResearchFlowTest, CloseElsewhereKeepsTheProfileAndTheNextFlowResumesThere) {
  testing::ScreenHelper screen;
  auto flow = showFlow(screen);
  flow->answerChanged("gender", row(1));
  // With gender and date of birth filled, the profile resumes at view 4, the one after the date of
  // birth at 3.
  Peer::sharedProfile()->setDob(kit::dateFrom({1980, 1, 1, 0, 0, 0}).value());
  flow->loadView(4, false);
  settle(screen);
  auto kept = Peer::sharedProfile();
  ASSERT_TRUE(screen.tapText("Close"));
  EXPECT_EQ(host->closes, 1);
  // Close tells the host and leaves the rest alone: the same profile object stays and the flow
  // remains on its view.
  EXPECT_EQ(Peer::sharedProfile(), kept);
  EXPECT_EQ(visibleIndex(*flow), 4);

  testing::ScreenHelper again;
  // The second flow is created while the first still exists and must pick up the existing profile,
  // not make its own.
  auto next = showFlow(again);
  EXPECT_EQ(Peer::sharedProfile(), kept);
  next->showQuestions();
  settle(again);
  EXPECT_EQ(visibleIndex(*next), 4);
  EXPECT_EQ(next->visibleChildVC()->profile(), kept);
}

TEST_F(MarketResearchFlowTest, CloseDuringTheFadeToVerificationEndsTheFlowAndTheNextStartsAfresh) {
  testing::ScreenHelper screen;
  // A user with a profile, so that the list the flow ends on stays.
  auto flow = showFlow(screen, "flow-listed");
  flow->answerChanged("gender", row(1));
  flow->loadView(18, false);
  settle(screen);
  // The submission's success: the fade to verification is under way, the
  // e-mail question is still the first child.
  flow->nextView(19);
  ASSERT_EQ(flow->childViewControllers().size(), 2u);
  // During a fade the first child is the screen on its way out. Close must judge by the visible
  // child, verification, or it would keep the profile as it does elsewhere.
  EXPECT_EQ(flow->childViewControllers()[0]->className(), "TNEnterEmailViewController");
  auto answered = Peer::sharedProfile();
  // Tapped before settle(), while both screens are still children.
  ASSERT_TRUE(screen.tapText("Close"));
  EXPECT_EQ(host->closes, 1);
  EXPECT_NE(Peer::sharedProfile(), answered);
  EXPECT_EQ(visibleIndex(*flow), 21);
  settle(screen);

  testing::ScreenHelper again;
  auto next = showFlow(again);
  // The ended flow left an empty profile, so the questions start at 0 although the earlier one had
  // been answered.
  next->showQuestions();
  settle(again);
  EXPECT_EQ(visibleIndex(*next), 0);
}

// --- one profile --------------------------------------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, TwoFlowsShareOneProfile) {
  testing::ScreenHelper screen;
  auto shown = showFlow(screen);
  auto other = TNMarketResearchViewController::newMarketResearchForPublisherId(kPub, kProfileId, "u3", host);
  other->view();
  // Each flow writes one answer and the other one reads it below, so a profile held per flow would
  // fail in both directions.
  shown->answerChanged("gender", row(2));
  other->answerChangedResponses("pets", {row(1), row(3)});

  auto gender = std::dynamic_pointer_cast<TNAnswersViewController>(other->getVCForIndex(2));
  other->configureVCForIndex(2, gender);
  EXPECT_EQ(gender->selectedIndices(), std::vector<IndexPath>{row(2)});
  auto pets = std::dynamic_pointer_cast<TNAnswersViewController>(shown->getVCForIndex(8));
  shown->configureVCForIndex(8, pets);
  EXPECT_EQ(pets->selectedIndices(), (std::vector<IndexPath>{row(1), row(3)}));
  // Equal answers could also come from copies; this proves that it is one object.
  EXPECT_EQ(gender->profile(), pets->profile());
}

// --- end to end ---------------------------------------------------------------------------------------------------

TEST_F(MarketResearchFlowTest, ANewUserGoesFromTheListsNotFoundThroughTheQuestionnaireToTheListWithSurveys) {
  testing::ScreenHelper screen;
  const std::string user = "noprofile-whole-way";
  const std::string surveys = std::string("/v1/publisher/") + kPub + "/user-profile/10/" + kProfileId + "/" + user +
                              "/surveys.json";
  // The list's request ends in not found and it hands over to the questionnaire.
  auto flow = showFlow(screen, user);
  // This first request has been made by the time showFlow() returns. The count is checked again at
  // the end, where it must be two.
  ASSERT_EQ(service().requestsTo(surveys).size(), 1u);
  ASSERT_EQ(visibleClass(*flow), "TNGetStartedViewController");

  // The walk ends with the profile submitted, so the heading checked next is that of the
  // processing screen, without a question number.
  ASSERT_TRUE(testing::walkQuestionnaire(screen, *flow, "whole.way@example.com"));
  EXPECT_EQ(headings(*flow), "Fill Out Your Survey Profile | ");
  ASSERT_TRUE(screen.pumpUntil([&] { return visibleIndex(*flow) == 20; })) << screen.dump();
  settle(screen);
  const auto created = service().requestsTo(profilePath(user));
  // One creation request for the whole walk; the answers travel together at the end and not
  // question by question.
  ASSERT_EQ(created.size(), 1u);
  const auto body = nlohmann::json::parse(created[0].body, nullptr, false);
  EXPECT_EQ(body.value("email", ""), "whole.way@example.com");
  EXPECT_EQ(body.value("first_name", ""), "Ann");
  EXPECT_EQ(body.value("country", ""), "US");
  EXPECT_EQ(body.value("dob", ""), "1988-04-12");

  // Verification, with the address starred; Next ends the questionnaire.
  EXPECT_EQ(headings(*flow), "Verify Your Email | ");
  auto verify = std::dynamic_pointer_cast<TNVerifyEmailViewController>(flow->visibleChildVC());
  ASSERT_TRUE(verify);
  // The part before the at sign has nine characters: the first four stay and the other five become
  // stars.
  EXPECT_NE(verify->lblEmailNote()->text().find("whol*****@example.com"), std::string::npos);
  ASSERT_TRUE(tapButton(screen, verify->nextBtn()));
  settle(screen);
  EXPECT_EQ(visibleClass(*flow), "TNSurveyListViewController");
  EXPECT_EQ(headings(*flow), "Choose From Available Surveys | ");
  auto list = std::dynamic_pointer_cast<TNSurveyListViewController>(flow->visibleChildVC());
  ASSERT_TRUE(list);
  // The list asks the service again when it appears, and its cells exist only after the reply, so
  // the test waits for the indicator to stop.
  ASSERT_TRUE(screen.pumpUntil([&] { return !list->activityIndicator()->isAnimating(); }));
  screen.pump();
  // The user's surveys now, top to bottom.
  auto cells = list->collectionView()->visibleCells();
  // visibleCells() promises no order, so the cells are sorted by their vertical position before
  // the names are compared.
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
  std::vector<std::string> names;
  for (const auto& cell : cells)
    if (auto survey = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell)) names.push_back(survey->nameLabel()->text());
  EXPECT_EQ(names, (std::vector<std::string>{"Shopping habits", "Your morning routine", "Streaming services", "Travel plans"}));
  EXPECT_TRUE(list->noSurveysLabel()->isHidden());
  // The second request is the list asking anew after verification; the answer that there was no
  // profile must not be reused.
  EXPECT_EQ(service().requestsTo(surveys).size(), 2u);
}

}  // namespace
}  // namespace tavrin
