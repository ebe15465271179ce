/*
 * Puts the customization's credits-button colours on a button in two independent halves, titles
 * and backgrounds, each covering the normal and the highlighted state.
 */
#include "TavrinMedia/common/CreditButtonColors.h"

#include "TavrinMedia/common/ViewRounded.h"

namespace tavrin {

// The optional colours are passed straight on, whereas the backgrounds below replace an absent one
// first.
void applyCreditButtonTitleColors(kit::Button& button, const TNColorCustomization& colors) {
  button.setTitleColor(colors.owCreditBtnTextStatic(), kit::ControlState::Normal);
  button.setTitleColor(colors.owCreditBtnTextOnPress(), kit::ControlState::Highlighted);
}

void applyCreditButtonBackgrounds(kit::Button& button, const TNColorCustomization& colors) {
  // No colour still replaces the background: the nib's one must not show through.
  setBackgroundColor(button, colors.owCreditBtnBGStatic().value_or(kit::Color::clearColor()),
                     kit::ControlState::Normal);
  setBackgroundColor(button, colors.owCreditBtnBGOnPress().value_or(kit::Color::clearColor()),
                     kit::ControlState::Highlighted);
}

}  // namespace tavrin
