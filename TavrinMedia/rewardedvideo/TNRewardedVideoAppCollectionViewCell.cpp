/*
 * Fills and colours the app-install card and handles its two buttons. Setting an offer redraws the
 * card through updateUI, while the publisher's colours come in separately through
 * setCustomizationForProfile and are not reapplied when the offer changes. Dismiss only tells the
 * delegate and Get only opens the address, so the cell never removes itself.
 */
#include "TavrinMedia/rewardedvideo/TNRewardedVideoAppCollectionViewCell.h"

#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/CreditButtonColors.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"

namespace tavrin {

std::string TNRewardedVideoAppCollectionViewCell::identifier() { return "TNRewardedVideoAppCollectionViewCell"; }

void TNRewardedVideoAppCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  using Self = TNRewardedVideoAppCollectionViewCell;
  // The builder is kept in a variable because StarOutlets adds the star outlets to the same
  // registration afterwards.
  auto builder = registry.registerClass<Self>("TNRewardedVideoAppCollectionViewCell", "CollectionViewCell");
  builder.weakOutlet("containerView", &Self::containerView_)
      .weakOutlet("imgAppIcon", &Self::imgAppIcon_)
      .weakOutlet("lblAppName", &Self::lblAppName_)
      .weakOutlet("lblRatingCount", &Self::lblRatingCount_)
      .weakOutlet("btnGet", &Self::btnGet_)
      .weakOutlet("btnDismiss", &Self::btnDismiss_)
      .action("didSelectGetApp:", &Self::didSelectGetApp)
      .action("didSelectDismiss:", &Self::didSelectDismiss);
  StarOutlets::registerOutlets(builder, "imgStar", &Self::stars_);
}

void TNRewardedVideoAppCollectionViewCell::awakeFromNib() {
  kit::CollectionViewCell::awakeFromNib();
  if (auto container = containerView()) makeRoundedCorner(*container, 6.0);
}

// A null offer is stored, but updateUI then returns at once, so the card keeps the earlier offer's
// texts and icon while Get does nothing.
void TNRewardedVideoAppCollectionViewCell::setVideoOffer(std::shared_ptr<TNRewardedVideoOffer> offer) {
  videoOffer_ = std::move(offer);
  updateUI();
}

void TNRewardedVideoAppCollectionViewCell::updateUI() {
  if (!videoOffer_) return;
  if (auto get = btnGet()) outlineInTint(*get, 4.0);
  if (auto label = lblAppName()) label->setText(videoOffer_->offerName().value_or(""));
  if (auto label = lblRatingCount()) label->setText(ratingCountText(videoOffer_->ratingCount()));
  setStarRating(starRatingOf(videoOffer_->ratingStars()));
  if (auto icon = imgAppIcon()) setImageWithURL(icon, videoOffer_->appIconURL().value_or(""));
}

void TNRewardedVideoAppCollectionViewCell::setStarRating(std::uint64_t rating) {
  // The tavrin:: prefix is needed: inside the class the plain name finds this one-argument member,
  // which hides the free function.
  tavrin::setStarRating(stars_.views(), rating);
}

void TNRewardedVideoAppCollectionViewCell::setCustomizationForProfile(const TNProfile* profile) {
  if (!profile || !profile->colorCustomization()) return;
  const auto& colors = *profile->colorCustomization();
  // Falls back to black when the customization has no name colour, so a reused cell does not keep
  // a colour from an earlier profile.
  if (auto name = lblAppName()) name->setTextColor(colors.owOfferNameText().value_or(kit::Color::blackColor()));
  if (auto button = btnGet()) {
    applyCreditButtonTitleColors(*button, colors);
    applyCreditButtonBackgrounds(*button, colors);
  }
}

void TNRewardedVideoAppCollectionViewCell::didSelectDismiss(kit::Object*) {
  if (auto delegate = delegate_.lock()) delegate->didDismissOffer(videoOffer_);
}

// The offer stays on the wall: only Dismiss takes it away.
void TNRewardedVideoAppCollectionViewCell::didSelectGetApp(kit::Object*) {
  // Both the offer and its address are checked before the optional is read; if either is missing,
  // the tap does nothing.
  if (videoOffer_ && videoOffer_->appClickURL()) kit::Application::shared().openURL(*videoOffer_->appClickURL());
}

}  // namespace tavrin
