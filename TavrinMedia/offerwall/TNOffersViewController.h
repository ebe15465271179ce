#pragma once
// The offer wall: a header (title, support, filter, close and logo buttons)
// over one list. Above the offers the list shows the survey-profile card or
// up to two paid surveys; the offers come a page at a time while the user
// scrolls. The publisher profile comes first: it gives the title's currency,
// whether profile surveys show, and the publisher's colours. The header's
// support and filter buttons open their screens as panels sliding in under
// the header (popovers on the pad); the filters' Save reloads from the start.
// The card's button embeds the market-research questionnaire over the whole
// wall; its end reloads the wall, which then lists the user's surveys.
// A video offer keeps its place among the offers in a video cell, plays in
// the video-offer player, and once its view is credited shows as an
// app-install card until the user dismisses it or takes the app.
//
// Threading: main thread only; every reply of the shared client arrives on
// the main queue.
//
//   auto wall = tavrin::TNOffersViewController::newOffersWallForPublisherId("pub", "wall", "user", host);
//   root->present(wall, true, nullptr);   // host->onCloseOffersVCPressed() asks to dismiss it
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/PopoverPresentationController.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/common/ReplyBinding.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/offerwall/OfferWallRows.h"
#include "TavrinMedia/offerwall/TNFiltersViewController.h"
#include "TavrinMedia/offerwall/TNOfferUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNSeperateCellCollectionViewCell.h"
#include "TavrinMedia/offerwall/WallPanel.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoAppCollectionViewCell.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoCollectionViewCell.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoOfferViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
struct Notification;
}  // namespace kit

namespace tavrin {

class TNCategory;
class TNOffer;
class TNProfile;
class TNSort;
class TNSupportViewController;
class TNSurvey;

namespace testing {
class TNOffersViewControllerTestPeer;
}

// The host app's receiver of the wall's one message.
class TAVRIN_EXPORT TNOffersViewControllerDelegate {
 public:
  virtual ~TNOffersViewControllerDelegate() = default;
  virtual void onCloseOffersVCPressed() = 0;
};

class TAVRIN_EXPORT TNOffersViewController : public kit::ViewController,
                               public kit::CollectionViewDataSource,
                               public kit::CollectionViewDelegate,
                               public kit::CollectionViewSizeForItem,
                               public kit::CollectionViewInsetForSection,
                               public kit::CollectionViewMinimumLineSpacing,
                               public kit::CollectionViewMinimumInteritemSpacing,
                               public TNOfferUICollectionViewCellDelegate,
                               public TNSeperateCellCollectionViewCellDelegate,
                               public TNSurveyUICollectionViewCellDelegate,
                               public TNFiltersViewControllerDelegate,
                               public kit::PopoverPresentationControllerDelegate,
                               public TNMarketResearchVCDelegate,
                               public TNRewardedVideoAppDelegateProtocol,
                               public TNRewardedVideoOfferAppInstallationDelegateProtocol,
                               public TNRewardedVideoOfferAppInstallationDelegateProtocolDidInstalledOfferApp,
                               public PlayVideoForVideoOffer {
 public:
  // Made from the nib of its name in the framework bundle; prefer the factories.
  TNOffersViewController();
  ~TNOffersViewController() override;
  std::string className() const override { return "TNOffersViewController"; }

  static void registerClass(kit::ClassRegistry& registry);

  // Write publisher id, ad wall id and sub id 1 into the shared client and
  // make the wall; nothing is requested before its view loads. The Unity
  // variant first marks the shared client as serving Unity.
  static std::shared_ptr<TNOffersViewController> newOffersWallForPublisherId(
      std::string pubId, std::string adwallId, std::string subId1,
      std::weak_ptr<TNOffersViewControllerDelegate> delegate);
  static std::shared_ptr<TNOffersViewController> unityOffersWallForPublisherId(
      std::string pubId, std::string adwallId, std::string subId1,
      std::weak_ptr<TNOffersViewControllerDelegate> delegate);

  // The host's values: each goes straight to the shared client (the wall
  // keeps no copy), so it also applies to every later offers request.
  static void setGender(long gender);      // 0 "m", 1 "f", else none
  static void setAgeRange(long ageRange);  // 0..4 → "1".."5", else none
  static void setUGender(std::optional<std::string> gender);
  static void setUAgeRange(std::optional<std::string> ageRange);
  static void setSubid2(std::optional<std::string> subId);
  static void setSubid3(std::optional<std::string> subId);
  static void setSubid4(std::optional<std::string> subId);

  std::shared_ptr<TNOffersViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNOffersViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::optional<std::string>& publishID() const { return publishID_; }
  const std::optional<std::string>& adwallID() const { return adwallID_; }
  const std::optional<std::string>& subID() const { return subID_; }

  // Empties both lists and asks for surveys and offers from the start.
  void refreshSurveysAndOffers();

  // --- screen ---------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }
  // No while the embedded questionnaire is the first child: it stays in portrait.
  bool shouldAutorotate() const override;
  void viewWillTransitionToSize(kit::Size size) override;

  // --- actions of the nib ------------------------------------------------------
  void onClosePressed(kit::Object* sender);
  void onTavrinLogoPressed(kit::Object* sender);
  void onSupportPressed(kit::Object* sender);
  void onFilterPressed(kit::Object* sender);
  void headerTapped(kit::Object* sender);
  void appplicationBecomeActive(const kit::Notification& notification);

  // --- panels ---------------------------------------------------------------
  // The phone slides a panel in under the header; the pad shows a popover
  // anchored to the pressed button instead.
  void closeSupportView();
  void closeFiltersView();
  // Save of the filters screen: a reset of both lists with the new choice.
  void onSaveFiltersPressed(std::shared_ptr<TNCategory> category, std::shared_ptr<TNSort> sort) override;
  void popoverPresentationControllerDidDismissPopover(kit::PopoverPresentationController& popover) override;

  // --- cells ----------------------------------------------------------------
  // Opens the offer's or survey's click address.
  void onCreditsPressed(const std::optional<std::string>& clickURL) override;

  // --- market research inside the wall -----------------------------------------
  // The card's button: a new flow (the wall's ids, the wall as delegate)
  // covers the whole wall, header included, at once. The argument is unused.
  void onAdditonalCreditsPressed(const std::optional<std::string>& clickURL) override;
  // The flow's Close: takes the flow out unless it already left (its end on
  // the verification screen); the wall shows as it was, nothing is reloaded.
  void onCloseMarketResearchVCPressed() override;

  // --- video offers ------------------------------------------------------------
  // Presents a new player for the offer full screen, the wall its delegate;
  // coming back reloads the list, so a credited view shows its app-install card.
  void playVideoForVideoOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) override;
  // Dismiss in the app-install card and Get in the player: the offer leaves
  // the list (by identity). Nothing is requested and the offset stays.
  void didDismissOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) override;
  void didInstalledOfferApp(const std::shared_ptr<TNRewardedVideoOffer>& offer) override;

  // --- collection view ---------------------------------------------------------
  long numberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                  const kit::IndexPath& indexPath) override;
  kit::Size sizeForItemAtIndexPath(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                   const kit::IndexPath& indexPath) override;
  kit::EdgeInsets insetForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                         long section) override;
  double minimumLineSpacingForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                             long section) override;
  double minimumInteritemSpacingForSectionAtIndex(kit::CollectionView& collectionView,
                                                  kit::CollectionViewLayout& layout, long section) override;

 private:
  friend class testing::TNOffersViewControllerTestPeer;

  std::shared_ptr<kit::View> headerView() const { return headerView_.lock(); }
  std::shared_ptr<kit::Button> closeBtn() const { return closeBtn_.lock(); }
  std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_.lock(); }

  void getSurveys();
  void loadMoreOffers();
  void reloadColorCustomization();
  void showFailureAlert();
  void startActivity();
  void stopActivity();
  // No survey rows: the survey request ended without a list.
  void surveysEndedWithoutList();
  // Reloads the list after a change of either list, and what goes with a
  // change: the empty-list label hidden once surveys are known, and the
  // colours again once an empty list has settled. `addedAfter`: only rows
  // after that many were added, which the list inserts.
  void reloadList(std::optional<long> addedAfter = std::nullopt);
  OfferWallRows rows() const;
  std::shared_ptr<kit::CollectionViewCell> addMarketingSurveyCell(kit::CollectionView& collectionView,
                                                                  const kit::IndexPath& indexPath);
  std::shared_ptr<kit::CollectionViewCell> cardCell(kit::CollectionView& collectionView,
                                                    const kit::IndexPath& indexPath);
  std::shared_ptr<kit::CollectionViewCell> offerCell(kit::CollectionView& collectionView,
                                                     const kit::IndexPath& indexPath, long index);
  // The video cell until the offer's view was credited, then the app-install card.
  std::shared_ptr<kit::CollectionViewCell> videoOfferCell(kit::CollectionView& collectionView,
                                                          const kit::IndexPath& indexPath,
                                                          const std::shared_ptr<TNRewardedVideoOffer>& offer);
  void removeVideoOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer);
  // Empties both lists and starts a new generation whose requests go out
  // whatever was pending.
  void resetAndReload();
  static bool isPad();
  WallPanel::Host panelHost();

  std::weak_ptr<TNOffersViewControllerDelegate> delegate_;
  std::optional<std::string> publishID_, adwallID_, subID_;

  std::weak_ptr<kit::View> headerView_;
  std::shared_ptr<kit::Label> headerTitle_;
  std::shared_ptr<kit::Button> btnFilter_;
  std::shared_ptr<kit::Button> btnSupport_;
  std::weak_ptr<kit::Button> closeBtn_;
  std::weak_ptr<kit::CollectionView> collectionView_;
  std::shared_ptr<kit::ActivityIndicator> activityIndicator_;
  std::shared_ptr<kit::Label> noOffersLabel_;

  std::vector<std::shared_ptr<TNOffer>> offersList_;
  std::optional<std::vector<std::shared_ptr<TNSurvey>>> surveyList_;

  std::shared_ptr<TNProfile> profile_;
  bool profileSurveysToggle_ = false;
  bool shouldShowMakeProfileCard_ = false;
  bool loadingOffers_ = false;
  bool loadingSurveys_ = false;
  bool moreOffersAvailable_ = false;
  std::uint64_t offset_ = 0;
  bool isSpecialOfferAvailable_ = false;
  std::int64_t specialOfferCurrencyCount_ = 0;
  std::shared_ptr<TNSort> sortParam_;
  std::shared_ptr<TNCategory> categoryParam_;
  // A reset of the lists starts a new generation; replies of an older one
  // change nothing, so a late page never fills the emptied list.
  ReplyGeneration generation_;

  std::shared_ptr<TNSupportViewController> supportVC_;
  std::shared_ptr<TNFiltersViewController> filterVC_;
  WallPanel supportPanel_;
  WallPanel filtersPanel_;
  // The flow embedded last; kept after it has gone, until the next opening.
  std::shared_ptr<TNMarketResearchViewController> marketResearchVC_;
};

}  // namespace tavrin
