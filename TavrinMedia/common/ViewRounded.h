#pragma once
// Rounded corners for any view, and one-colour backgrounds per state for
// buttons (a 1×1 image of the colour, stretched over the button).
//
// Threading: main thread only.
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

// Sets the layer's corner radius and a clear border colour; nothing else
// (no clipping, no border width).
TAVRIN_EXPORT void makeRoundedCorner(kit::View& view, double radius);

// The button's background image for the state becomes a 1×1 image of the colour.
TAVRIN_EXPORT void setBackgroundColor(kit::Button& button, const kit::Color& color, kit::ControlState state);

}  // namespace tavrin
