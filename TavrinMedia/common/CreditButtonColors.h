#pragma once
// The publisher's four credits-button colours, shared by the cells of the
// offer wall and of market research. Each value is applied as the
// customization holds it: an absent title colour falls back to the button's
// default, an absent background becomes a clear one.
//
// Threading: main thread only.
#include "kit/ui/Button.h"
#include "TavrinMedia/model/TNColorCustomization.h"

namespace tavrin {

void applyCreditButtonTitleColors(kit::Button& button, const TNColorCustomization& colors);
void applyCreditButtonBackgrounds(kit::Button& button, const TNColorCustomization& colors);

}  // namespace tavrin
