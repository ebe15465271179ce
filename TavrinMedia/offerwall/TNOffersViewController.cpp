#include "TavrinMedia/offerwall/TNOffersViewController.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/system/Device.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Nib.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/common/JSONReader.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/common/ViewControllerUtility.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "TavrinMedia/model/TNSort.h"
#include "TavrinMedia/model/TNSurvey.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"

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

// Every way to a wall passes here, before its nib loads: the framework's
// classes need no call of the host's.
TNOffersViewController::TNOffersViewController() : kit::ViewController(kNibName, &kit::Bundle::bundleForClass()) {
  registerFrameworkClasses();
}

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
  isSupportViewOpen_ = false;
  isFiltersViewOpen_ = false;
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
  // A popover would point at a button that moved; panels follow their constraints.
  if (filterVC_ && filterVC_->loadedInPopover()) {
    filterVC_->setLoadedInPopover(false);
    if (presentedViewController() == filterVC_) dismiss(true, nullptr);
  }
  if (supportVC_ && supportVC_->loadedInPopover()) {
    supportVC_->setLoadedInPopover(false);
    if (presentedViewController() == supportVC_) dismiss(true, nullptr);
  }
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
  startActivity();
  surveyList_ = std::vector<std::shared_ptr<TNSurvey>>{};
  resetAndReload();
}

void TNOffersViewController::resetAndReload() {
  // A new generation: replies still under way for the old lists are dropped,
  // and this reset's own requests go out whatever was pending.
  ++generation_;
  loadingSurveys_ = false;
  loadingOffers_ = false;
  offersList_.clear();
  if (surveyList_) surveyList_->clear();
  offset_ = 0;
  reloadList();
  getSurveys();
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
  presentOneButtonAlert(*this, "No Connection", " Please check your internet and try again.", "Ok");
}

// --- actions --------------------------------------------------------------------

void TNOffersViewController::onClosePressed(kit::Object*) {
  if (auto host = delegate()) host->onCloseOffersVCPressed();
}

void TNOffersViewController::onTavrinLogoPressed(kit::Object*) {
  kit::Application::shared().openURL(publishersPage());
}

// --- panels ---------------------------------------------------------------------

namespace {

constexpr double kSupportTop = 80;
constexpr double kPopoverWidth = 360;
constexpr double kPopoverHeightShare = 0.65;

}  // namespace

bool TNOffersViewController::isPad() {
  return kit::Device::current().userInterfaceIdiom() == kit::UserInterfaceIdiom::Pad;
}

double TNOffersViewController::listWidth() const {
  auto list = collectionView();
  return list ? list->bounds().size.width : 0;
}

double TNOffersViewController::listHeight() const {
  auto list = collectionView();
  return list ? list->bounds().size.height : 0;
}

void TNOffersViewController::onSupportPressed(kit::Object* sender) {
  if (isFiltersViewOpen_) {
    closeFiltersView();
    return;
  }
  if (!isSupportViewOpen_) {
    supportVC_ = std::make_shared<TNSupportViewController>("TNSupportViewController", &kit::Bundle::bundleForClass());
    supportVC_->setProfile(profile_);
  }
  if (isPad()) {
    std::weak_ptr<TNSupportViewController> screen = supportVC_;
    showInPopover(supportVC_, sender, btnSupport_, [screen] {
      if (auto shown = screen.lock()) shown->setLoadedInPopover(true);
    });
    return;
  }
  if (isSupportViewOpen_) {
    closeSupportView();
    return;
  }
  openSupportPanel();
}

void TNOffersViewController::onFilterPressed(kit::Object* sender) {
  if (isSupportViewOpen_) {
    closeSupportView();
    return;
  }
  if (!isFiltersViewOpen_) {
    filterVC_ = std::make_shared<TNFiltersViewController>("TNFiltersViewController", &kit::Bundle::bundleForClass());
    filterVC_->setDelegate(sharedAs<TNOffersViewController>());
    filterVC_->setCategoryParam(categoryParam_);
    filterVC_->setSortParam(sortParam_);
    filterVC_->setProfile(profile_);
  }
  if (isPad()) {
    std::weak_ptr<TNFiltersViewController> screen = filterVC_;
    showInPopover(filterVC_, sender, btnFilter_, [screen] {
      if (auto shown = screen.lock()) shown->setLoadedInPopover(true);
    });
    return;
  }
  if (isFiltersViewOpen_) {
    closeFiltersView();
    return;
  }
  openFiltersPanel();
}

void TNOffersViewController::showInPopover(const std::shared_ptr<kit::ViewController>& screen, kit::Object* sender,
                                           const std::shared_ptr<kit::Button>& fallback,
                                           std::function<void()> presented) {
  auto own = view();
  screen->setModalPresentationStyle(kit::ModalPresentationStyle::Popover);
  if (auto popover = screen->popoverPresentationController()) {
    popover->setPermittedArrowDirections(kit::PopoverArrowDirection::Up);
    popover->setSourceView(own);
    // The header's buttons: the pressed one's frame, in the wall's coordinates.
    const auto* button = dynamic_cast<const kit::View*>(sender);
    if (!button) button = fallback.get();
    if (button) popover->setSourceRect(own->convertRectFromView(button->frame(), headerView().get()));
    popover->setDelegate(sharedAs<TNOffersViewController>());
  }
  screen->setPreferredContentSize({kPopoverWidth, kPopoverHeightShare * own->frame().size.height});
  present(screen, true, std::move(presented));
}

void TNOffersViewController::openSupportPanel() {
  auto own = view();
  auto panel = supportVC_->view();
  lastHeaderTitle_ = headerTitle_ ? headerTitle_->text() : std::string();
  if (headerTitle_) headerTitle_->setText("Support");
  panel->setTranslatesAutoresizingMaskIntoConstraints(false);
  own->addSubview(panel);
  if (auto header = headerView()) own->bringSubviewToFront(header);
  auto vertical = kit::LayoutConstraint::constraintsWithVisualFormat("V:|-80-[supportVC]-0-|", {{"supportVC", panel}});
  auto width = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Width,
                                                         kit::LayoutRelation::Equal, own, kit::LayoutAttribute::Width,
                                                         1, 0);
  supportViewLeftMargin_ = kit::LayoutConstraint::constraintWithItem(
      panel, kit::LayoutAttribute::Leading, kit::LayoutRelation::Equal, own, kit::LayoutAttribute::Leading, 1,
      listWidth());
  width->setActive(true);
  supportViewLeftMargin_->setActive(true);
  kit::LayoutConstraint::activateConstraints(vertical);
  addChildViewController(supportVC_);
  supportVC_->didMoveToParentViewController(this);
  own->layoutIfNeeded();  // just right of the visible area
  supportViewLeftMargin_->setConstant(0);
  std::weak_ptr<kit::View> weakView = own;
  kit::View::animate(0.5, 0, 1.0, 0.5, kit::AnimationOptions::None,
                     [weakView] {
                       if (auto shown = weakView.lock()) shown->layoutIfNeeded();
                     },
                     nullptr);
  if (auto close = closeBtn()) close->setHidden(true);
  isSupportViewOpen_ = true;
}

void TNOffersViewController::openFiltersPanel() {
  auto own = view();
  auto panel = filterVC_->view();
  lastHeaderTitle_ = headerTitle_ ? headerTitle_->text() : std::string();
  if (headerTitle_) headerTitle_->setText("Sort/Filter Offers");
  auto blur = std::make_shared<kit::VisualEffectView>(kit::BlurEffect{kit::BlurEffectStyle::ExtraLight});
  panel->setTranslatesAutoresizingMaskIntoConstraints(false);
  blur->setTranslatesAutoresizingMaskIntoConstraints(false);
  panel->addSubview(blur);
  panel->sendSubviewToBack(blur);
  own->addSubview(panel);
  if (auto header = headerView()) own->bringSubviewToFront(header);
  const kit::LayoutConstraint::ViewMap views{{"filterVC", panel}, {"blurredView", blur}};
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[blurredView]-0-|", views));
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("V:|-0-[blurredView]-0-|", views));
  auto horizontal = kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[filterVC]-0-|", views);
  auto height = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Height,
                                                          kit::LayoutRelation::Equal, own,
                                                          kit::LayoutAttribute::Height, 1, 0);
  filtersViewBottomMargin_ = kit::LayoutConstraint::constraintWithItem(
      panel, kit::LayoutAttribute::Bottom, kit::LayoutRelation::Equal, own, kit::LayoutAttribute::Bottom, 1,
      -listHeight());
  height->setActive(true);
  filtersViewBottomMargin_->setActive(true);
  kit::LayoutConstraint::activateConstraints(horizontal);
  addChildViewController(filterVC_);
  filterVC_->didMoveToParentViewController(this);
  own->layoutIfNeeded();  // above its place by the list's height
  filtersViewBottomMargin_->setConstant(0);
  std::weak_ptr<kit::View> weakView = own;
  kit::View::animate(1.0, 0, 0.55, 0.1, kit::AnimationOptions::None,
                     [weakView] {
                       if (auto shown = weakView.lock()) shown->layoutIfNeeded();
                     },
                     nullptr);
  if (auto close = closeBtn()) close->setHidden(true);
  isFiltersViewOpen_ = true;
}

namespace {

// Slides a panel out, then takes the controller it closes (not a newer one
// opened meanwhile) off the wall.
void slideOut(const std::shared_ptr<kit::View>& wallView, std::shared_ptr<kit::ViewController> panel) {
  std::weak_ptr<kit::View> weakView = wallView;
  kit::View::animate(0.5, 0, 1.0, 0.5, kit::AnimationOptions::None,
                     [weakView] {
                       if (auto shown = weakView.lock()) shown->layoutIfNeeded();
                     },
                     [panel](bool) {
                       if (!panel) return;
                       panel->willMoveToParentViewController(nullptr);
                       if (auto shown = panel->viewIfLoaded()) shown->removeFromSuperview();
                       panel->removeFromParentViewController();
                     });
}

}  // namespace

void TNOffersViewController::closeSupportView() {
  if (supportViewLeftMargin_) supportViewLeftMargin_->setConstant(listWidth());
  slideOut(view(), supportVC_);
  if (auto close = closeBtn()) close->setHidden(false);
  isSupportViewOpen_ = false;
  if (headerTitle_) headerTitle_->setText(lastHeaderTitle_.value_or(""));
}

void TNOffersViewController::closeFiltersView() {
  if (filtersViewBottomMargin_) filtersViewBottomMargin_->setConstant(-listHeight());
  slideOut(view(), filterVC_);
  if (auto close = closeBtn()) close->setHidden(false);
  isFiltersViewOpen_ = false;
  if (headerTitle_) headerTitle_->setText(lastHeaderTitle_.value_or(""));
}

void TNOffersViewController::headerTapped(kit::Object*) {
  if (isFiltersViewOpen_) closeFiltersView();
  if (isSupportViewOpen_) closeSupportView();
}

void TNOffersViewController::onSaveFiltersPressed(std::shared_ptr<TNCategory> category, std::shared_ptr<TNSort> sort) {
  categoryParam_ = std::move(category);
  sortParam_ = std::move(sort);
  // A reset like a refresh: a page of the old filter must not fill the new list.
  resetAndReload();
  if (auto close = closeBtn()) close->setHidden(false);
  if (isPad()) {
    if (filterVC_) {
      std::weak_ptr<TNFiltersViewController> screen = filterVC_;
      filterVC_->dismiss(true, [screen] {
        if (auto shown = screen.lock()) shown->setLoadedInPopover(false);
      });
    }
  } else {
    closeFiltersView();
  }
}

void TNOffersViewController::popoverPresentationControllerDidDismissPopover(kit::PopoverPresentationController&) {
  if (filterVC_) filterVC_->setLoadedInPopover(false);
  if (supportVC_) supportVC_->setLoadedInPopover(false);
}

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
