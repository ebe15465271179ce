/*
 * Dresses an offer's list cell and passes a press on its credits button to the delegate. Corners
 * are rounded when the nib loads, while colours come from a profile and can be applied again
 * whenever the profile changes.
 */
#include "TavrinMedia/offerwall/TNOfferUICollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/common/CreditButtonColors.h"

namespace tavrin {

std::string TNOfferUICollectionViewCell::identifier() { return "TNOfferUICollectionViewCell"; }

void TNOfferUICollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNOfferUICollectionViewCell>("TNOfferUICollectionViewCell", "CollectionViewCell")
      .weakOutlet("thumbImage", &TNOfferUICollectionViewCell::thumbImage_)
      .weakOutlet("nameLabel", &TNOfferUICollectionViewCell::nameLabel_)
      .weakOutlet("descriptionLabel", &TNOfferUICollectionViewCell::descriptionLabel_)
      .weakOutlet("creditsBtn", &TNOfferUICollectionViewCell::creditsBtn_)
      .weakOutlet("containerView", &TNOfferUICollectionViewCell::containerView_)
      .action("onCreditsBtnPressed:", &TNOfferUICollectionViewCell::onCreditsBtnPressed);
}

void TNOfferUICollectionViewCell::awakeFromNib() {
  kit::CollectionViewCell::awakeFromNib();
  if (auto container = containerView()) makeRoundedCorner(*container, 6.0);
  if (auto button = creditsBtn()) makeRoundedCorner(*button, 6.0);
}

void TNOfferUICollectionViewCell::setCustomizationForProfile(const TNProfile* profile) {
  // Without a profile or its colours, the cell keeps the colours it has.
  if (!profile || !profile->colorCustomization()) return;
  const auto& colors = *profile->colorCustomization();
  // A name colour the publisher left out becomes black rather than staying as the nib set it.
  if (auto label = nameLabel()) label->setTextColor(colors.owOfferNameText().value_or(kit::Color::blackColor()));
  if (auto button = creditsBtn()) {
    applyCreditButtonTitleColors(*button, colors);
    applyCreditButtonBackgrounds(*button, colors);
  }
}

void TNOfferUICollectionViewCell::onCreditsBtnPressed(kit::Object* /*sender*/) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // A cell without an offer still reports the press, with no URL, so the delegate has to handle an
  // empty value.
  delegate->onCreditsPressed(offer_ ? offer_->clickURL() : std::nullopt);
}

}  // namespace tavrin
