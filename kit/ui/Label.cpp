/*
 * Measures a label's text: one line takes its natural size whatever width is offered, several wrap
 * within a width, and invalidateSize marks the superview for layout.
 */
#include "kit/ui/Label.h"

namespace kit {

Label::Label() { setDefaultUserInteraction(false); }

Label::Label(const Rect& frame) : View(frame) { setDefaultUserInteraction(false); }

Size Label::sizeThatFits(Size size) const {
  if (numberOfLines_ == 1) return sizeWithAttributes(text_, font_);
  // The offered height is ignored: only the width and numberOfLines_ go into the measurement.
  return boundingRectWithSize(text_, font_, {size.width, 0}, numberOfLines_).size;
}

Size Label::intrinsicContentSize() const {
  if (numberOfLines_ == 1) return sizeWithAttributes(text_, font_);
  return intrinsicContentSizeForWidth(preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : bounds().size.width);
}

Size Label::intrinsicContentSizeForWidth(double width) const {
  if (numberOfLines_ == 1) return sizeWithAttributes(text_, font_);
  return boundingRectWithSize(text_, font_, {width, 0}, numberOfLines_).size;
}

void Label::invalidateSize() {
  if (auto super = superview()) super->setNeedsLayout();
}

}  // namespace kit
