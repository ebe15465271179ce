/*
 * Fills one reusable row from a video offer and turns a press on it into a click post and a
 * request to play. Storing an offer redraws the row at once, and the press later reads that same
 * stored offer. Colours arrive by a separate call and do not depend on the offer. Outlets are weak
 * and locked at each use, so a view that is not connected is skipped.
 */
#include "TavrinMedia/rewardedvideo/TNRewardedVideoCollectionViewCell.h"

#include "kit/foundation/Log.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/CreditButtonColors.h"
#include "TavrinMedia/common/ImageViewNetworking.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoOfferViewController.h"

namespace tavrin {

std::string TNRewardedVideoCollectionViewCell::identifier() { return "TNRewardedVideoCollectionViewCell"; }

void TNRewardedVideoCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  using Self = TNRewardedVideoCollectionViewCell;
  registry.registerClass<Self>("TNRewardedVideoCollectionViewCell", "CollectionViewCell")
      .weakOutlet("containerView", &Self::containerView_)
      .weakOutlet("lblHeader", &Self::lblHeader_)
      .weakOutlet("imgApp", &Self::imgApp_)
      .weakOutlet("titleLbl", &Self::titleLbl_)
      .weakOutlet("descLbl", &Self::descLbl_)
      .weakOutlet("btnGet", &Self::btnGet_)
      .weakOutlet("btnPlay", &Self::btnPlay_)
      .action("didSelectPlay:", &Self::didSelectPlay);
}

void TNRewardedVideoCollectionViewCell::awakeFromNib() {
  kit::CollectionViewCell::awakeFromNib();
  // Done here, not in updateUI(), because the corners belong to the nib's views and survive every
  // change of offer.
  if (auto container = containerView()) makeRoundedCorner(*container, 6.0);
  if (auto button = btnGet()) makeRoundedCorner(*button, 6.0);
}

void TNRewardedVideoCollectionViewCell::setVideoOffer(std::shared_ptr<TNRewardedVideoOffer> offer) {
  videoOffer_ = std::move(offer);
  updateUI();
}

void TNRewardedVideoCollectionViewCell::updateUI() {
  // Borrowed from videoOffer_ for this call only. A count of "50" gives "Earn +50"; a null offer
  // or a missing count gives "Earn +", and the texts are emptied so that a reused row does not
  // keep the last offer's.
  const TNRewardedVideoOffer* offer = videoOffer_.get();
  // The reward as the service sent it: no grouping, no sign of its own.
  if (auto button = btnGet())
    button->setTitle("Earn +" + (offer ? offer->currencyCount().value_or("") : ""), kit::ControlState::Normal);
  if (auto label = titleLbl()) label->setText(offer ? offer->offerName().value_or("") : "");
  if (auto label = descLbl()) label->setText(offer ? offer->offerDescription().value_or("") : "");
  if (auto icon = imgApp()) setImageWithURL(icon, offer ? offer->appIconURL().value_or("") : "");
}

void TNRewardedVideoCollectionViewCell::setCustomizationForProfile(const TNProfile* profile) {
  if (!profile || !profile->colorCustomization()) return;
  // A reference into the profile, used only during this call; the cell keeps neither.
  const auto& colors = *profile->colorCustomization();
  // A colour the customization lacks is applied as none: a label's default
  // text colour, no background.
  if (auto header = lblHeader()) {
    header->setTextColor(colors.owSpecialOfferHeaderText().value_or(kit::Color::blackColor()));
    header->setBackgroundColor(colors.owSpecialOfferHeaderBG());
  }
  if (auto title = titleLbl()) title->setTextColor(colors.owOfferNameText().value_or(kit::Color::blackColor()));
  if (auto button = btnGet()) {
    applyCreditButtonTitleColors(*button, colors);
    applyCreditButtonBackgrounds(*button, colors);
  }
}

void TNRewardedVideoCollectionViewCell::didSelectPlay(kit::Object*) {
  const auto clickURL = videoOffer_ ? videoOffer_->clickURL() : std::nullopt;
  // A missing offer, a missing address and an empty one end alike: nothing is posted and the
  // delegate is not asked to play.
  if (!clickURL || clickURL->empty()) {
    kit::log(kNoClickURLLine);
    return;
  }
  // The callbacks capture nothing, so the row may be reused or destroyed before the answer comes.
  TavrinRestAPI::sharedInstance().makePOST(
      clickURL, [] { kit::log(kClickPostedLine); }, [] { kit::log(kClickFailedLine); });
  // Without waiting for the click: the video plays whatever its answer.
  auto delegate = delegate_.lock();
  // The cast of a null pointer gives null, so a delegate that is gone and one that cannot play are
  // both passed over silently.
  if (auto player = dynamic_cast<PlayVideoForVideoOffer*>(delegate.get())) player->playVideoForVideoOffer(videoOffer_);
}

}  // namespace tavrin
