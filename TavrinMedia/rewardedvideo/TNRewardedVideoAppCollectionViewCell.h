#pragma once
// The offer wall's row for a video offer whose view was credited: an
// app-install card with the app's icon, name, rating count in parentheses,
// five stars, Get and Dismiss. Get opens the app's store address and leaves
// the offer on the wall; Dismiss asks the delegate to drop the offer.
//
// Threading: main thread only.
//
//   cell->setVideoOffer(offer);
//   cell->setDelegate(wall);
//   cell->setCustomizationForProfile(profile.get());
#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/rewardedvideo/TNVideoPlayerSupport.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;
class TNRewardedVideoOffer;

// The app-install cell's delegate (the offer wall).
class TAVRIN_EXPORT TNRewardedVideoAppDelegateProtocol {
 public:
  virtual ~TNRewardedVideoAppDelegateProtocol() = default;
  // The user dismissed the offer's card.
  virtual void didDismissOffer(const std::shared_ptr<TNRewardedVideoOffer>& offer) = 0;
};

class TAVRIN_EXPORT TNRewardedVideoAppCollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNRewardedVideoAppCollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void awakeFromNib() override;
  // Get's outline, the name, the rating count, the stars and the icon; only
  // with an offer.
  void updateUI();
  // The publisher's colours; nothing changes without a colour customization.
  void setCustomizationForProfile(const TNProfile* profile);
  void setStarRating(std::uint64_t rating);
  // Actions; the sender is not read.
  void didSelectDismiss(kit::Object* sender);
  void didSelectGetApp(kit::Object* sender);

  std::shared_ptr<TNRewardedVideoAppDelegateProtocol> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNRewardedVideoAppDelegateProtocol> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TNRewardedVideoOffer>& videoOffer() const { return videoOffer_; }
  // Stores the offer, then updateUI().
  void setVideoOffer(std::shared_ptr<TNRewardedVideoOffer> offer);

  std::shared_ptr<kit::View> containerView() const { return containerView_.lock(); }
  std::shared_ptr<kit::ImageView> imgAppIcon() const { return imgAppIcon_.lock(); }
  std::shared_ptr<kit::Label> lblAppName() const { return lblAppName_.lock(); }
  std::shared_ptr<kit::Label> lblRatingCount() const { return lblRatingCount_.lock(); }
  std::shared_ptr<kit::ImageView> imgStar(int index) const { return stars_.star(index); }  // 1 to 5
  std::shared_ptr<kit::Button> btnGet() const { return btnGet_.lock(); }
  std::shared_ptr<kit::Button> btnDismiss() const { return btnDismiss_.lock(); }

 private:
  std::weak_ptr<TNRewardedVideoAppDelegateProtocol> delegate_;
  std::shared_ptr<TNRewardedVideoOffer> videoOffer_;

  std::weak_ptr<kit::View> containerView_;
  std::weak_ptr<kit::ImageView> imgAppIcon_;
  std::weak_ptr<kit::Label> lblAppName_;
  std::weak_ptr<kit::Label> lblRatingCount_;
  StarOutlets stars_;
  std::weak_ptr<kit::Button> btnGet_;
  std::weak_ptr<kit::Button> btnDismiss_;
};

}  // namespace tavrin
