#pragma once
// The base of every screen of the market-research flow: what the flow hands
// each screen (the two questionnaire tables, the view index, the question
// text, the shared profile, the flow as delegate), the Next and Previous
// buttons with their enabled and disabled looks, and the two actions that
// move the flow. A nib without one of the buttons leaves its outlet empty;
// every operation on it then does nothing.
//
// Threading: main thread only.
//
//   auto screen = std::make_shared<TNGetStartedViewController>();
//   screen->setDelegate(flow);
//   screen->setIndex(0);
//   screen->setProfile(profile);          // held weakly: the flow owns it
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/marketresearch/TNProfileQuestionsDelegate.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class Bundle;
class ClassRegistry;
}  // namespace kit

namespace tavrin {

class TNSurveyProfile;

class TAVRIN_EXPORT TNProfileBaseViewController : public kit::ViewController {
 public:
  // A nib of the framework's bundle (the framework's bundle when none is given).
  explicit TNProfileBaseViewController(std::optional<std::string> nibName = std::nullopt,
                                       const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNProfileBaseViewController"; }
  // Registers the base's outlets and actions; every screen class names it as base.
  static void registerClass(kit::ClassRegistry& registry);

  // Rounds Next and Previous (4 points).
  void viewDidLoad() override;

  // Next enabled in blue, or disabled in grey.
  void enableNextBtn();
  void disableNextBtn();
  // Send nextView / previousView with the screen's index to the delegate;
  // the sender is not read.
  void onNextBtnPressed(kit::Object* sender);
  void onPrevBtnPressed(kit::Object* sender);

  // --- what the flow sets ------------------------------------------------------
  // The "surveyanswers" table and the "surveyquestions" list.
  const nlohmann::json& answersData() const { return answersData_; }
  void setAnswersData(nlohmann::json value) { answersData_ = std::move(value); }
  const nlohmann::json& questionsData() const { return questionsData_; }
  void setQuestionsData(nlohmann::json value) { questionsData_ = std::move(value); }
  std::size_t index() const { return index_; }
  void setIndex(std::size_t value) { index_ = value; }
  const std::optional<std::string>& questionText() const { return questionText_; }
  void setQuestionText(std::optional<std::string> value) { questionText_ = std::move(value); }
  std::shared_ptr<TNSurveyProfile> profile() const { return profile_.lock(); }
  void setProfile(std::weak_ptr<TNSurveyProfile> value) { profile_ = std::move(value); }
  std::shared_ptr<TNProfileQuestionsDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNProfileQuestionsDelegate> value) { delegate_ = std::move(value); }

  // --- outlets (a subclass may point them at buttons it makes) ------------------
  std::shared_ptr<kit::Button> nextBtn() const { return nextBtn_.lock(); }
  void setNextBtn(std::weak_ptr<kit::Button> value) { nextBtn_ = std::move(value); }
  std::shared_ptr<kit::Button> prevBtn() const { return prevBtn_.lock(); }
  void setPrevBtn(std::weak_ptr<kit::Button> value) { prevBtn_ = std::move(value); }

 private:
  nlohmann::json answersData_ = nlohmann::json::object();
  nlohmann::json questionsData_ = nlohmann::json::array();
  std::size_t index_ = 0;
  std::optional<std::string> questionText_;
  std::weak_ptr<TNSurveyProfile> profile_;
  std::weak_ptr<TNProfileQuestionsDelegate> delegate_;
  std::weak_ptr<kit::Button> nextBtn_;
  std::weak_ptr<kit::Button> prevBtn_;
};

}  // namespace tavrin
