#include "TavrinMedia/common/TNBorderedUIView.h"

#include "TavrinMedia/common/ColorHex.h"

namespace tavrin {

void strokeTopAndBottomBorder(const kit::Rect& rect, kit::GraphicsContext& context) {
  context.moveTo({rect.minX(), rect.minY()});
  context.addLineTo({rect.maxX(), rect.minY()});
  context.moveTo({rect.minX(), rect.maxY()});
  context.addLineTo({rect.maxX(), rect.maxY()});
  // The text always reads as a colour; the fallback only keeps the type honest.
  context.setStrokeColor(colorFromHex("#C8C7CC").value_or(kit::Color::lightGrayColor()));
  context.setLineWidth(2.0);
  context.strokePath();
}

// The background is the platform's to draw; nothing is filled here.
void TNBorderedUIView::drawRect(const kit::Rect& rect, kit::GraphicsContext& context) {
  strokeTopAndBottomBorder(rect, context);
}

}  // namespace tavrin
