#pragma once
// The offer wall's row for one plain offer: thumbnail, name, description and
// a rounded credits button carrying the reward. A tap on the button hands
// the offer's click address to the delegate (the wall), which opens it.
//
// The wall fills the texts, the button title, the image, `offer` and
// `delegate` each time it dequeues the cell, then applies its profile.
//
// Threading: main thread only.
//
//   auto cell = collection->dequeueReusableCell(TNOfferUICollectionViewCell::identifier(), indexPath);
//   offerCell->setOffer(offer);
//   offerCell->setDelegate(wall);
//   offerCell->setCustomizationForProfile(profile.get());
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

class TNOffer;
class TNProfile;

class TAVRIN_EXPORT TNOfferUICollectionViewCellDelegate {
 public:
  virtual ~TNOfferUICollectionViewCellDelegate() = default;
  // The click address of the offer whose button was tapped.
  virtual void onCreditsPressed(const std::optional<std::string>& clickURL) = 0;
};

class TAVRIN_EXPORT TNOfferUICollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNOfferUICollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void awakeFromNib() override;
  // The publisher's colours; nothing changes without a colour customization.
  void setCustomizationForProfile(const TNProfile* profile);
  // The credits button's action; the sender is not read.
  void onCreditsBtnPressed(kit::Object* sender);

  std::shared_ptr<TNOfferUICollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNOfferUICollectionViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TNOffer>& offer() const { return offer_; }
  void setOffer(std::shared_ptr<TNOffer> offer) { offer_ = std::move(offer); }

  std::shared_ptr<kit::ImageView> thumbImage() const { return thumbImage_.lock(); }
  std::shared_ptr<kit::Label> nameLabel() const { return nameLabel_.lock(); }
  std::shared_ptr<kit::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
  std::shared_ptr<kit::Button> creditsBtn() const { return creditsBtn_.lock(); }
  std::shared_ptr<kit::View> containerView() const { return containerView_.lock(); }

 private:
  std::weak_ptr<TNOfferUICollectionViewCellDelegate> delegate_;
  std::shared_ptr<TNOffer> offer_;
  std::weak_ptr<kit::ImageView> thumbImage_;
  std::weak_ptr<kit::Label> nameLabel_;
  std::weak_ptr<kit::Label> descriptionLabel_;
  std::weak_ptr<kit::Button> creditsBtn_;
  std::weak_ptr<kit::View> containerView_;
};

}  // namespace tavrin
