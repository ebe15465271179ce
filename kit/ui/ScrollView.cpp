/*
 * Keeps the scroll position in the origin of the view's bounds, so every scroll is a change of
 * bounds. The other ways to scroll, whether to a rect, to an end or by drag, work out an offset
 * and pass it to setContentOffset, which marks layout, calls the subclass hook and then tells the
 * delegate. The minimum and maximum offsets follow from content size, insets and bounds size at
 * the time of the call.
 */
#include "kit/ui/ScrollView.h"

#include <algorithm>

namespace kit {

namespace {

// The smallest move along one axis that brings [low, high) inside the
// visible span [offset + leadInset, offset + length - trailInset).
double axisOffsetShowing(double offset, double length, double leadInset, double trailInset, double low,
                         double high) {
  double visibleLow = offset + leadInset;
  double visibleHigh = offset + length - trailInset;
  // Tested first, since a span longer than the visible one would fail both edge tests below.
  // Example without insets: offset 100 and length 50 show [100, 150), so the span [140, 170) moves
  // the offset to 170 - 50 = 120.
  if (high - low > visibleHigh - visibleLow) return low - leadInset;  // too large: show its start
  if (low < visibleLow) return low - leadInset;
  if (high > visibleHigh) return high - length + trailInset;
  return offset;
}

}  // namespace

ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentOffset(Point offset) {
  KIT_ASSERT_MAIN_THREAD();
  Rect b = bounds();
  // An equal offset ends here, so a delegate that sets the same offset again from its scroll
  // message does not recurse.
  if (b.origin == offset) return;
  setBounds({offset, b.size});
  setNeedsLayout();
  auto self = sharedAs<ScrollView>();  // a delegate may drop the last outside reference
  contentOffsetDidChange();
  if (auto listener = std::dynamic_pointer_cast<ScrollViewDidScroll>(delegate())) listener->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool /*animated*/) { setContentOffset(offset); }

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Size size = bounds().size;
  Point low = minimumContentOffset();
  // The max with low keeps the range valid for std::clamp, which needs low <= high. Content 100
  // high in a 480 high view without insets gives max(0, -380) = 0.
  return {std::max(low.x, contentSize_.width + contentInset_.right - size.width),
          std::max(low.y, contentSize_.height + contentInset_.bottom - size.height)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  Rect b = bounds();
  Point low = minimumContentOffset();
  Point high = maximumContentOffset();
  double x = axisOffsetShowing(b.origin.x, b.width(), contentInset_.left, contentInset_.right, rect.minX(), rect.maxX());
  double y = axisOffsetShowing(b.origin.y, b.height(), contentInset_.top, contentInset_.bottom, rect.minY(), rect.maxY());
  setContentOffset({std::clamp(x, low.x, high.x), std::clamp(y, low.y, high.y)}, animated);
}

void ScrollView::scrollToTop() { setContentOffset({contentOffset().x, minimumContentOffset().y}); }

void ScrollView::scrollToBottom() { setContentOffset({contentOffset().x, maximumContentOffset().y}); }

void ScrollView::dragToContentOffset(Point offset) {
  auto self = sharedAs<ScrollView>();
  dragging_ = true;
  if (auto listener = std::dynamic_pointer_cast<ScrollViewWillBeginDragging>(delegate()))
    listener->scrollViewWillBeginDragging(*this);
  setContentOffset(offset);
  // Cleared after the move and before the end message: isDragging() is true during
  // scrollViewDidScroll and false in scrollViewDidEndDragging.
  dragging_ = false;
  if (auto listener = std::dynamic_pointer_cast<ScrollViewDidEndDragging>(delegate()))
    listener->scrollViewDidEndDragging(*this, false);
}

}  // namespace kit
