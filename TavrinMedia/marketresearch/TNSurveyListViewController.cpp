/*
 * Loads the user's paid surveys and lists them, or passes the user on to the questionnaire.
 * viewDidLoad registers the cell nib and then either hands over, when the flow sits inside the
 * offer wall, or calls getSurveys, which retryPressed runs again. A successful reply fills
 * surveyList_, which the collection view methods read for the row count and the cells. A tap on a
 * cell's credits button arrives at onCreditsPressed, which opens the survey's address.
 */
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/URL.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/marketresearch/SurveyCellFill.h"
#include "TavrinMedia/model/TNSurvey.h"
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
      .weakOutlet("whoopsIcon", &TNSurveyListViewController::whoopsIcon_)
      .action("retryPressed:", &TNSurveyListViewController::retryPressed)
      .action("onTavrinLogoPressed:", &TNSurveyListViewController::onTavrinLogoPressed);
}

void TNSurveyListViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  if (auto list = collectionView()) {
    const auto& bundle = kit::Bundle::bundleForClass();
    // Uses the identifier that cellForItemAtIndexPath dequeues with, and comes before getSurveys,
    // whose reply reloads the list and so asks for cells.
    list->registerNib(kit::Nib::nibWithNibName(TNSurveyCollectionViewCell::identifier(), bundle),
                      TNSurveyCollectionViewCell::identifier());
  }
  // The wall lists the surveys itself: hand over to the questionnaire.
  auto flow = parentViewController();
  // Two levels up: this screen's parent is the flow, and the flow's parent may be the wall. With
  // either one absent the result is null and the screen fetches for itself.
  auto wall = flow ? flow->parentViewController() : nullptr;
  if (wall && wall->isKindOf<TNOffersViewController>()) {
    // This path never reaches getSurveys, whose callbacks stop the indicator, so one already
    // spinning has to be stopped here.
    if (auto indicator = activityIndicator()) indicator->stopAnimating();
    if (auto questions = delegate()) questions->showQuestions();
    return;
  }
  getSurveys();
}

// Item sizes are derived from the view's width, so the old layout is dropped when the size
// changes; crossing 600 points switches between one and two columns.
void TNSurveyListViewController::viewWillTransitionToSize(kit::Size size) {
  TNProfileBaseViewController::viewWillTransitionToSize(size);
  if (auto list = collectionView())
    if (auto& layout = list->collectionViewLayout()) layout->invalidateLayout();
}

// Puts the screen into its waiting look, then sends the request; each of the three callbacks stops
// the indicator again. Retry is hidden meanwhile, so it cannot be tapped to start a second
// request.
void TNSurveyListViewController::getSurveys() {
  if (auto indicator = activityIndicator()) indicator->startAnimating();
  if (auto button = retryBtn()) button->setHidden(true);
  if (auto label = errorLabel()) label->setHidden(true);
  if (auto icon = whoopsIcon()) icon->setHidden(true);
  if (auto label = noSurveysLabel()) label->setHidden(true);

  auto& api = TavrinRestAPI::sharedInstance();
  // The product id is state on the shared client, so it is set before each request rather than
  // once.
  api.setProductId(std::string(kMrProductId));
  // Strong captures: the screen lives until its reply has been handled.
  auto self = sharedAs<TNSurveyListViewController>();
  api.getSurveys(
      [self](std::optional<TavrinRestAPI::SurveyList> surveys) {
        if (auto indicator = self->activityIndicator()) indicator->stopAnimating();
        // A success without a list is stored as an empty one, so the empty() test below can
        // dereference surveyList_. The assignment must come before reloadData, which makes the
        // collection view read the list again.
        self->surveyList_ = surveys ? std::move(*surveys) : TavrinRestAPI::SurveyList{};
        if (auto list = self->collectionView()) list->reloadData();
        if (self->surveyList_->empty())
          if (auto label = self->noSurveysLabel()) label->setHidden(false);
      },
      [self] {
        // No profile yet: the flow is asked for the questionnaire, as inside the offer wall, and
        // neither the failure views nor noSurveysLabel are shown.
        if (auto indicator = self->activityIndicator()) indicator->stopAnimating();
        if (auto questions = self->delegate()) questions->showQuestions();
      },
      [self] {
        // A failure leaves surveyList_ and its rows alone and shows the three views that the next
        // getSurveys hides.
        if (auto indicator = self->activityIndicator()) indicator->stopAnimating();
        if (auto button = self->retryBtn()) button->setHidden(false);
        if (auto label = self->errorLabel()) label->setHidden(false);
        if (auto icon = self->whoopsIcon()) icon->setHidden(false);
      });
}

void TNSurveyListViewController::retryPressed(kit::Object* /*sender*/) { getSurveys(); }

void TNSurveyListViewController::onTavrinLogoPressed(kit::Object* /*sender*/) {
  kit::Application::shared().openURL(publishersPage());
}

void TNSurveyListViewController::onCreditsPressed(const std::optional<std::string>& clickURL) {
  if (!clickURL) return;
  // What is opened is the parsed URL's own text, not the string that came in.
  if (auto url = kit::URL::parse(*clickURL)) kit::Application::shared().openURL(url->absoluteString());
}

long TNSurveyListViewController::numberOfItemsInSection(kit::CollectionView&, long) {
  return surveyList_ ? long(surveyList_->size()) : 0;
}

std::shared_ptr<kit::CollectionViewCell> TNSurveyListViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(TNSurveyCollectionViewCell::identifier(), indexPath);
  auto surveyCell = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell);
  const long row = indexPath.item;
  // A row outside the current list, or a cell of another class, is still returned, only unfilled.
  if (surveyCell && surveyList_ && row >= 0 && row < long(surveyList_->size()))
    fillSurveyCell(*surveyCell, *(*surveyList_)[size_t(row)], sharedAs<TNSurveyListViewController>());
  return cell;
}

kit::Size TNSurveyListViewController::sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&,
                                                             const kit::IndexPath&) {
  const double width = view()->bounds().size.width;
  // A width of 768 gives 384 by 150, two to a row; exactly 600 is not wider and gives 600 by 120.
  if (width > 600.0) return {width * 0.5, 150.0};
  return {width, 120.0};
}

kit::EdgeInsets TNSurveyListViewController::insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                   long) {
  return {5.0, 0, 0, 0};
}

double TNSurveyListViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&,
                                                                       kit::CollectionViewLayout&, long) {
  return 0;
}

// Must stay 0: two half-width items already take the full width (384 + 384 = 768), so a gap would
// leave no room for the second.
double TNSurveyListViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                            kit::CollectionViewLayout&, long) {
  return 0;
}

}  // namespace tavrin
