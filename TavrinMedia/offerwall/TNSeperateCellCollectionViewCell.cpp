/*
 * Sizes, colours and wires the card that invites the user to create a survey profile. Loading from
 * the nib rounds the corners and runs a first sizing with the nib's own title. Whoever fills the
 * card then sets the title and calls adjustSize() again, because the button's width is measured
 * from the current text. Colours can be applied independently of that order, and a tap travels
 * through the weakly held delegate.
 */
#include "TavrinMedia/offerwall/TNSeperateCellCollectionViewCell.h"

#include <algorithm>

#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Font.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/common/CreditButtonColors.h"

namespace tavrin {

std::string TNSeperateCellCollectionViewCell::identifier() { return "TNSeperateCellCollectionViewCell"; }

void TNSeperateCellCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry
      .registerClass<TNSeperateCellCollectionViewCell>("TNSeperateCellCollectionViewCell", "CollectionViewCell")
      .strongOutlet("containerView", &TNSeperateCellCollectionViewCell::containerView_)
      .strongOutlet("lblCreateSurveyProfile", &TNSeperateCellCollectionViewCell::lblCreateSurveyProfile_)
      .strongOutlet("lblUnlockSurvey", &TNSeperateCellCollectionViewCell::lblUnlockSurvey_)
      .strongOutlet("creditsBtn", &TNSeperateCellCollectionViewCell::creditsBtn_)
      .weakOutlet("centerConst", &TNSeperateCellCollectionViewCell::centerConst_)
      .action("didSelectCreditsBtn:", &TNSeperateCellCollectionViewCell::didSelectCreditsBtn);
}

void TNSeperateCellCollectionViewCell::awakeFromNib() {
  kit::CollectionViewCell::awakeFromNib();
  if (containerView_) makeRoundedCorner(*containerView_, 6.0);
  if (creditsBtn_) makeRoundedCorner(*creditsBtn_, 6.0);
  adjustSize();
}

// A text width of 80 gives 130 with the padding, so the minimum of 150 applies; in a container 320
// wide the button then starts at x = 85. A text width of 180 gives 230 and x = 45. Without a
// container the span is 0 and x becomes negative.
void TNSeperateCellCollectionViewCell::adjustSize() {
  if (!creditsBtn_) return;
  const auto measured =
      kit::sizeWithAttributes(creditsBtn_->titleLabel()->text(), kit::Font::systemFontOfSize(kTitleFontSize));
  const double width = std::max(double(float(measured.width + kTitlePadding)), kMinimumButtonWidth);
  const double span = containerView_ ? containerView_->frame().size.width : 0;
  const auto old = creditsBtn_->frame();
  creditsBtn_->setFrame({{(span - width) * 0.5, old.origin.y}, {width, old.size.height}});
  contentView()->setNeedsLayout();
}

void TNSeperateCellCollectionViewCell::setCustomizationForProfile(const TNProfile* profile) {
  if (!profile || !profile->colorCustomization()) return;
  const auto& colors = *profile->colorCustomization();
  // A customization that lacks a name colour turns both labels black instead of leaving their
  // earlier colour.
  const auto nameColor = colors.owOfferNameText().value_or(kit::Color::blackColor());
  if (lblUnlockSurvey_) lblUnlockSurvey_->setTextColor(nameColor);
  if (lblCreateSurveyProfile_) lblCreateSurveyProfile_->setTextColor(nameColor);
  if (creditsBtn_) {
    applyCreditButtonBackgrounds(*creditsBtn_, colors);
    applyCreditButtonTitleColors(*creditsBtn_, colors);
  }
}

void TNSeperateCellCollectionViewCell::didSelectCreditsBtn(kit::Object* /*sender*/) {
  // The lock keeps the delegate alive during the call; once it is gone, a tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->onAdditonalCreditsPressed(clickURL_);
}

}  // namespace tavrin
