/*
 * Shows one survey row and reports taps on its credits button. The owner of the cell sets the
 * click address and the delegate beforehand; onCreditsBtnPressed then passes that address on,
 * while awakeFromNib and setCustomizationForProfile deal with looks alone.
 */
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/common/CreditButtonColors.h"

namespace tavrin {

std::string TNSurveyCollectionViewCell::identifier() { return "TNSurveyCollectionViewCell"; }

void TNSurveyCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNSurveyCollectionViewCell>("TNSurveyCollectionViewCell", "CollectionViewCell")
      .weakOutlet("nameLabel", &TNSurveyCollectionViewCell::nameLabel_)
      .weakOutlet("minutesLabel", &TNSurveyCollectionViewCell::minutesLabel_)
      .weakOutlet("creditsBtn", &TNSurveyCollectionViewCell::creditsBtn_)
      .weakOutlet("containerView", &TNSurveyCollectionViewCell::containerView_)
      .action("onCreditsBtnPressed:", &TNSurveyCollectionViewCell::onCreditsBtnPressed);
}

void TNSurveyCollectionViewCell::awakeFromNib() {
  kit::CollectionViewCell::awakeFromNib();
  if (auto button = creditsBtn()) makeRoundedCorner(*button, 6.0);
  if (auto container = containerView()) makeRoundedCorner(*container, 6.0);
}

// Recolours the button's titles and backgrounds from the same customization; a null profile is
// accepted and leaves the cell as it is.
void TNSurveyCollectionViewCell::setCustomizationForProfile(const TNProfile* profile) {
  if (!profile || !profile->colorCustomization()) return;
  if (auto button = creditsBtn()) {
    applyCreditButtonTitleColors(*button, *profile->colorCustomization());
    applyCreditButtonBackgrounds(*button, *profile->colorCustomization());
  }
}

// An absent address is passed on too, so the receiver has to check for it, as the survey list
// does.
void TNSurveyCollectionViewCell::onCreditsBtnPressed(kit::Object* /*sender*/) {
  if (auto delegate = delegate_.lock()) delegate->onCreditsPressed(clickURL_);
}

}  // namespace tavrin
