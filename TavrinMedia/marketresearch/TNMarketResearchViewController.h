#pragma once
// The market-research product: a fixed header (two headings and a close
// button) over exactly one child screen, chosen by a view index: 0 and 1
// introduce the survey profile, 2 to 18 are its 17 questions, 19 sends it,
// 20 asks the user to verify the e-mail address and 21 lists the paid
// surveys. The flow makes and configures every child, swaps them with a
// short fade and is their TNProfileQuestionsDelegate. It owns the one
// survey profile of the process, which every flow shares; closing keeps it,
// so the next flow resumes where the user stopped, and only the flow's end
// (leaving the verification screen forward) drops it.
//
// A host presents what a factory returns and dismisses it when told that the
// user closed it; the offer wall embeds it as a child instead. It never
// dismisses itself.
//
// Threading: main thread only, like its screens and the animation callbacks.
//
//   auto flow = tavrin::TNMarketResearchViewController::newMarketResearchForPublisherId("pub", "profile", "user", host);
//   root->present(flow, true, nullptr);   // host->onCloseMarketResearchVCPressed() asks to dismiss it
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/Dates.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/marketresearch/TNProfileQuestionsDelegate.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class Bundle;
class ClassRegistry;
}  // namespace kit

namespace tavrin {

class TNSurveyProfile;

// The layout of the flow's view indices (nothing in the framework reads them).
inline constexpr long kInitialViewsCount = 2;  // screens before the first question
inline constexpr long kTotalViewCount = 22;
inline constexpr long kChildrenViewIndex = 5;
inline constexpr long kPetsViewIndex = 8;
inline constexpr long kDevicesViewIndex = 14;
inline constexpr long kProcessingViewIndex = 19;
inline constexpr long kSuccessViewIndex = 20;  // e-mail verification
inline constexpr long kHeaderHeight = 90;      // points

// The host app's receiver of the flow's one message.
class TAVRIN_EXPORT TNMarketResearchVCDelegate {
 public:
  virtual ~TNMarketResearchVCDelegate() = default;
  // The user pressed Close; the host dismisses or removes the flow.
  virtual void onCloseMarketResearchVCPressed() = 0;
};

// Takes an embedded child out of its parent: will-move to none, its view off
// the parent's view together with the constraints that tie it there, then
// out of the parent's children.
TAVRIN_NO_EXPORT void removeEmbeddedChild(kit::ViewController& child);

class TAVRIN_EXPORT TNMarketResearchViewController : public kit::ViewController, public TNProfileQuestionsDelegate {
 public:
  // Made from the nib of its name in the framework bundle; prefer the factories.
  explicit TNMarketResearchViewController(
      std::optional<std::string> nibName = std::string("TNMarketResearchViewController"),
      const kit::Bundle* nibBundle = nullptr);
  ~TNMarketResearchViewController() override;
  std::string className() const override { return "TNMarketResearchViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- host app ------------------------------------------------------------------
  // Write publisher id, profile id and sub id 1 (in this order) into the
  // shared client and make the flow; its view is not loaded. The Unity
  // variant first marks the shared client as serving Unity.
  static std::shared_ptr<TNMarketResearchViewController> newMarketResearchForPublisherId(
      std::string pubId, std::string profileId, std::string subId1,
      std::weak_ptr<TNMarketResearchVCDelegate> delegate);
  static std::shared_ptr<TNMarketResearchViewController> unityMarketResearchForPublisherId(
      std::string pubId, std::string profileId, std::string subId1,
      std::weak_ptr<TNMarketResearchVCDelegate> delegate);
  // Forwarded to the shared client; the flow keeps nothing.
  void setSubid2(std::optional<std::string> value);
  void setSubid3(std::optional<std::string> value);
  void setSubid4(std::optional<std::string> value);

  std::shared_ptr<TNMarketResearchVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNMarketResearchVCDelegate> delegate) { delegate_ = std::move(delegate); }

  // Portrait only, no autorotation, light status-bar content.
  bool shouldAutorotate() const override { return false; }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::Portrait;
  }
  kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }

  // --- screens ---------------------------------------------------------------------
  // Reads the questionnaire's tables and opens on the survey list, without a fade.
  void viewDidLoad() override;
  using kit::ViewController::loadView;
  // Shows the screen of the index under its headings, fading from the
  // current one (0.25 s when animated). A screen that asks for another
  // while it is being installed is replaced at once, without a fade.
  void loadView(std::size_t index, bool animated);
  // A new screen of the index's class with delegate, index, profile and the
  // two tables set.
  std::shared_ptr<TNProfileBaseViewController> getVCForIndex(std::size_t index);
  // The class that shows the index; TNAnswersViewController for every index
  // that names none (also below 0 and above 21).
  static std::string getControllerClass(long index);
  // Question text, and for a choice screen its answers, profile key and the
  // stored selection (indices 2 to 18 only).
  void configureVCForIndex(std::size_t index, const std::shared_ptr<TNProfileBaseViewController>& viewController);
  // Stores a child's date of birth.
  void childDOBChanged(kit::Date date);
  // The close button: ends the flow first on the verification screen, then
  // tells the delegate. The sender is not read.
  void onClosePressed(kit::Object* sender);

  // --- TNProfileQuestionsDelegate ------------------------------------------------------
  void answerChanged(const std::string& key, const kit::IndexPath& response) override;
  void answerChangedResponses(const std::string& key, const std::vector<kit::IndexPath>& responses) override;
  void showQuestions() override;
  void countryInputBegin() override;
  void countryInputEnd() override;
  void nextView(long index) override;
  void previousView(long index) override;

  // --- outlets and state ---------------------------------------------------------------
  std::shared_ptr<kit::Label> mainHeading() const { return mainHeading_.lock(); }
  std::shared_ptr<kit::Label> subHeading() const { return subHeading_.lock(); }
  const std::shared_ptr<TNProfileBaseViewController>& visibleChildVC() const { return visibleChildVC_; }
  // The "surveyanswers" table and the "surveyquestions" list.
  const nlohmann::json& answersData() const { return answersData_; }
  const nlohmann::json& questionsData() const { return questionsData_; }
  // The profile key of each choice screen's index.
  const std::map<long, std::string>& propertyNames() const { return propertyNames_; }
  // The current child's top: 90 points below the flow's top, 20 while the
  // country is typed.
  const std::shared_ptr<kit::LayoutConstraint>& verticalTopMargin() const { return verticalTopMargin_; }

 private:
  friend class TNMarketResearchViewControllerTestPeer;
  // The process-wide profile; made by ensureProfile when absent.
  static std::shared_ptr<TNSurveyProfile>& sharedProfile();
  static std::shared_ptr<TNSurveyProfile> ensureProfile();
  void setHeadings(std::size_t index);
  void moveTopMargin(double constant);
  void endFlow();

  std::weak_ptr<kit::Label> mainHeading_;
  std::weak_ptr<kit::Label> subHeading_;
  std::weak_ptr<TNMarketResearchVCDelegate> delegate_;
  std::shared_ptr<TNProfileBaseViewController> visibleChildVC_;
  nlohmann::json answersData_ = nlohmann::json::object();
  nlohmann::json questionsData_ = nlohmann::json::array();
  std::map<long, std::string> propertyNames_;
  std::shared_ptr<kit::LayoutConstraint> verticalTopMargin_;
  // Re-entry: how deep loadView is nested, a count of its calls, and the
  // screens that the last shown screen's fade removes when it completes (an
  // interrupted call adds its own old screen there).
  using ScreenList = std::vector<std::shared_ptr<TNProfileBaseViewController>>;
  int installing_ = 0;
  unsigned long installs_ = 0;
  std::shared_ptr<ScreenList> leaving_;
};

}  // namespace tavrin
