#include "TavrinMedia/common/TNBorderedTextField.h"

#include "TavrinMedia/common/TNBorderedUIView.h"

namespace tavrin {

namespace {
constexpr kit::EdgeInsets kTextInsets{0, 10.0, 0, 10.0};
}

// Text, placeholder and editor are drawn by the field itself; only the lines here.
void TNBorderedTextField::drawRect(const kit::Rect& rect, kit::GraphicsContext& context) {
  strokeTopAndBottomBorder(rect, context);
}

kit::Rect TNBorderedTextField::textRectForBounds(const kit::Rect& bounds) const { return bounds.inset(kTextInsets); }

kit::Rect TNBorderedTextField::editingRectForBounds(const kit::Rect& bounds) const {
  return bounds.inset(kTextInsets);
}

}  // namespace tavrin
