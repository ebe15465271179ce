#include "TavrinMedia/offerwall/TNOffersViewController.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/common/JSONReader.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "TavrinMedia/model/TNSort.h"
#include "TavrinMedia/model/TNSurvey.h"

namespace tavrin {

namespace {

constexpr const char* kNibName = "TNOffersViewController";

// The leading number of a text, 0 when there is none (as the service's
// counts may come as "12", "12.5" or junk).
double leadingDouble(const std::optional<std::string>& text) {
  if (!text) return 0;
  return std::strtod(text->c_str(), nullptr);
}

}  // namespace

TNOffersViewController::TNOffersViewController() : kit::ViewController(kNibName, &kit::Bundle::bundleForClass()) {}

// The activation observer is registered for this wall as owner, so the
// center drops it as the wall goes.
TNOffersViewController::~TNOffersViewController() = default;

void TNOffersViewController::registerClass(kit::ClassRegistry& registry) {
  // Made by its factories; the registry's factory lets a nib check make an owner.
  registry
      .registerClass<TNOffersViewController>("TNOffersViewController", "ViewController",
                                             [] { return std::make_shared<TNOffersViewController>(); })
      .weakOutlet("headerView", &TNOffersViewController::headerView_)
      .strongOutlet("headerTitle", &TNOffersViewController::headerTitle_)
      .strongOutlet("btnFilter", &TNOffersViewController::btnFilter_)
      .strongOutlet("btnSupport", &TNOffersViewController::btnSupport_)
      .weakOutlet("closeBtn", &TNOffersViewController::closeBtn_)
      .weakOutlet("collectionView", &TNOffersViewController::collectionView_)
      .strongOutlet("activityIndicator", &TNOffersViewController::activityIndicator_)
      .strongOutlet("noOffersLabel", &TNOffersViewController::noOffersLabel_)
      .action("onClosePressed:", &TNOffersViewController::onClosePressed)
      .action("onTavrinLogoPressed:", &TNOffersViewController::onTavrinLogoPressed)
      .action("onSupportPressed:", &TNOffersViewController::onSupportPressed)
      .action("onFilterPressed:", &TNOffersViewController::onFilterPressed)
      .action("headerTapped:", &TNOffersViewController::headerTapped);
}

std::shared_ptr<TNOffersViewController> TNOffersViewController::newOffersWallForPublisherId(
    std::string pubId, std::string adwallId, std::string subId1,
    std::weak_ptr<TNOffersViewControllerDelegate> delegate) {
  auto& api = TavrinRestAPI::sharedInstance();
  api.setPubId(pubId);
  api.setAdwallId(adwallId);
  api.setSubId1(subId1);
  auto wall = std::make_shared<TNOffersViewController>();
  wall->delegate_ = std::move(delegate);
  wall->publishID_ = std::move(pubId);
  wall->subID_ = std::move(subId1);
  wall->adwallID_ = std::move(adwallId);
  return wall;
}

std::shared_ptr<TNOffersViewController> TNOffersViewController::unityOffersWallForPublisherId(
    std::string pubId, std::string adwallId, std::string subId1,
    std::weak_ptr<TNOffersViewControllerDelegate> delegate) {
  TavrinRestAPI::sharedInstance().setIsUnity(true);
  return newOffersWallForPublisherId(std::move(pubId), std::move(adwallId), std::move(subId1), std::move(delegate));
}

void TNOffersViewController::setGender(long gender) {
  std::optional<std::string> value;
  if (gender == 0) value = "m";
  if (gender == 1) value = "f";
  TavrinRestAPI::sharedInstance().setGender(std::move(value));
}

void TNOffersViewController::setAgeRange(long ageRange) {
  std::optional<std::string> value;
  if (ageRange >= 0 && ageRange <= 4) value = std::to_string(ageRange + 1);
  TavrinRestAPI::sharedInstance().setAgeRange(std::move(value));
}

void TNOffersViewController::setUGender(std::optional<std::string> gender) {
  TavrinRestAPI::sharedInstance().setGender(std::move(gender));
}
void TNOffersViewController::setUAgeRange(std::optional<std::string> ageRange) {
  TavrinRestAPI::sharedInstance().setAgeRange(std::move(ageRange));
}
void TNOffersViewController::setSubid2(std::optional<std::string> subId) {
  TavrinRestAPI::sharedInstance().setSubId2(std::move(subId));
}
void TNOffersViewController::setSubid3(std::optional<std::string> subId) {
  TavrinRestAPI::sharedInstance().setSubId3(std::move(subId));
}
void TNOffersViewController::setSubid4(std::optional<std::string> subId) {
  TavrinRestAPI::sharedInstance().setSubId4(std::move(subId));
}

std::weak_ptr<TNOffersViewController> TNOffersViewController::weakSelf() {
  return sharedAs<TNOffersViewController>();
}

// --- screen ---------------------------------------------------------------------

void TNOffersViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  auto weak = weakSelf();
  kit::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weak.lock()), kit::ApplicationDidBecomeActiveNotification, nullptr,
      [weak](const kit::Notification& notification) {
        if (auto self = weak.lock()) self->appplicationBecomeActive(notification);
      });
  if (auto list = collectionView()) {
    // Only the cells whose nibs ship are registered; the video cells come later.
    const auto& bundle = kit::Bundle::bundleForClass();
    for (const auto& name : {TNOfferUICollectionViewCell::identifier(), TNSeperateCellCollectionViewCell::identifier(),
                             TNSurveyCollectionViewCell::identifier()}) {
      if (bundle.pathForResource(name, "json", "nibs")) list->registerNib(kit::Nib::nibWithNibName(name, bundle), name);
    }
  }
  offersList_.clear();
  if (headerTitle_) headerTitle_->setText("");
  // The profile is no list: a refresh before its reply leaves it wanted, and
  // the requests it asks for are guarded by the pending flags of the day.
  TavrinRestAPI::sharedInstance().fetchProfile(
      [weak](std::shared_ptr<TNProfile> profile) {
        auto self = weak.lock();
        if (!self) return;
        if (profile) {
          self->profile_ = profile;
          if (self->headerTitle_) self->headerTitle_->setText("Earn " + profile->currencyName().value_or(""));
          self->profileSurveysToggle_ = profile->isProfileSurveys();
          self->reloadColorCustomization();
        }
        if (!self->profileSurveysToggle_) self->shouldShowMakeProfileCard_ = false;
        self->loadMoreOffers();
        self->getSurveys();
        self->reloadList();
      },
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->reloadList();
        self->stopActivity();
        kit::log("Currency count request failed");
      });
  if (auto header = headerView()) {
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(weak.lock(), [weak](kit::Object* sender) {
      if (auto self = weak.lock()) self->headerTapped(sender);
    });
    header->addGestureRecognizer(tap);
  }
}

void TNOffersViewController::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  reloadList();
}

void TNOffersViewController::viewWillTransitionToSize(kit::Size size) {
  kit::ViewController::viewWillTransitionToSize(size);
  if (auto list = collectionView())
    if (auto& layout = list->collectionViewLayout()) layout->invalidateLayout();
}

void TNOffersViewController::reloadList() {
  if (auto list = collectionView()) list->reloadData();
}

// --- requests -------------------------------------------------------------------

void TNOffersViewController::getSurveys() {
  if (loadingSurveys_) return;
  loadingSurveys_ = true;
  startActivity();
  auto& api = TavrinRestAPI::sharedInstance();
  api.setProductId(std::string(kWallProductId));
  auto weak = weakSelf();
  auto generation = generation_;
  auto current = [weak, generation]() -> std::shared_ptr<TNOffersViewController> {
    auto self = weak.lock();
    if (self && generation != self->generation_) return nullptr;
    return self;
  };
  api.getSurveys(
      [current](std::optional<TavrinRestAPI::SurveyList> surveys) {
        auto self = current();
        if (!self) return;
        if (surveys && !surveys->empty()) {
          std::vector<std::shared_ptr<TNSurvey>> kept(surveys->begin(),
                                                      surveys->begin() + std::min<size_t>(2, surveys->size()));
          self->surveyList_ = std::move(kept);
        } else {
          self->surveyList_.reset();
        }
        self->shouldShowMakeProfileCard_ = false;
        self->loadMoreOffers();
        self->loadingSurveys_ = false;
        self->reloadList();
        if (!self->loadingOffers_) self->stopActivity();
      },
      [current] {
        auto self = current();
        if (!self) return;
        self->surveysEndedWithoutList();
        self->loadMoreOffers();
        if (!self->loadingOffers_) self->stopActivity();
        self->reloadList();
      },
      [current] {
        auto self = current();
        if (!self) return;
        self->surveysEndedWithoutList();
        self->reloadList();
        if (!self->loadingOffers_) self->stopActivity();
        kit::log("surveys request failed");
        self->showFailureAlert();
      });
}

void TNOffersViewController::surveysEndedWithoutList() {
  loadingSurveys_ = false;
  surveyList_.reset();
  shouldShowMakeProfileCard_ = true;
}

void TNOffersViewController::loadMoreOffers() {
  if (loadingOffers_) return;
  loadingOffers_ = true;
  startActivity();
  std::optional<std::string> category;
  bool featured = false;
  if (categoryParam_) {
    const auto& name = categoryParam_->categoryName();
    if (name == "All Categories") {
    } else if (name == "Featured") {
      featured = true;
    } else {
      category = categoryParam_->categoryId();
    }
  }
  std::optional<std::string> sort;
  if (sortParam_) sort = sortParam_->value();
  auto weak = weakSelf();
  auto generation = generation_;
  TavrinRestAPI::sharedInstance().fetchOffers(
      offset_, sort, category, featured,
      [weak, generation](TavrinRestAPI::OfferList offers, bool morePages, unsigned long entryCount,
                         nlohmann::json specialOffer) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        if (specialOffer.is_object()) {
          if (auto it = specialOffer.find(keySpecialOfferPresent); it != specialOffer.end())
            self->isSpecialOfferAvailable_ = self->isSpecialOfferAvailable_ || flagValue(*it);
          if (auto it = specialOffer.find(keySpecialOfferCurrencyCount); it != specialOffer.end())
            self->specialOfferCurrencyCount_ = integerValue(*it);
        }
        self->offset_ += entryCount;
        self->moreOffersAvailable_ = morePages;
        // Video offers wait for their cells; the offset still counts them.
        for (auto& offer : offers)
          if (offer && !dynamic_cast<const TNRewardedVideoOffer*>(offer.get())) self->offersList_.push_back(offer);
        if (!self->loadingSurveys_) {
          self->reloadList();
          self->stopActivity();
        }
        self->loadingOffers_ = false;
        self->reloadColorCustomization();
      },
      [weak, generation] {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        kit::log("offers request failed");
        self->loadingOffers_ = false;
        if (!self->loadingSurveys_) self->stopActivity();
        self->reloadList();
        self->showFailureAlert();
      });
}

void TNOffersViewController::refreshSurveysAndOffers() {
  // A new generation: replies still under way for the old lists are dropped,
  // and this reset's own requests go out whatever was pending.
  ++generation_;
  loadingSurveys_ = false;
  loadingOffers_ = false;
  startActivity();
  surveyList_ = std::vector<std::shared_ptr<TNSurvey>>{};
  offersList_.clear();
  reloadList();
  getSurveys();
  offset_ = 0;
  loadMoreOffers();
}

// --- look -----------------------------------------------------------------------

void TNOffersViewController::reloadColorCustomization() {
  if (!profile_ || !profile_->colorCustomization()) return;
  const auto& colors = *profile_->colorCustomization();
  if (auto header = headerView()) header->setBackgroundColor(colors.headerBGColor());
  if (headerTitle_ && colors.headerTextColor()) headerTitle_->setTextColor(*colors.headerTextColor());
  if (btnFilter_) btnFilter_->setTintColor(colors.headermenuIconColorStatic());
  if (auto close = closeBtn()) close->setTintColor(colors.headermenuIconColorStatic());
  if (btnSupport_) btnSupport_->setTintColor(colors.headermenuIconColorStatic());
  const auto& bgURL = colors.owBgUrl();
  if (bgURL && !bgURL->empty()) {
    if (auto list = collectionView()) {
      auto background = std::make_shared<kit::ImageView>();
      background->setFrame(view()->frame());
      setImageWithURL(background, *bgURL);
      list->setBackgroundView(background);
    }
  } else {
    view()->setBackgroundColor(colors.owBGColor());
  }
}

void TNOffersViewController::startActivity() {
  if (!activityIndicator_ || activityIndicator_->isAnimating()) return;
  view()->setUserInteractionEnabled(false);
  activityIndicator_->startAnimating();
}

void TNOffersViewController::stopActivity() {
  if (!activityIndicator_ || !activityIndicator_->isAnimating()) return;
  activityIndicator_->stopAnimating();
  view()->setUserInteractionEnabled(true);
}

void TNOffersViewController::showFailureAlert() {
  auto alert = kit::AlertController::alertControllerWithTitle("No Connection",
                                                              " Please check your internet and try again.",
                                                              kit::AlertStyle::Alert);
  alert->addAction(std::make_shared<kit::AlertAction>("Ok", kit::AlertActionStyle::Default, nullptr));
  present(alert, true, nullptr);
}

// --- actions --------------------------------------------------------------------

void TNOffersViewController::onClosePressed(kit::Object*) {
  if (auto host = delegate()) host->onCloseOffersVCPressed();
}

void TNOffersViewController::onTavrinLogoPressed(kit::Object*) {
  kit::Application::shared().openURL(publishersPage());
}

// The panels come later; the nib and the recognizer already connect here.
void TNOffersViewController::onSupportPressed(kit::Object*) {}
void TNOffersViewController::onFilterPressed(kit::Object*) {}
void TNOffersViewController::headerTapped(kit::Object*) {}

// Market research inside the wall comes later.
void TNOffersViewController::onAdditonalCreditsPressed(const std::optional<std::string>&) {}

void TNOffersViewController::onCreditsPressed(const std::optional<std::string>& clickURL) {
  if (clickURL) kit::Application::shared().openURL(*clickURL);
}

void TNOffersViewController::appplicationBecomeActive(const kit::Notification&) {
  auto own = viewIfLoaded();
  auto window = own ? own->window() : nullptr;
  auto root = window ? window->rootViewController() : nullptr;
  if (root && root->presentedViewController().get() == this) refreshSurveysAndOffers();
}

// --- collection view --------------------------------------------------------------

long TNOffersViewController::numberOfItemsInSection(kit::CollectionView&, long) {
  if (surveyList_) {
    if (noOffersLabel_) noOffersLabel_->setHidden(true);
    if ((offersList_.empty() || surveyList_->empty()) && !loadingOffers_ && !loadingSurveys_)
      reloadColorCustomization();
  }
  long offers = long(offersList_.size());
  return showsCard() ? offers + 1 : surveyCount() + offers;
}

std::shared_ptr<kit::CollectionViewCell> TNOffersViewController::addMarketingSurveyCell(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(TNSurveyCollectionViewCell::identifier(), indexPath);
  auto surveyCell = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell);
  if (!surveyCell) return cell;
  long row = indexPath.item;
  if (surveyCount() >= row + 1) {
    const auto& survey = (*surveyList_)[size_t(row)];
    surveyCell->setHidden(false);
    if (auto label = surveyCell->nameLabel()) label->setText(survey->name().value_or(""));
    if (auto label = surveyCell->minutesLabel()) label->setText(survey->minutes().value_or("") + " minutes survey");
    if (auto button = surveyCell->creditsBtn())
      button->setTitle(Utility::formatCredits(leadingDouble(survey->currencyCount())), kit::ControlState::Normal);
    surveyCell->setClickURL(survey->clickURL());
    surveyCell->setDelegate(sharedAs<TNOffersViewController>());
  } else {
    surveyCell->setHidden(true);
  }
  return cell;
}

std::shared_ptr<kit::CollectionViewCell> TNOffersViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto self = sharedAs<TNOffersViewController>();
  long row = indexPath.item;
  long surveys = surveyCount();
  if (row == 0 && showsCard()) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(TNSeperateCellCollectionViewCell::identifier(),
                                                                      indexPath);
    if (auto card = std::dynamic_pointer_cast<TNSeperateCellCollectionViewCell>(cell)) {
      card->setDelegate(self);
      if (card->creditsBtn())
        card->creditsBtn()->setTitle(isSpecialOfferAvailable_
                                         ? "Earn +" + std::to_string(specialOfferCurrencyCount_)
                                         : std::string("Create a Survey Profile"),
                                     kit::ControlState::Normal);
      card->adjustSize();
      card->setCustomizationForProfile(profile_.get());
    }
    return cell;
  }
  if ((row == 0 && surveys > 0) || (row == 1 && surveys == 2)) {
    auto cell = addMarketingSurveyCell(collectionView, indexPath);
    if (auto surveyCell = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell))
      surveyCell->setCustomizationForProfile(profile_.get());
    return cell;
  }
  long index = showsCard() ? row - 1 : (surveys > 0 ? row - surveys : row);
  if (index == long(offersList_.size()) - 1 && moreOffersAvailable_) loadMoreOffers();
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(TNOfferUICollectionViewCell::identifier(),
                                                                    indexPath);
  auto offerCell = std::dynamic_pointer_cast<TNOfferUICollectionViewCell>(cell);
  if (!offerCell || index < 0 || index >= long(offersList_.size())) return cell;
  const auto& offer = offersList_[size_t(index)];
  if (auto label = offerCell->nameLabel()) label->setText(offer->offerName().value_or(""));
  if (auto label = offerCell->descriptionLabel()) label->setText(offer->offerDescription().value_or(""));
  if (auto button = offerCell->creditsBtn())
    button->setTitle(Utility::formatCredits(leadingDouble(offer->currencyCount())), kit::ControlState::Normal);
  if (auto image = offerCell->thumbImage())
    setImageWithURL(image, offer->imageURL() ? kit::URL::parse(*offer->imageURL()) : std::nullopt);
  offerCell->setOffer(offer);
  offerCell->setDelegate(self);
  offerCell->setCustomizationForProfile(profile_.get());
  return cell;
}

kit::Size TNOffersViewController::sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&,
                                                         const kit::IndexPath&) {
  double width = view()->bounds().size.width;
  if (width > 600) return {width * 0.5, 150};
  return {width, 140};
}

kit::EdgeInsets TNOffersViewController::insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                               long) {
  return {5, 0, 0, 0};
}

double TNOffersViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                   long) {
  return 0;
}

double TNOffersViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                        kit::CollectionViewLayout&, long) {
  return 0;
}

}  // namespace tavrin
