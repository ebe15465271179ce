/*
 * Runs the offer wall screen: it requests the publisher's profile, surveys and offers, lays them
 * out as one collection view section, and reacts to taps, filters, rewarded videos and the app
 * becoming active. A factory puts the ids into the shared REST client; viewDidLoad then fetches
 * the profile, and its reply starts the offers and surveys requests, which run side by side. Their
 * replies change offersList_, surveyList_ and the card and special offer state, from which rows()
 * derives the layout that both the item count and the cells use. The two loading flags allow one
 * request of a kind at a time and decide who stops the activity indicator, while generation_
 * separates replies to the present lists from replies to lists since reset. Support and filters
 * open as popovers on a pad and as sliding panels elsewhere; market research is embedded as a
 * child controller.
 */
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
#include "TavrinMedia/marketresearch/SurveyCellFill.h"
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


// "Earn +2500": the sign as every credit amount shows it (a negative count
// keeps its own, so never "+-5"), the digits without grouping.
std::string specialOfferTitle(std::int64_t count) {
  // Just the first character of the formatted text is used, and an empty text counts as not
  // negative. The digits come from the integer itself, so the conversion to double cannot cost
  // precision in what is shown: 2500 gives "Earn +2500" and -5 gives "Earn -5".
  const std::string credits = Utility::formatCredits(double(count));
  const bool negative = !credits.empty() && credits.front() == '-';
  return "Earn " + std::string(negative ? "" : "+") + std::to_string(count);
}

// The support panel's top stays this far below the wall's top, whatever the
// header's height; the nib's header is as high.
constexpr double kSupportTop = 80;

WallPanel::Style supportPanelStyle() {
  return {.title = "Support", .entry = WallPanel::Entry::FromRight, .top = kSupportTop, .opening = {0.5, 1.0, 0.5}};
}

// Unlike the support style this one names no top, so the panel takes the default of
// WallPanel::Style.
WallPanel::Style filtersPanelStyle() {
  return {.title = "Sort/Filter Offers", .entry = WallPanel::Entry::FromAbove, .opening = {1.0, 0.55, 0.1}};
}

}  // namespace

// Every way to a wall passes here, before its nib loads: the framework's
// classes need no call of the host's.
TNOffersViewController::TNOffersViewController()
    : kit::ViewController(kNibName, &kit::Bundle::bundleForClass()),
      supportPanel_(supportPanelStyle()),
      filtersPanel_(filtersPanelStyle()) {
  // Has to tolerate repeated calls: it runs for each wall constructed, including one made by the
  // registry's own factory in registerClass.
  registerFrameworkClasses();
}

// The activation observer is registered for this wall as owner, so the
// center drops it as the wall goes.
TNOffersViewController::~TNOffersViewController() = default;

// The strings are the names by which a nib refers to outlets and actions, so a rename here needs
// the same rename in the nib. Weak outlets are owned by the view hierarchy and have to be locked
// and tested at each use; strong ones stay alive with the wall but are still null until the nib
// has loaded.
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

// The ids go to two places. The shared client uses them for its requests, and as there is one
// client for the process, making a second wall replaces the ids the first one set. The wall's own
// copies serve later, when onAdditonalCreditsPressed starts the market research flow.
std::shared_ptr<TNOffersViewController> TNOffersViewController::newOffersWallForPublisherId(
    std::string pubId, std::string adwallId, std::string subId1,
    std::weak_ptr<TNOffersViewControllerDelegate> delegate) {
  // The client is given the ids before the members take the strings by move; in the opposite order
  // it would receive moved-from strings.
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

// Differs from the plain factory by the flag alone. The flag lives in the shared client and
// newOffersWallForPublisherId does not touch it, so it outlasts this wall.
std::shared_ptr<TNOffersViewController> TNOffersViewController::unityOffersWallForPublisherId(
    std::string pubId, std::string adwallId, std::string subId1,
    std::weak_ptr<TNOffersViewControllerDelegate> delegate) {
  TavrinRestAPI::sharedInstance().setIsUnity(true);
  return newOffersWallForPublisherId(std::move(pubId), std::move(adwallId), std::move(subId1), std::move(delegate));
}

// Maps 0 to "m" and 1 to "f". Another number gives an empty optional, which replaces a gender set
// earlier instead of leaving it in place.
void TNOffersViewController::setGender(long gender) {
  std::optional<std::string> value;
  if (gender == 0) value = "m";
  if (gender == 1) value = "f";
  TavrinRestAPI::sharedInstance().setGender(std::move(value));
}

// Turns a zero-based choice into the one-based text the client takes: 0 becomes "1", 2 becomes
// "3", 4 becomes "5". Numbers outside 0 to 4, such as -1 or 5, replace the stored value with none.
void TNOffersViewController::setAgeRange(long ageRange) {
  std::optional<std::string> value;
  if (ageRange >= 0 && ageRange <= 4) value = std::to_string(ageRange + 1);
  TavrinRestAPI::sharedInstance().setAgeRange(std::move(value));
}

// Passes the text on as it comes, without the mapping or range check of setGender and setAgeRange,
// so the caller must supply the client's own values, for instance "m" or "3". Both pairs write the
// same client fields, and the last call wins.
void TNOffersViewController::setUGender(std::optional<std::string> gender) {
  TavrinRestAPI::sharedInstance().setGender(std::move(gender));
}
void TNOffersViewController::setUAgeRange(std::optional<std::string> ageRange) {
  TavrinRestAPI::sharedInstance().setAgeRange(std::move(ageRange));
}
// Like the gender and age setters, this and the next two write to the shared client, not to a
// wall. A value therefore applies to later requests of whichever wall is open and stays until it
// is replaced.
void TNOffersViewController::setSubid2(std::optional<std::string> subId) {
  TavrinRestAPI::sharedInstance().setSubId2(std::move(subId));
}
void TNOffersViewController::setSubid3(std::optional<std::string> subId) {
  TavrinRestAPI::sharedInstance().setSubId3(std::move(subId));
}
void TNOffersViewController::setSubid4(std::optional<std::string> subId) {
  TavrinRestAPI::sharedInstance().setSubId4(std::move(subId));
}

// --- screen ---------------------------------------------------------------------

void TNOffersViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  // sharedAs needs the wall to be owned by a shared_ptr already, which is why walls are made with
  // make_shared. The weak copy is what the long-lived handlers below capture, so that neither the
  // notification center nor the header's recognizer keeps the wall alive.
  std::weak_ptr<TNOffersViewController> weak = sharedAs<TNOffersViewController>();
  kit::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weak.lock()), kit::ApplicationDidBecomeActiveNotification, nullptr,
      [weak](const kit::Notification& notification) {
        if (auto self = weak.lock()) self->appplicationBecomeActive(notification);
      });
  // The five cell kinds that cellForItemAtIndexPath can dequeue have to be registered before the
  // first reload asks for one. One string serves as both nib name and reuse identifier, so the two
  // must stay equal.
  if (auto list = collectionView()) {
    const auto& bundle = kit::Bundle::bundleForClass();
    for (const auto& name : {TNOfferUICollectionViewCell::identifier(), TNSeperateCellCollectionViewCell::identifier(),
                             TNSurveyCollectionViewCell::identifier(), TNRewardedVideoCollectionViewCell::identifier(),
                             TNRewardedVideoAppCollectionViewCell::identifier()})
      list->registerNib(kit::Nib::nibWithNibName(name, bundle), name);
  }
  offersList_.clear();
  if (headerTitle_) headerTitle_->setText("");
  // The profile is no list: a refresh before its reply leaves it wanted, and
  // the requests it asks for are guarded by the pending flags of the day.
  auto self = sharedAs<TNOffersViewController>();
  // The wall's first requests hang on this reply. A reply without a profile still goes on to
  // offers and surveys, with the default look and an untouched survey toggle. A failed request
  // asks for neither; they then wait for the next refresh or saved filter.
  TavrinRestAPI::sharedInstance().fetchProfile(
      bindReply(self,
                [](TNOffersViewController& wall, std::shared_ptr<TNProfile> profile) {
                  if (profile) {
                    wall.profile_ = profile;
                    if (wall.headerTitle_) wall.headerTitle_->setText("Earn " + profile->currencyName().value_or(""));
                    wall.profileSurveysToggle_ = profile->isProfileSurveys();
                    wall.reloadColorCustomization();
                  }
                  // With profile surveys switched off the card has no purpose, so the flag is
                  // lowered before the reload below lays out the rows.
                  if (!wall.profileSurveysToggle_) wall.shouldShowMakeProfileCard_ = false;
                  // Either call returns at once if its request is already under way, for example
                  // when the app became active and refreshed the wall before this reply came.
                  // Nothing is then requested twice.
                  wall.loadMoreOffers();
                  wall.getSurveys();
                  wall.reloadList();
                }),
      bindReply(self, [](TNOffersViewController& wall) {
        wall.reloadList();
        wall.stopActivity();
        kit::log("Currency count request failed");
      }));
  if (auto header = headerView()) {
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, [weak](kit::Object* sender) {
      if (auto self = weak.lock()) self->headerTapped(sender);
    });
    header->addGestureRecognizer(tap);
  }
}

// Refills the cells on the way back from another screen. That matters for a video offer whose view
// was credited meanwhile, because the kind of its cell is chosen when the cell is filled.
void TNOffersViewController::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  reloadList();
}

void TNOffersViewController::viewWillTransitionToSize(kit::Size size) {
  kit::ViewController::viewWillTransitionToSize(size);
  // The item size is computed from the width of the wall's view, so the sizes laid out for the old
  // width no longer hold.
  if (auto list = collectionView())
    if (auto& layout = list->collectionViewLayout()) layout->invalidateLayout();
  // A popover would point at a button that moved; panels follow their constraints.
  if (filterVC_ && filterVC_->loadedInPopover()) {
    // The flag is lowered whether or not the screen is still up, but dismiss is called just when
    // the screen is the one presented. Otherwise something else shown over the wall could be
    // dismissed in its place.
    filterVC_->setLoadedInPopover(false);
    if (presentedViewController() == filterVC_) dismiss(true, nullptr);
  }
  if (supportVC_ && supportVC_->loadedInPopover()) {
    supportVC_->setLoadedInPopover(false);
    if (presentedViewController() == supportVC_) dismiss(true, nullptr);
  }
}

// Without addedAfter the whole list is reloaded. With it, the caller states how many rows there
// were before it appended offers, and only the new ones are inserted.
void TNOffersViewController::reloadList(std::optional<long> addedAfter) {
  // An unset survey list and an empty one differ here. A refresh sets an empty list and passes
  // this test; surveys that ended without a list leave it unset and skip it.
  // reloadColorCustomization does not call back into reloadList, so the two cannot loop.
  if (surveyList_) {
    if (noOffersLabel_) noOffersLabel_->setHidden(true);
    if ((offersList_.empty() || surveyList_->empty()) && !loadingOffers_ && !loadingSurveys_)
      reloadColorCustomization();
  }
  auto list = collectionView();
  if (!list) return;
  // Only when the list still shows the rows the new ones follow; a reload
  // would lay out and fill the whole list again, at a cost that grows with it.
  if (addedAfter && list->numberOfItemsInSection(0) == *addedAfter) {
    // The offers are in offersList_ by now, so rows() gives the new total. If the list showed 23
    // rows and the total is 43, items 23 to 42 are inserted. A page that added nothing yields no
    // insertions, and the list stays as it is.
    std::vector<kit::IndexPath> added;
    for (long item = *addedAfter; item < rows().count(); ++item) added.push_back(kit::IndexPath::forItem(item, 0));
    list->insertItemsAtIndexPaths(added);
    return;
  }
  list->reloadData();
}

// Derives the layout afresh from the current state, so there is no stored layout to keep in step.
// Translation between item numbers and indexes into surveyList_ or offersList_ belongs here; an
// unset survey list counts as zero surveys.
OfferWallRows TNOffersViewController::rows() const {
  return OfferWallRows({.shouldShowMakeProfileCard = shouldShowMakeProfileCard_,
                        .profileSurveysToggle = profileSurveysToggle_,
                        .surveys = surveyList_ ? long(surveyList_->size()) : 0,
                        .offers = long(offersList_.size())});
}

// --- requests -------------------------------------------------------------------

void TNOffersViewController::getSurveys() {
  // One surveys request at a time. The flag also tells the offers reply that a surveys reply is
  // still to come, which will then do the reload and the stopping of the indicator.
  if (loadingSurveys_) return;
  loadingSurveys_ = true;
  startActivity();
  auto& api = TavrinRestAPI::sharedInstance();
  // Set before each surveys request because the client is shared and keeps whatever product id was
  // given to it last.
  api.setProductId(std::string(kWallProductId));
  auto self = sharedAs<TNOffersViewController>();
  // Names the member that bindReply uses to tell whether a reply still belongs to the lists it was
  // requested for. The profile request passes none, since its result is valid across resets.
  constexpr auto generation = &TNOffersViewController::generation_;
  api.getSurveys(
      bindReply(self, generation,
                [](TNOffersViewController& wall, std::optional<TavrinRestAPI::SurveyList> surveys) {
                  // Keeps the first kMaxSurveyRows surveys, or all of them if there are fewer. The
                  // minimum is also what keeps the iterator range inside the reply. An empty reply
                  // is stored as no list at all, so later code sees one state for "no surveys".
                  if (surveys && !surveys->empty()) {
                    const size_t kept = std::min<size_t>(OfferWallRows::kMaxSurveyRows, surveys->size());
                    wall.surveyList_ = std::vector<std::shared_ptr<TNSurvey>>(surveys->begin(), surveys->begin() + kept);
                  } else {
                    wall.surveyList_.reset();
                  }
                  wall.shouldShowMakeProfileCard_ = false;
                  // If no offers request is pending, this asks for the page at offset_, which is
                  // the next page when the first has already arrived. loadingOffers_ is then set,
                  // so the check at the end leaves the indicator running for the offers reply,
                  // unless that reply came within the call.
                  wall.loadMoreOffers();
                  wall.loadingSurveys_ = false;
                  wall.reloadList();
                  if (!wall.loadingOffers_) wall.stopActivity();
                }),
      bindReply(self, generation,
                [](TNOffersViewController& wall) {
                  // The reply that brings no list, without being a failure: the profile card
                  // appears, offers go on loading and no alert is shown.
                  wall.surveysEndedWithoutList();
                  wall.loadMoreOffers();
                  if (!wall.loadingOffers_) wall.stopActivity();
                  wall.reloadList();
                }),
      bindReply(self, generation, [](TNOffersViewController& wall) {
        // A failed request shows the card too but does not ask for more offers. The list and the
        // indicator are settled before the alert goes up.
        wall.surveysEndedWithoutList();
        wall.reloadList();
        if (!wall.loadingOffers_) wall.stopActivity();
        kit::log("surveys request failed");
        wall.showFailureAlert();
      }));
}

// Shared by both endings without surveys. Raising the flag does not by itself put the card on
// screen: rows() hands it to OfferWallRows together with profileSurveysToggle_.
void TNOffersViewController::surveysEndedWithoutList() {
  loadingSurveys_ = false;
  surveyList_.reset();
  shouldShowMakeProfileCard_ = true;
}

// Requests one page from offset_ with the filter and sorting in force. It is called from several
// places, among them the fill of the last offer cell, so the flag is needed to keep a page from
// being requested and appended twice.
void TNOffersViewController::loadMoreOffers() {
  if (loadingOffers_) return;
  loadingOffers_ = true;
  startActivity();
  std::optional<std::string> category;
  bool featured = false;
  if (categoryParam_) {
    // The two fixed rows of the filters carry no id; a service category of
    // the same name is asked for by its id like any other.
    const auto& name = categoryParam_->categoryName();
    // A missing id marks a fixed row. The fixed all-categories row sends neither category nor
    // featured; the fixed featured row sends featured as true; a category with id "7" sends "7",
    // even if its name equals that of a fixed row.
    const bool fixed = !categoryParam_->categoryId();
    if (fixed && name == TNFiltersViewController::kAllCategoriesName) {
    } else if (fixed && name == TNFiltersViewController::kFeaturedName) {
      featured = true;
    } else {
      category = categoryParam_->categoryId();
    }
  }
  std::optional<std::string> sort;
  if (sortParam_) sort = sortParam_->value();
  auto self = sharedAs<TNOffersViewController>();
  constexpr auto generation = &TNOffersViewController::generation_;
  TavrinRestAPI::sharedInstance().fetchOffers(
      offset_, sort, category, featured,
      bindReply(self, generation,
                [](TNOffersViewController& wall, TavrinRestAPI::OfferList offers, bool morePages,
                   unsigned long entryCount, nlohmann::json specialOffer) {
                  // Remembered so that the end of this reply can tell whether the page changed
                  // what the card shows.
                  const bool specialBefore = wall.isSpecialOfferAvailable_;
                  const std::int64_t specialCountBefore = wall.specialOfferCurrencyCount_;
                  // A page may carry no special offer object, and then both values stay. The flag
                  // only ever goes up, so a later page that denies the offer does not withdraw it,
                  // whereas the count is overwritten by the newest page that has one.
                  // resetAndReload leaves both alone.
                  if (specialOffer.is_object()) {
                    if (auto it = specialOffer.find(keySpecialOfferPresent); it != specialOffer.end())
                      wall.isSpecialOfferAvailable_ = wall.isSpecialOfferAvailable_ || flagValue(*it);
                    if (auto it = specialOffer.find(keySpecialOfferCurrencyCount); it != specialOffer.end())
                      wall.specialOfferCurrencyCount_ = integerValue(*it);
                  }
                  // Advances by the entry count of the reply, not by the offers kept. With offset_
                  // at 20, an entry count of 20 and 18 offers that are not null, the next request
                  // starts at 40 while the list grows by 18; counting kept offers would ask from
                  // 38 and fetch entries again.
                  wall.offset_ += entryCount;
                  wall.moreOffersAvailable_ = morePages;
                  // Has to be taken before the offers are appended, since it is compared with the
                  // number of rows the list still shows.
                  const long rowsBefore = wall.rows().count();
                  for (auto& offer : offers)
                    if (offer) wall.offersList_.push_back(offer);
                  // Settled before the reload, so that it sees the pair as it now is.
                  wall.loadingOffers_ = false;
                  // While surveys are pending the rows are left alone, because the surveys reply
                  // reloads the whole list and takes over the indicator. The collection view may
                  // thus show fewer rows than offersList_ accounts for, a case reloadList detects
                  // by comparing counts.
                  if (!wall.loadingSurveys_) {
                    // The rows above the offers show the special offer: a page that
                    // changed it shows anew, one that only added offers adds their rows.
                    const bool onlyAdded = wall.isSpecialOfferAvailable_ == specialBefore &&
                                           wall.specialOfferCurrencyCount_ == specialCountBefore;
                    wall.reloadList(onlyAdded ? std::optional<long>(rowsBefore) : std::nullopt);
                    wall.stopActivity();
                  }
                  wall.reloadColorCustomization();
                }),
      bindReply(self, generation, [](TNOffersViewController& wall) {
        kit::log("offers request failed");
        // offset_ has not moved, so the next attempt asks for the same page. Lowering the flag is
        // what makes that attempt possible.
        wall.loadingOffers_ = false;
        if (!wall.loadingSurveys_) wall.stopActivity();
        wall.reloadList();
        wall.showFailureAlert();
      }));
}

// Sets an empty survey list even where there was none, which is how it differs from a plain reset:
// the reload inside resetAndReload then hides the no-offers label and applies the colours again.
void TNOffersViewController::refreshSurveysAndOffers() {
  startActivity();
  surveyList_ = std::vector<std::shared_ptr<TNSurvey>>{};
  resetAndReload();
}

void TNOffersViewController::resetAndReload() {
  // A new generation: replies still under way for the old lists are dropped,
  // and this reset's own requests go out whatever was pending.
  generation_.advance();
  // A dropped reply does not run its handler and so would not lower these flags. They are cleared
  // here, ahead of the two requests, whose guards would otherwise return at once and leave the
  // wall empty.
  loadingSurveys_ = false;
  loadingOffers_ = false;
  offersList_.clear();
  if (surveyList_) surveyList_->clear();
  offset_ = 0;
  // Reloads while the lists are empty and before anything is requested, so the collection view
  // does not go on asking for rows whose offers are gone.
  reloadList();
  getSurveys();
  loadMoreOffers();
}

// --- look -----------------------------------------------------------------------

void TNOffersViewController::reloadColorCustomization() {
  // Until a profile with a colour customization has arrived, the look stays that of the nib. The
  // method may run many times over, as replies and reloads call it, so it has to set values
  // outright and not build on earlier ones.
  if (!profile_ || !profile_->colorCustomization()) return;
  const auto& colors = *profile_->colorCustomization();
  if (auto header = headerView()) header->setBackgroundColor(colors.headerBGColor());
  // A colour the customization lacks is applied as none: a label's default, black.
  if (headerTitle_) headerTitle_->setTextColor(colors.headerTextColor().value_or(kit::Color::blackColor()));
  if (btnFilter_) btnFilter_->setTintColor(colors.headermenuIconColorStatic());
  if (auto close = closeBtn()) close->setTintColor(colors.headermenuIconColorStatic());
  if (btnSupport_) btnSupport_->setTintColor(colors.headermenuIconColorStatic());
  // Image and colour exclude each other: with an address the picture goes behind the list and the
  // view's own colour is not touched, and without one, or with an empty one, the colour is used.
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

// Blocks touches for as long as the indicator spins. Starts are not counted: when getSurveys and
// loadMoreOffers both call this, the second call does nothing, and one stopActivity ends it for
// both. That is why replies check the other loading flag before they stop it. With no indicator,
// interaction is not blocked at all.
void TNOffersViewController::startActivity() {
  if (!activityIndicator_ || activityIndicator_->isAnimating()) return;
  view()->setUserInteractionEnabled(false);
  activityIndicator_->startAnimating();
}

void TNOffersViewController::stopActivity() {
  // Interaction is given back just when the indicator was spinning, so a surplus stop has no
  // effect and a block set elsewhere is not lifted.
  if (!activityIndicator_ || !activityIndicator_->isAnimating()) return;
  activityIndicator_->stopAnimating();
  view()->setUserInteractionEnabled(true);
}

void TNOffersViewController::showFailureAlert() {
  presentOneButtonAlert(*this, "No Connection", " Please check your internet and try again.", "Ok");
}

// --- actions --------------------------------------------------------------------

void TNOffersViewController::onClosePressed(kit::Object*) {
  // The wall does not close itself. It tells its host, and if the host is gone the tap has no
  // effect.
  if (auto host = delegate()) host->onCloseOffersVCPressed();
}

void TNOffersViewController::onTavrinLogoPressed(kit::Object*) {
  kit::Application::shared().openURL(publishersPage());
}

// --- panels ---------------------------------------------------------------------

bool TNOffersViewController::isPad() {
  return kit::Device::current().userInterfaceIdiom() == kit::UserInterfaceIdiom::Pad;
}

// Put together anew for each opening and closing, because the weak outlets may have gone and the
// list's size changes with rotation. Without a list the size is zero.
WallPanel::Host TNOffersViewController::panelHost() {
  auto list = collectionView();
  return {*this, headerView(), headerTitle_, closeBtn(), list ? list->bounds().size : kit::Size{}};
}

void TNOffersViewController::onSupportPressed(kit::Object* sender) {
  // One panel at a time: while the filters are open, this tap closes them and does no more.
  // Opening support then takes a second tap.
  if (filtersPanel_.isOpen()) {
    closeFiltersView();
    return;
  }
  // An open panel still shows its screen and is about to be closed, so a new screen is made just
  // when the panel is closed. On a pad the panel is not opened, so there each tap makes a fresh
  // screen with the current profile.
  if (!supportPanel_.isOpen()) {
    supportVC_ = std::make_shared<TNSupportViewController>("TNSupportViewController", &kit::Bundle::bundleForClass());
    supportVC_->setProfile(profile_);
  }
  if (isPad()) {
    // The callback holds the screen weakly and so does not prolong its life. The flag it raises is
    // what viewWillTransitionToSize reads to decide whether a popover has to go when the size
    // changes.
    std::weak_ptr<TNSupportViewController> screen = supportVC_;
    WallPanel::showInPopover(panelHost(), supportVC_, sender, btnSupport_, sharedAs<TNOffersViewController>(),
                             [screen] {
                               if (auto shown = screen.lock()) shown->setLoadedInPopover(true);
                             });
    return;
  }
  if (supportPanel_.isOpen()) {
    closeSupportView();
    return;
  }
  supportPanel_.open(panelHost(), supportVC_);
}

// The counterpart of onSupportPressed, in the same order: close the other panel, prepare a screen,
// then popover or panel.
void TNOffersViewController::onFilterPressed(kit::Object* sender) {
  if (supportPanel_.isOpen()) {
    closeSupportView();
    return;
  }
  // The new screen is given the category and sorting in force, so that it opens on the current
  // choice. A new choice reaches the wall through onSaveFiltersPressed, for which the wall sets
  // itself as delegate.
  if (!filtersPanel_.isOpen()) {
    filterVC_ = std::make_shared<TNFiltersViewController>("TNFiltersViewController", &kit::Bundle::bundleForClass());
    filterVC_->setDelegate(sharedAs<TNOffersViewController>());
    filterVC_->setCategoryParam(categoryParam_);
    filterVC_->setSortParam(sortParam_);
    filterVC_->setProfile(profile_);
  }
  if (isPad()) {
    std::weak_ptr<TNFiltersViewController> screen = filterVC_;
    WallPanel::showInPopover(panelHost(), filterVC_, sender, btnFilter_, sharedAs<TNOffersViewController>(),
                             [screen] {
                               if (auto shown = screen.lock()) shown->setLoadedInPopover(true);
                             });
    return;
  }
  if (filtersPanel_.isOpen()) {
    closeFiltersView();
    return;
  }
  filtersPanel_.open(panelHost(), filterVC_);
}

void TNOffersViewController::closeSupportView() { supportPanel_.close(panelHost()); }

void TNOffersViewController::closeFiltersView() { filtersPanel_.close(panelHost()); }

// Closes whichever panel is open and does nothing when both are closed, so a tap on the header
// needs no check beforehand.
void TNOffersViewController::headerTapped(kit::Object*) {
  if (filtersPanel_.isOpen()) closeFiltersView();
  if (supportPanel_.isOpen()) closeSupportView();
}

void TNOffersViewController::onSaveFiltersPressed(std::shared_ptr<TNCategory> category, std::shared_ptr<TNSort> sort) {
  // Null is a valid choice for either: loadMoreOffers then sends no category, or no sorting. Both
  // must be stored before the reset, which sends the first request with them.
  categoryParam_ = std::move(category);
  sortParam_ = std::move(sort);
  // A reset like a refresh: a page of the old filter must not fill the new list.
  resetAndReload();
  if (auto close = closeBtn()) close->setHidden(false);
  if (isPad()) {
    if (filterVC_) {
      // The flag comes down in the completion, once the popover has gone. The weak pointer allows
      // for filterVC_ being replaced by another tap in the meantime.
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
  // Lowers both flags without asking which popover closed; for the screen that was not shown this
  // changes nothing. A flag left up would make the next size change treat that screen as still
  // being in a popover.
  if (filterVC_) filterVC_->setLoadedInPopover(false);
  if (supportVC_) supportVC_->setLoadedInPopover(false);
}

// An offer without a click address makes the tap do nothing.
void TNOffersViewController::onCreditsPressed(const std::optional<std::string>& clickURL) {
  if (clickURL) kit::Application::shared().openURL(*clickURL);
}

// --- market research inside the wall ---------------------------------------------

void TNOffersViewController::onAdditonalCreditsPressed(const std::optional<std::string>&) {
  // The factory makes the ad wall id the client's profile id; the product id
  // stays the wall's, so the flow's profile requests name the ad wall.
  marketResearchVC_ = TNMarketResearchViewController::newMarketResearchForPublisherId(
      publishID_.value_or(""), adwallID_.value_or(""), subID_.value_or(""), sharedAs<TNOffersViewController>());
  // Embedding follows a fixed order: the controller becomes a child, its view goes into the wall's
  // view, the constraints are activated, and the child is told of its parent last. The constraints
  // tie the two views together, so they can be activated only once one contains the other.
  addChildViewController(marketResearchVC_);
  auto own = view();
  auto flowView = marketResearchVC_->view();
  own->addSubview(flowView);
  flowView->setFrame(own->frame());
  const kit::LayoutConstraint::ViewMap views{{"marketResearch", flowView}};
  // The frame set above fits the present size; the vertical and horizontal constraints pin all
  // four edges, so that the flow goes on filling the wall when its size changes.
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("V:|-0-[marketResearch]-0-|", views));
  kit::LayoutConstraint::activateConstraints(
      kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[marketResearch]-0-|", views));
  marketResearchVC_->didMoveToParentViewController(this);
}

// marketResearchVC_ keeps pointing at the flow after its removal, so a non-null pointer does not
// mean it is on screen. The comparison of its parent with this wall decides that.
void TNOffersViewController::onCloseMarketResearchVCPressed() {
  kit::log("onCloseMarketResearchVCPressed");
  // On the verification screen the flow's end has taken it out already.
  if (marketResearchVC_ && marketResearchVC_->parentViewController().get() == this)
    removeEmbeddedChild(*marketResearchVC_);
}

// Rotation is refused while the market research flow is the first child. Other children, or none,
// leave it allowed; a flow further down the list would not be noticed.
bool TNOffersViewController::shouldAutorotate() const {
  const auto& children = childViewControllers();
  return children.empty() || !children.front()->isKindOf<TNMarketResearchViewController>();
}

void TNOffersViewController::appplicationBecomeActive(const kit::Notification&) {
  // Asks for the view without loading it, and each further step may be null for a wall that is not
  // in a window. The refresh happens just when the window's root controller presents this wall
  // itself, so a wall shown in another way keeps its lists. It brings the lists up to date after a
  // visit to an offer outside the app.
  auto own = viewIfLoaded();
  auto window = own ? own->window() : nullptr;
  auto root = window ? window->rootViewController() : nullptr;
  if (root && root->presentedViewController().get() == this) refreshSurveysAndOffers();
}

// --- collection view --------------------------------------------------------------

long TNOffersViewController::numberOfItemsInSection(kit::CollectionView&, long) { return rows().count(); }

std::shared_ptr<kit::CollectionViewCell> TNOffersViewController::addMarketingSurveyCell(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(TNSurveyCollectionViewCell::identifier(), indexPath);
  auto surveyCell = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell);
  if (!surveyCell) return cell;
  // Looks the row up again, so the method does not depend on the caller's layout. Kind and index
  // are both checked before surveyList_ is read.
  auto row = rows().rowAt(indexPath.item);
  if (row && row->kind == OfferWallRow::Kind::Survey && surveyList_ && size_t(row->index) < surveyList_->size()) {
    // Hidden is set in both branches because cells are reused: one hidden earlier for a missing
    // survey would otherwise stay invisible when it gets a real one.
    surveyCell->setHidden(false);
    fillSurveyCell(*surveyCell, *(*surveyList_)[size_t(row->index)], sharedAs<TNOffersViewController>());
  } else {
    surveyCell->setHidden(true);
  }
  return cell;
}

std::shared_ptr<kit::CollectionViewCell> TNOffersViewController::cardCell(kit::CollectionView& collectionView,
                                                                          const kit::IndexPath& indexPath) {
  auto cell =
      collectionView.dequeueReusableCellWithReuseIdentifier(TNSeperateCellCollectionViewCell::identifier(), indexPath);
  if (auto card = std::dynamic_pointer_cast<TNSeperateCellCollectionViewCell>(cell)) {
    card->setDelegate(sharedAs<TNOffersViewController>());
    // A special offer of 2500 reads "Earn +2500"; without one the card invites to a survey
    // profile. The cell is adjusted after this, with the new title in place.
    if (card->creditsBtn())
      card->creditsBtn()->setTitle(isSpecialOfferAvailable_ ? specialOfferTitle(specialOfferCurrencyCount_)
                                                            : std::string("Create a Survey Profile"),
                                   kit::ControlState::Normal);
    card->adjustSize();
  }
  return cell;
}

std::shared_ptr<kit::CollectionViewCell> TNOffersViewController::offerCell(kit::CollectionView& collectionView,
                                                                           const kit::IndexPath& indexPath,
                                                                           long index) {
  auto cell =
      collectionView.dequeueReusableCellWithReuseIdentifier(TNOfferUICollectionViewCell::identifier(), indexPath);
  auto offerCell = std::dynamic_pointer_cast<TNOfferUICollectionViewCell>(cell);
  // cellForItemAtIndexPath passes -1 for a row outside the layout. Such a cell is returned
  // unfilled instead of reading past the list.
  if (!offerCell || index < 0 || index >= long(offersList_.size())) return cell;
  // Used without a null test because loadMoreOffers appends only offers that are not null. Code
  // that adds to offersList_ has to keep to that.
  const auto& offer = offersList_[size_t(index)];
  // Missing texts are written as empty instead of being skipped, since a reused cell still carries
  // those of the offer it showed before.
  if (auto label = offerCell->nameLabel()) label->setText(offer->offerName().value_or(""));
  if (auto label = offerCell->descriptionLabel()) label->setText(offer->offerDescription().value_or(""));
  if (auto button = offerCell->creditsBtn())
    button->setTitle(Utility::formatCredits(offer->currencyCount()), kit::ControlState::Normal);
  if (auto image = offerCell->thumbImage())
    setImageWithURL(image, offer->imageURL() ? kit::URL::parse(*offer->imageURL()) : std::nullopt);
  // The cell needs both for its button: the offer supplies the click address, and the delegate
  // brings it back to onCreditsPressed.
  offerCell->setOffer(offer);
  offerCell->setDelegate(sharedAs<TNOffersViewController>());
  return cell;
}

std::shared_ptr<kit::CollectionViewCell> TNOffersViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  const OfferWallRows layout = rows();
  // An item the layout does not know becomes an offer row with index -1, which fails the range
  // checks further on and ends as a blank offer cell.
  const auto row = layout.rowAt(indexPath.item).value_or(OfferWallRow{OfferWallRow::Kind::Offer, -1});
  std::shared_ptr<kit::CollectionViewCell> cell;
  switch (row.kind) {
    case OfferWallRow::Kind::Card:
      cell = cardCell(collectionView, indexPath);
      break;
    case OfferWallRow::Kind::Survey:
      cell = addMarketingSurveyCell(collectionView, indexPath);
      break;
    case OfferWallRow::Kind::Offer:
      // Paging is driven by scrolling: filling the last offer asks for the next page if the last
      // reply announced one. Filling that cell again while the page is under way is harmless, as
      // loadMoreOffers returns when a request is pending.
      if (layout.isLastOffer(indexPath.item) && moreOffersAvailable_) loadMoreOffers();
      if (row.index >= 0 && size_t(row.index) < offersList_.size())
        if (auto video = std::dynamic_pointer_cast<TNRewardedVideoOffer>(offersList_[size_t(row.index)]))
          return videoOfferCell(collectionView, indexPath, video);
      cell = offerCell(collectionView, indexPath, row.index);
      break;
  }
  // Every cell takes the publisher's colours last, after it was filled.
  if (auto card = std::dynamic_pointer_cast<TNSeperateCellCollectionViewCell>(cell))
    card->setCustomizationForProfile(profile_.get());
  else if (auto survey = std::dynamic_pointer_cast<TNSurveyCollectionViewCell>(cell))
    survey->setCustomizationForProfile(profile_.get());
  else if (auto offer = std::dynamic_pointer_cast<TNOfferUICollectionViewCell>(cell))
    offer->setCustomizationForProfile(profile_.get());
  return cell;
}

// --- video offers ------------------------------------------------------------------

namespace {

// Filled as the cells want it: the offer, the wall, the offer again, then the colours.
template <class Cell>
std::shared_ptr<kit::CollectionViewCell> fillVideoCell(kit::CollectionView& collectionView,
                                                       const kit::IndexPath& indexPath,
                                                       const std::shared_ptr<TNRewardedVideoOffer>& offer,
                                                       const std::shared_ptr<TNOffersViewController>& wall,
                                                       const TNProfile* profile) {
  // The identifier comes from the same type as the cast, so the cell dequeued and the cell filled
  // match. If the cast fails, the cell is returned as it was dequeued.
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(Cell::identifier(), indexPath);
  if (auto video = std::dynamic_pointer_cast<Cell>(cell)) {
    video->setVideoOffer(offer);
    video->setDelegate(wall);
    video->setVideoOffer(offer);
    video->setCustomizationForProfile(profile);
  }
  return cell;
}

}  // namespace

std::shared_ptr<kit::CollectionViewCell> TNOffersViewController::videoOfferCell(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath,
    const std::shared_ptr<TNRewardedVideoOffer>& offer) {
  // Chosen afresh at every fill: the player marks the offer once its view is credited.
  auto self = sharedAs<TNOffersViewController>();
  // A viewed offer gets the app cell and one not yet viewed gets the video cell, so the same offer
  // can change its cell from one reload to the next.
  if (offer->isViewed())
    return fillVideoCell<TNRewardedVideoAppCollectionViewCell>(collectionView, indexPath, offer, self, profile_.get());
  return fillVideoCell<TNRewardedVideoCollectionViewCell>(collectionView, indexPath, offer, self, profile_.get());
}

// The wall is the player's delegate, set before the player is presented so that no report from it
// can be missed.
void TNOffersViewController::playVideoForVideoOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) {
  auto player = TNRewardedVideoOfferViewController::newRewardedVCForVideoOffer(offer);
  player->setDelegate(sharedAs<TNOffersViewController>());
  present(player, true, nullptr);
}

// Dismissing an offer and installing its app end the same way: the offer leaves the list.
void TNOffersViewController::didDismissOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) {
  removeVideoOffer(offer);
}

void TNOffersViewController::didInstalledOfferApp(const std::shared_ptr<TNRewardedVideoOffer>& offer) {
  removeVideoOffer(offer);
}

// An offer no longer in the list (a refresh came between) only reloads it.
void TNOffersViewController::removeVideoOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) {
  // Compares objects, not ids: after a refresh the list holds newly delivered offers, and the old
  // pointer matches none of them. offset_ stays as it is, because it counts the entries of the
  // replies and not the rows still shown; lowering it would fetch an entry again.
  std::erase_if(offersList_, [&](const std::shared_ptr<TNOffer>& listed) { return listed && listed == offer; });
  if (auto list = collectionView()) list->reloadData();
}

kit::Size TNOffersViewController::sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&,
                                                         const kit::IndexPath&) {
  // The same size for all rows, taken from the width of the wall's view. This is why a change of
  // size has to invalidate the layout.
  return OfferWallRows::itemSize(view()->bounds().size.width);
}

kit::EdgeInsets TNOffersViewController::insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                               long) {
  return {5, 0, 0, 0};
}

// With this and the spacing between items both at zero, the width from itemSize alone decides how
// many cells fit next to each other.
double TNOffersViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                   long) {
  return 0;
}

double TNOffersViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                        kit::CollectionViewLayout&, long) {
  return 0;
}

}  // namespace tavrin
