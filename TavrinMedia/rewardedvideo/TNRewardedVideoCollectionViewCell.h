#pragma once
// The offer wall's row for a video offer not yet watched: a header, the
// app's icon, the offer's name and description, and a reward button "Earn
// +N". Play (the reward button and the play button alike) posts the offer's
// click address and, at once, asks the delegate to play the video when it
// answers playVideoForVideoOffer.
//
// Threading: main thread only.
//
//   cell->setVideoOffer(offer);
//   cell->setDelegate(wall);
//   cell->setCustomizationForProfile(profile.get());
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;
class TNRewardedVideoOffer;
class TNRewardedVideoOfferViewController;

// What the video cell's delegate answers when it can play a video offer
// (the offer wall); it belongs to no protocol.
class TAVRIN_EXPORT PlayVideoForVideoOffer {
 public:
  virtual ~PlayVideoForVideoOffer() = default;
  virtual void playVideoForVideoOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) = 0;
};

class TAVRIN_EXPORT TNRewardedVideoCollectionViewCell : public kit::CollectionViewCell {
 public:
  static constexpr const char* kNoClickURLLine = "Video Offer Streaming URL not present";
  static constexpr const char* kClickPostedLine = "Click generated.";
  static constexpr const char* kClickFailedLine = "Click generation failed";

  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNRewardedVideoCollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void awakeFromNib() override;
  // The reward, name, description and icon of the offer.
  void updateUI();
  // The publisher's colours; nothing changes without a colour customization.
  void setCustomizationForProfile(const TNProfile* profile);
  // Play; the sender is not read.
  void didSelectPlay(kit::Object* sender);

  // Any object: asked whether it answers PlayVideoForVideoOffer.
  std::shared_ptr<kit::Object> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<kit::Object> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TNRewardedVideoOffer>& videoOffer() const { return videoOffer_; }
  // Stores the offer, then updateUI().
  void setVideoOffer(std::shared_ptr<TNRewardedVideoOffer> offer);
  // Neither is read or set by the wall.
  const std::optional<std::string>& currencyCount() const { return currencyCount_; }
  void setCurrencyCount(std::optional<std::string> count) { currencyCount_ = std::move(count); }
  const std::shared_ptr<TNRewardedVideoOfferViewController>& rewardedVideoVC() const { return rewardedVideoVC_; }
  void setRewardedVideoVC(std::shared_ptr<TNRewardedVideoOfferViewController> screen) {
    rewardedVideoVC_ = std::move(screen);
  }

  std::shared_ptr<kit::View> containerView() const { return containerView_.lock(); }
  std::shared_ptr<kit::Label> lblHeader() const { return lblHeader_.lock(); }
  std::shared_ptr<kit::ImageView> imgApp() const { return imgApp_.lock(); }
  std::shared_ptr<kit::Label> titleLbl() const { return titleLbl_.lock(); }
  std::shared_ptr<kit::Label> descLbl() const { return descLbl_.lock(); }
  std::shared_ptr<kit::Button> btnGet() const { return btnGet_.lock(); }
  std::shared_ptr<kit::Button> btnPlay() const { return btnPlay_.lock(); }

 private:
  std::weak_ptr<kit::Object> delegate_;
  std::shared_ptr<TNRewardedVideoOffer> videoOffer_;
  std::optional<std::string> currencyCount_;
  std::shared_ptr<TNRewardedVideoOfferViewController> rewardedVideoVC_;

  std::weak_ptr<kit::View> containerView_;
  std::weak_ptr<kit::Label> lblHeader_;
  std::weak_ptr<kit::ImageView> imgApp_;
  std::weak_ptr<kit::Label> titleLbl_;
  std::weak_ptr<kit::Label> descLbl_;
  std::weak_ptr<kit::Button> btnGet_;
  std::weak_ptr<kit::Button> btnPlay_;
};

}  // namespace tavrin
