#pragma once
// The survey list of market research: the paid surveys the service offers
// the user. Stand-alone the flow opens on it; inside the offer wall, which
// lists the surveys itself, it hands over to the questionnaire as it loads.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"

namespace tavrin {

class TNSurvey;

class TNSurveyListViewController : public TNProfileBaseViewController {
 public:
  explicit TNSurveyListViewController(std::optional<std::string> nibName = std::string("TNSurveyListViewController"),
                                      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNSurveyListViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Inside the offer wall (the flow's parent is one) asks for the
  // questionnaire at once and fetches nothing.
  void viewDidLoad() override;

  // --- outlets and state -------------------------------------------------------
  std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_.lock(); }
  std::shared_ptr<kit::Label> noSurveysLabel() const { return noSurveysLabel_.lock(); }
  std::shared_ptr<kit::ActivityIndicator> activityIndicator() const { return activityIndicator_.lock(); }
  std::shared_ptr<kit::Button> retryBtn() const { return retryBtn_.lock(); }
  std::shared_ptr<kit::Label> errorLabel() const { return errorLabel_.lock(); }
  std::shared_ptr<kit::ImageView> whoopsIcon() const { return whoopsIcon_.lock(); }
  // The surveys shown, in the reply's order; absent until the first success.
  const std::optional<std::vector<std::shared_ptr<TNSurvey>>>& surveyList() const { return surveyList_; }

 private:
  std::weak_ptr<kit::CollectionView> collectionView_;
  std::weak_ptr<kit::Label> noSurveysLabel_;
  std::weak_ptr<kit::ActivityIndicator> activityIndicator_;
  std::weak_ptr<kit::Button> retryBtn_;
  std::weak_ptr<kit::Label> errorLabel_;
  std::weak_ptr<kit::ImageView> whoopsIcon_;
  std::optional<std::vector<std::shared_ptr<TNSurvey>>> surveyList_;
};

}  // namespace tavrin
