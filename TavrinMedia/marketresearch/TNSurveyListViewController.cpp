#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"

#include <utility>

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"

namespace tavrin {

TNSurveyListViewController::TNSurveyListViewController(std::optional<std::string> nibName,
                                                       const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNSurveyListViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNSurveyListViewController>("TNSurveyListViewController", "TNProfileBaseViewController")
      .weakOutlet("collectionView", &TNSurveyListViewController::collectionView_)
      .weakOutlet("noSurveysLabel", &TNSurveyListViewController::noSurveysLabel_)
      .weakOutlet("activityIndicator", &TNSurveyListViewController::activityIndicator_)
      .weakOutlet("retryBtn", &TNSurveyListViewController::retryBtn_)
      .weakOutlet("errorLabel", &TNSurveyListViewController::errorLabel_)
      .weakOutlet("whoopsIcon", &TNSurveyListViewController::whoopsIcon_);
}

void TNSurveyListViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  // The wall lists the surveys itself: hand over to the questionnaire.
  auto flow = parentViewController();
  auto wall = flow ? flow->parentViewController() : nullptr;
  if (wall && wall->isKindOf<TNOffersViewController>()) {
    if (auto indicator = activityIndicator()) indicator->stopAnimating();
    if (auto questions = delegate()) questions->showQuestions();
    return;
  }
}

}  // namespace tavrin
