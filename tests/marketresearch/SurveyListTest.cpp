// The survey list: what each reply of the surveys request shows, the retry,
// the item sizes on narrow and wide screens and after a rotation, and what
// the credit buttons and the logo open.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"
#include "tests/marketresearch/FlowTestSupport.h"

namespace tavrin {
namespace {

using kit::IndexPath;

// Records the list's requests to its flow.
class QuestionsSpy : public TNProfileQuestionsDelegate {
 public:
  void answerChanged(const std::string&, const kit::IndexPath&) override {}
  void answerChangedResponses(const std::string&, const std::vector<kit::IndexPath>&) override {}
  // The one message these tests count. The other overrides do nothing and exist because the
  // interface has to be complete.
  void showQuestions() override { ++showQuestionsCalls; }
  void countryInputBegin() override {}
  void countryInputEnd() override {}
  void nextView(long) override {}
  void previousView(long) override {}
  int showQuestionsCalls = 0;
};

// Shows the survey list without the flow around it and reads the outcome from its views. The
// service is scripted by path and the path contains the user, so a user name of its own keeps a
// test's replies and recorded requests apart from those of the others.
class SurveyListTest : public testing::MarketResearchTest {
 protected:
  // The product "10" is written out here. A request sent with any other product has a different
  // path and would be missing from requestsTo().
  static std::string surveysPath(const std::string& user) {
    return std::string("/v1/publisher/") + kPub + "/user-profile/10/" + kProfileId + "/" + user + "/surveys.json";
  }

  // A list shown on its own as the root, for the user, with a spy as its
  // flow. The factory writes the identity into the shared client.
  std::shared_ptr<TNSurveyListViewController> showList(testing::ScreenHelper& screen, const std::string& user) {
    // The flow this returns is dropped; the call is made only for what it leaves in the shared
    // client.
    TNMarketResearchViewController::newMarketResearchForPublisherId(kPub, kProfileId, user, host);
    // Another product, so that the list's own choice shows in the path.
    TavrinRestAPI::sharedInstance().setProductId(std::string("4"));
    auto list = std::make_shared<TNSurveyListViewController>();
    // The delegate goes in before the list is shown: showing it starts the first request, and a
    // 404 is passed on through the delegate.
    list->setDelegate(spy);
    screen.showRoot(list);
    return list;
  }

  // Turns the run loop until the indicator stops, which happens on success and on failure alike,
  // so callers still have to check which one it was. The result is false if the indicator did not
  // stop, hence the ASSERT around each call.
  bool answered(testing::ScreenHelper& screen, const TNSurveyListViewController& list) {
    return screen.pumpUntil([&] { return !list.activityIndicator()->isAnimating(); });
  }

  // Reads the cells on screen, not the list's data, so a row scrolled out of sight is missing from
  // the result.
  static std::vector<std::string> rowNames(const TNSurveyListViewController& list) {
    std::vector<std::string> names;
    for (const auto& cell : list.collectionView()->visibleCells())
      if (auto survey = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell))
        names.push_back(survey->nameLabel()->text());
    return names;
  }

  // This is not the opposite of failureHidden(): both want all three views to agree, so if just
  // one of them shows, both return false.
  static bool failureShown(const TNSurveyListViewController& list) {
    return !list.retryBtn()->isHidden() && !list.errorLabel()->isHidden() && !list.whoopsIcon()->isHidden();
  }
  static bool failureHidden(const TNSurveyListViewController& list) {
    return list.retryBtn()->isHidden() && list.errorLabel()->isHidden() && list.whoopsIcon()->isHidden();
  }

  // Replace it before showList(), which hands the list whichever spy is held at that moment.
  std::shared_ptr<QuestionsSpy> spy = std::make_shared<QuestionsSpy>();
};

TEST_F(SurveyListTest, EachReplyShowsItsOutcome) {
  // Minutes and rewards come once as a number and once as a string; both forms must still give a
  // row.
  const std::string two =
      R"({"surveys": [{"name": "Coffee", "minutes": 12, "currency_count": "1500", "click_url": "https://s.example.com/1"},
                      {"name": "Tea", "minutes": "3", "currency_count": 7, "click_url": "https://s.example.com/2"}]})";
  struct Case {
    const char* what;
    service::ScriptedReply reply;
    std::vector<std::string> rows;
    bool noSurveys;
    bool failed;
    // Calls expected for one reply. Each case gets its reply twice, so the check below doubles it.
    int showQuestions;
  };
  // Three different replies mean "no surveys": an empty list, a body without the key, and a 204
  // without a body. A 404 is not a failure here but sends the user to the questions, while a 500
  // and a dropped connection show the same failure views.
  const std::vector<Case> cases = {
      {"200 with surveys", {.status = 200, .body = two}, {"Coffee", "Tea"}, false, false, 0},
      {"200 empty", {.status = 200, .body = R"({"surveys": []})"}, {}, true, false, 0},
      {"200 without surveys", {.status = 200, .body = R"({"total": 0})"}, {}, true, false, 0},
      {"204", {.status = 204}, {}, true, false, 0},
      {"404", {.status = 404, .body = R"({"error": "no profile"})"}, {}, false, false, 1},
      {"500", {.status = 500}, {}, false, true, 0},
      {"dropped", {.fault = service::ScriptedReply::Fault::DropConnection}, {}, false, true, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The running number gives every case its own path (list-outcome0, list-outcome1 and so on),
    // so no script or recorded request carries over from the case before.
    const std::string user = "list-outcome" + std::to_string(n++);
    service().script("GET", service::kServiceHost, surveysPath(user), c.reply);
    // A new spy starts the count at zero for this case.
    spy = std::make_shared<QuestionsSpy>();
    testing::ScreenHelper screen;
    auto list = showList(screen, user);
    ASSERT_TRUE(answered(screen, *list));
    // Asked again, with no turn of the run loop the reply cannot be in: the
    // indicator runs and no outcome shows, whatever the first reply showed.
    list->retryPressed(nullptr);
    EXPECT_TRUE(list->activityIndicator()->isAnimating());
    EXPECT_TRUE(failureHidden(*list));
    EXPECT_TRUE(list->noSurveysLabel()->isHidden());

    ASSERT_TRUE(answered(screen, *list));
    // The wait above ends as soon as the indicator stops; this further turn comes before the
    // visible cells are read.
    screen.pump();
    EXPECT_EQ(rowNames(*list), c.rows);
    EXPECT_EQ(list->noSurveysLabel()->isHidden(), !c.noSurveys);
    EXPECT_EQ(failureShown(*list), c.failed);
    // A false from failureShown() could still mean that one or two of the views show, so the other
    // cases check that all three are hidden.
    if (!c.failed) {
      EXPECT_TRUE(failureHidden(*list));
    }
    // For the 404 this is 2: one call from the request made on showing the list, one from the
    // retry.
    EXPECT_EQ(spy->showQuestionsCalls, 2 * c.showQuestions);
    // Only a success gives the list its surveys.
    EXPECT_EQ(list->surveyList().has_value(), !c.failed && c.showQuestions == 0);
    // The profile's product and id name the user.
    const auto sent = service().requestsTo(surveysPath(user));
    // One request comes from showing the list and one from retryPressed(). The assertion also
    // guards the access to sent[0].
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    // showList() had set "4", so this value was written by the list itself.
    EXPECT_EQ(TavrinRestAPI::sharedInstance().productId(), kMrProductId);
  }
}

TEST_F(SurveyListTest, RowsShowNameMinutesAndRewardAsTheCellFillGivesThem) {
  const std::string body =
      R"({"surveys": [{"name": "Coffee", "minutes": 12, "currency_count": "1500", "click_url": "https://s.example.com/1"},
                      {"name": "Junk", "currency_count": "lots"}]})";
  service().script("GET", service::kServiceHost, surveysPath("list-rows"), {.status = 200, .body = body});
  testing::ScreenHelper screen;
  auto list = showList(screen, "list-rows");
  ASSERT_TRUE(answered(screen, *list));
  screen.pump();
  auto first = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(
      list->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
  auto second = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(
      list->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(1, 0)));
  // Either pointer is null if the row has no cell or its cell is of another class.
  ASSERT_TRUE(first && second) << screen.dump();
  EXPECT_EQ(first->minutesLabel()->text(), "12 minutes survey");
  // The reply holds the string "1500"; the button groups its thousands and puts a plus in front.
  EXPECT_EQ(first->creditsBtn()->titleForState(kit::ControlState::Normal), "+1,500");
  EXPECT_EQ(first->clickURL(), "https://s.example.com/1");
  // The list itself is the delegate of its cells, compared here through the interface the cell
  // knows.
  EXPECT_EQ(first->delegate().get(), static_cast<TNSurveyUICollectionViewCellDelegate*>(list.get()));
  // Missing minutes and a reward that is no number.
  EXPECT_EQ(second->minutesLabel()->text(), " minutes survey");
  EXPECT_EQ(second->creditsBtn()->titleForState(kit::ControlState::Normal), "+0");
  EXPECT_EQ(second->clickURL(), std::nullopt);
}

TEST_F(SurveyListTest, RetryHidesTheFailureFirstAndKeepsEarlierSurveysUntilTheNextSuccess) {
  const std::string user = "list-retry";
  const std::string one = R"({"surveys": [{"name": "Coffee", "minutes": 12, "currency_count": 10}]})";
  const std::string other = R"({"surveys": [{"name": "Tea", "minutes": 3, "currency_count": 5}]})";
  // Each script serves one request, in this order: showing the list takes Coffee, the direct
  // retryPressed() takes the 500, and the tap on the button takes Tea.
  service().script("GET", service::kServiceHost, surveysPath(user), {.status = 200, .body = one}, 1);
  service().script("GET", service::kServiceHost, surveysPath(user), {.status = 500}, 1);
  service().script("GET", service::kServiceHost, surveysPath(user), {.status = 200, .body = other}, 1);
  testing::ScreenHelper screen;
  auto list = showList(screen, user);
  ASSERT_TRUE(answered(screen, *list));
  screen.pump();
  ASSERT_EQ(rowNames(*list), std::vector<std::string>{"Coffee"});

  // A failed second request leaves the surveys listed under the failure views.
  list->retryPressed(nullptr);
  EXPECT_TRUE(list->activityIndicator()->isAnimating());
  ASSERT_TRUE(answered(screen, *list));
  screen.pump();
  EXPECT_TRUE(failureShown(*list));
  EXPECT_EQ(rowNames(*list), std::vector<std::string>{"Coffee"});

  // The retry button hides the failure before the reply, which still lists
  // the earlier surveys until it comes.
  ASSERT_TRUE(kit::tap(list->retryBtn()));
  // No turn of the run loop lies between the tap and these three checks, so they see what the tap
  // handler did by itself, before a reply could be handled.
  EXPECT_TRUE(failureHidden(*list));
  EXPECT_TRUE(list->activityIndicator()->isAnimating());
  EXPECT_EQ(rowNames(*list), std::vector<std::string>{"Coffee"});
  ASSERT_TRUE(answered(screen, *list));
  screen.pump();
  EXPECT_EQ(rowNames(*list), std::vector<std::string>{"Tea"});
  EXPECT_TRUE(failureHidden(*list));
  // Exactly three: had a tap sent a second request, the scripted order above would no longer match
  // the steps.
  EXPECT_EQ(service().requestsTo(surveysPath(user)).size(), 3u);
}

TEST_F(SurveyListTest, ItemsAreOneRowUpTo600PointsAndTwoColumnsBeyondAndFollowARotation) {
  struct Case {
    double width;
    kit::Size item;
  };
  // 600 is the last width with a single column. One point more gives two columns of 601 / 2 =
  // 300.5 points, not rounded, and the height goes from 120 to 150.
  for (const Case& c : {Case{600, {600, 120}}, Case{601, {300.5, 150}}, Case{320, {320, 120}}}) {
    SCOPED_TRACE(c.width);
    testing::ScreenHelper screen;
    // The size is set before the list is shown, so its first layout already uses this width.
    kit::Application::shared().setWindowSize({c.width, 800});
    auto list = showList(screen, "list-sizes");
    ASSERT_TRUE(answered(screen, *list));
    screen.pump();
    auto firstItem = list->collectionView()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, 0));
    auto secondItem = list->collectionView()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(1, 0));
    // No reply is scripted for this user, so the test relies on the service's own answer listing
    // at least two surveys.
    ASSERT_TRUE(firstItem && secondItem);
    EXPECT_EQ(firstItem->frame.size, c.item);
    // Top inset 5, no spacing between rows or columns.
    EXPECT_EQ(firstItem->frame.origin, (kit::Point{0, 5}));
    // At 601 points the second item sits beside the first, at x 300.5 and y 5. At 600 it sits
    // below it, at y 5 + 120 = 125.
    const kit::Point second = c.width > 600 ? kit::Point{c.item.width, 5} : kit::Point{0, 5 + c.item.height};
    EXPECT_EQ(secondItem->frame.origin, second);
  }

  // Turned from a phone's width to a pad's, the items follow the new width.
  testing::ScreenHelper screen;
  // 480 points lie on the one-column side of the limit, so the rotation to 900 has to change the
  // number of columns as well as the width: 900 / 2 = 450.
  kit::Application::shared().setWindowSize({480, 900});
  auto list = showList(screen, "list-rotate");
  ASSERT_TRUE(answered(screen, *list));
  screen.pump();
  ASSERT_TRUE(kit::Application::shared().rotate({900, 480}));
  screen.pump();
  auto item = list->collectionView()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, 0));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->frame.size, (kit::Size{450, 150}));
}

TEST_F(SurveyListTest, ACreditTapOpensTheClickAddressAndAnAbsentOrUnusableOneNothing) {
  const std::string body =
      R"({"surveys": [{"name": "Good", "minutes": 1, "currency_count": 1, "click_url": "https://s.example.com/go?id=1"},
                      {"name": "Absent", "minutes": 1, "currency_count": 1},
                      {"name": "Blank", "minutes": 1, "currency_count": 1, "click_url": "https://s.example.com/a b"},
                      {"name": "NoScheme", "minutes": 1, "currency_count": 1, "click_url": "s.example.com/x"}]})";
  service().script("GET", service::kServiceHost, surveysPath("list-credits"), {.status = 200, .body = body});
  testing::ScreenHelper screen;
  auto list = showList(screen, "list-credits");
  ASSERT_TRUE(answered(screen, *list));
  screen.pump();
  for (long row = 0; row < 4; ++row) {
    auto cell = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(
        list->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(row, 0)));
    // The rows are looked up on screen, so all four have to fit the window without scrolling.
    ASSERT_TRUE(cell) << row << "\n" << screen.dump();
    ASSERT_TRUE(screen.tap(cell->creditsBtn())) << row;
  }
  // The whole list is compared after all four taps, so it also shows that the missing address, the
  // one with a space and the one without a scheme opened nothing.
  EXPECT_EQ(screen.openedURLs(), std::vector<std::string>{"https://s.example.com/go?id=1"});
}

TEST_F(SurveyListTest, TheLogoOpensThePublishersPage) {
  testing::ScreenHelper screen;
  auto list = showList(screen, "list-logo");
  ASSERT_TRUE(answered(screen, *list));
  ASSERT_TRUE(screen.tapText("Tavrin Media")) << screen.dump();
  // Comparing the whole list also rules out a second address opened by the same tap.
  EXPECT_EQ(screen.openedURLs(), std::vector<std::string>{publishersPage()});
}

TEST_F(SurveyListTest, TheNibCarriesTheTextsAndTheFailureIcon) {
  // The failing reply brings the list to the state in which the retry button, the error text and
  // the icon are on show.
  service().script("GET", service::kServiceHost, surveysPath("list-nib"), {.status = 500});
  testing::ScreenHelper screen;
  auto list = showList(screen, "list-nib");
  ASSERT_TRUE(answered(screen, *list));
  EXPECT_FALSE(list->noSurveysLabel()->text().empty());
  EXPECT_FALSE(list->errorLabel()->text().empty());
  EXPECT_EQ(list->retryBtn()->titleForState(kit::ControlState::Normal), "Retry");
  ASSERT_TRUE(list->whoopsIcon()->image());
  // An image object alone could still be empty; a width above zero shows that there is a picture
  // in it.
  EXPECT_GT(list->whoopsIcon()->image()->size().width, 0);
}

// Stand-alone in the flow the list asks and, for a user without a profile,
// hands over to the questionnaire; the request names product "10" and the
// profile id.
TEST_F(SurveyListTest, InTheFlowANewUsersNotFoundOpensTheQuestionnaire) {
  testing::ScreenHelper screen;
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId(kPub, kProfileId, "noprofile-list", host);
  // Set after the factory and before the flow is shown, so the "10" in the path counted below can
  // only come from a later choice.
  TavrinRestAPI::sharedInstance().setProductId(std::string("4"));
  screen.showRoot(flow);
  // visibleChildVC() is checked for null on every turn, and the wait goes on while a screen with
  // another index, such as the list at 21, is showing.
  ASSERT_TRUE(screen.pumpUntil([&] { return flow->visibleChildVC() && flow->visibleChildVC()->index() == 0; }));
  EXPECT_EQ(flow->visibleChildVC()->className(), "TNGetStartedViewController");
  // Exactly one: going over to the questionnaire does not ask for the surveys again.
  EXPECT_EQ(service().requestsTo(surveysPath("noprofile-list")).size(), 1u);
}

}  // namespace
}  // namespace tavrin
