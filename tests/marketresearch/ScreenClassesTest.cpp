// Which screen each view index of the flow makes, what every new screen is
// given, and that each screen's nib connects the outlets its class names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Settings.h"
#include "kit/ui/ViewDump.h"
#include "TavrinMedia/common/FrameworkClasses.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "tests/marketresearch/MarketResearchTestPeer.h"

namespace tavrin {
namespace {

using Peer = TNMarketResearchViewControllerTestPeer;

// Both ends of a test drop the shared profile, because it is reached statically and outlives the
// flow that made it. A profile seen in a case was therefore made during that case.
class ScreenClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    Peer::resetSharedProfileForTesting();
  }
  void TearDown() override { Peer::resetSharedProfileForTesting(); }
};

// Every view of the tree, the root included.
void collect(const std::shared_ptr<kit::View>& view, std::vector<std::shared_ptr<kit::View>>& into) {
  // Parents go in before their subviews. The vector is only appended to, so the caller hands in an
  // empty one, and the view is dereferenced unchecked, so it must not be null.
  into.push_back(view);
  for (const auto& sub : view->subviews()) collect(sub, into);
}

// One exact match anywhere in the tree is enough: neither the kind of view nor a second view with
// the same outlet name is noticed.
bool hasOutlet(const std::shared_ptr<kit::View>& root, const std::string& outlet) {
  std::vector<std::shared_ptr<kit::View>> views;
  collect(root, views);
  for (const auto& view : views)
    if (view->nibOutletName() == outlet) return true;
  return false;
}

TEST_F(ScreenClassesTest, EachIndexMakesItsScreenFromTheNibOfItsClassWithWhatTheFlowHands) {
  struct Case {
    long index;
    std::string screenClass;
    std::vector<std::string> outlets;
  };
  // The outlets are those a case insists on, not a full list, so a nib may connect more. Indexes
  // 2, 9 and 14 share one class and one nib, and so does every other choice question.
  const std::vector<Case> cases = {
      {0, "TNGetStartedViewController", {"nextBtn"}},
      {1, "TNCreateProfileViewController", {"nextBtn", "prevBtn"}},
      {2, "TNAnswersViewController", {"collectionView", "datePickerView", "uiDatePicker"}},
      {3, "TNDateOfBirthViewController", {"questionLabel", "datePickerView", "uiDatePicker", "dateBtn", "nextBtn"}},
      {9, "TNAnswersViewController", {"collectionView"}},
      {14, "TNAnswersViewController", {"collectionView"}},
      {15, "TNMailingAddressViewController",
       {"scrollView", "questionLabel", "address1", "address2", "city", "state", "zip", "nextBtn", "prevBtn"}},
      {16, "TNCountryViewController", {"questionLabel", "tableView", "inputField", "nextBtn", "prevBtn"}},
      {17, "TNNameViewController", {"scrollView", "questionLabel", "firstname", "lastname", "nextBtn", "prevBtn"}},
      {18, "TNEnterEmailViewController", {"questionLabel", "email", "nextBtn", "prevBtn"}},
      {19, "TNProcessProfileViewController", {"retryBtn", "whoopsIcon", "failureText", "activityIndicator"}},
      {20, "TNVerifyEmailViewController",
       {"lblEmailNote", "btnResendEmail", "contentView", "bottomView", "activityView", "nextBtn"}},
      {21, "TNSurveyListViewController",
       {"collectionView", "noSurveysLabel", "activityIndicator", "retryBtn", "errorLabel", "whoopsIcon"}},
  };
  // One flow makes all the screens, so each of them must hold the same shared profile.
  auto flow = std::make_shared<TNMarketResearchViewController>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(TNMarketResearchViewController::getControllerClass(c.index), c.screenClass);
    auto screen = flow->getVCForIndex(std::size_t(c.index));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->className(), c.screenClass);
    EXPECT_EQ(screen->nibName(), c.screenClass);
    // This has to come before the call to view() below, which loads the nib.
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->index(), std::size_t(c.index));
    // The cast gives the address of the flow's delegate base, the same type the screen holds.
    EXPECT_EQ(screen->delegate().get(), static_cast<TNProfileQuestionsDelegate*>(flow.get()));
    // Without this check two null pointers would pass as equal on the next line.
    ASSERT_TRUE(Peer::sharedProfile());
    EXPECT_EQ(screen->profile(), Peer::sharedProfile());
    auto view = screen->view();
    for (const auto& outlet : c.outlets) EXPECT_TRUE(hasOutlet(view, outlet)) << outlet << "\n" << kit::dumpViewTree(*view);
  }
}

TEST_F(ScreenClassesTest, AnIndexThatNamesNoScreenGetsTheChoiceScreen) {
  // Real choice questions (2, 4, 8, 13) stand beside values on both sides of the range: -1 lies
  // below 0, and 22 is the first index after the survey list at 21.
  for (long index : {-1L, 2L, 4L, 8L, 13L, 22L, 1000L})
    EXPECT_EQ(TNMarketResearchViewController::getControllerClass(index), "TNAnswersViewController") << index;
}

}  // namespace
}  // namespace tavrin
