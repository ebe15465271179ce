/*
 * Sets a view's corner radius with a clear border, and gives a button a plain colour for one
 * control state.
 */
#include "TavrinMedia/common/ViewRounded.h"

#include "kit/ui/Image.h"

namespace tavrin {

void makeRoundedCorner(kit::View& view, double radius) {
  view.layer().cornerRadius = radius;
  view.layer().borderColor = kit::Color::clearColor();
}

void setBackgroundColor(kit::Button& button, const kit::Color& color, kit::ControlState state) {
  button.setBackgroundImage(kit::Image::imageWithColor(color, {1, 1}), state);
}

}  // namespace tavrin
