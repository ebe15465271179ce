/*
 * Keeps titles and enabled flags in two parallel vectors, with the selection as an index into both
 * or kNoSegment. Inserting and removing change both vectors together and shift the selection so it
 * stays on the same segment. Geometry is computed from the bounds on demand, and touchSegment is
 * the one path here that sends an event.
 */
#include "kit/ui/SegmentedControl.h"

#include <algorithm>

namespace kit {

SegmentedControl::SegmentedControl() = default;

// The flags are sized from the member titles_, which is declared before enabled_ and so already
// holds the moved titles.
SegmentedControl::SegmentedControl(std::vector<std::string> titles)
    : titles_(std::move(titles)), enabled_(titles_.size(), true) {}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool /*animated*/) {
  KIT_ASSERT_MAIN_THREAD();
  index = std::clamp(index, 0, numberOfSegments());
  titles_.insert(titles_.begin() + index, title);
  enabled_.insert(enabled_.begin() + index, true);
  // A segment put at or before the selected one pushes it right: with 1 selected, inserting at 1
  // makes the selection 2. kNoSegment is below any clamped index and stays as it is.
  if (selected_ >= index) ++selected_;
}

void SegmentedControl::removeSegmentAtIndex(int index, bool /*animated*/) {
  KIT_ASSERT_MAIN_THREAD();
  if (index < 0 || index >= numberOfSegments()) return;
  titles_.erase(titles_.begin() + index);
  enabled_.erase(enabled_.begin() + index);
  // Removing the selected segment selects none rather than a neighbour; removing an earlier one
  // moves the index down, so 2 becomes 1.
  if (selected_ == index)
    selected_ = kNoSegment;
  else if (selected_ > index)
    --selected_;
}

void SegmentedControl::removeAllSegments() {
  titles_.clear();
  enabled_.clear();
  selected_ = kNoSegment;
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
  if (index < 0 || index >= numberOfSegments()) return {};
  return titles_[size_t(index)];
}

void SegmentedControl::setTitle(const std::string& title, int index) {
  if (index < 0 || index >= numberOfSegments()) return;
  titles_[size_t(index)] = title;
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const {
  return index >= 0 && index < numberOfSegments() && enabled_[size_t(index)];
}

void SegmentedControl::setEnabled(bool enabled, int index) {
  if (index < 0 || index >= numberOfSegments()) return;
  enabled_[size_t(index)] = enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  KIT_ASSERT_MAIN_THREAD();
  // The enabled flag is not consulted, so code can select a segment that a touch cannot.
  selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
}

void SegmentedControl::setTitleTextAttributes(TextAttributes attributes, ControlState state) {
  if (state == ControlState::Selected)
    selectedAttributes_ = std::move(attributes);
  else if (state == ControlState::Normal)
    normalAttributes_ = std::move(attributes);
}

TextAttributes SegmentedControl::titleTextAttributesForState(ControlState state) const {
  return state == ControlState::Selected ? selectedAttributes_ : normalAttributes_;
}

Rect SegmentedControl::rectForSegmentAtIndex(int index) const {
  if (index < 0 || index >= numberOfSegments()) return {};
  Size size = bounds().size;
  double width = size.width / numberOfSegments();
  return {width * index, 0, width, size.height};
}

int SegmentedControl::segmentAtPoint(Point point) const {
  // The empty test also guards the division by the number of segments below.
  if (titles_.empty() || !bounds().contains(point)) return kNoSegment;
  double width = bounds().size.width / numberOfSegments();
  // With three segments over a width of 300, x = 250 gives int(2.5) = 2. The clamp keeps a
  // quotient rounded up at the right edge on the last segment.
  return std::clamp(int(point.x / width), 0, numberOfSegments() - 1);
}

bool SegmentedControl::touchSegment(int index) {
  KIT_ASSERT_MAIN_THREAD();
  if (!isEnabled() || !isEnabledForSegmentAtIndex(index)) return false;
  // The touch counts as taken, yet no event goes out because the value did not change.
  if (index == selected_) return true;
  // Stored before the actions are sent, so a target that reads selectedSegmentIndex() gets the new
  // segment.
  selected_ = index;
  sendActionsForControlEvents(ControlEvent::ValueChanged);
  return true;
}

}  // namespace kit
