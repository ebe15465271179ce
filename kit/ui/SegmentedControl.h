#pragma once
// A row of titled segments, one of them selected. A user's tap on another
// segment selects it and sends ValueChanged; a tap on the selected segment,
// and every change made in code, sends nothing. Title text attributes
// (colour, font) are kept per state, normal and selected, as values.
//
// Threading: main thread only.
//
//   auto tabs = std::make_shared<kit::SegmentedControl>(std::vector<std::string>{"FAQ", "History"});
//   tabs->addTarget(weak_from_this(), [this](kit::Object*) { onViewTypeChange(); }, kit::ControlEvent::ValueChanged);
//   kit::tapSegment(tabs, 1);  // in a test
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"

namespace kit {

// The attributes a title may carry; an empty one is the control's default.
struct KIT_EXPORT TextAttributes {
  std::optional<Color> foregroundColor;
  std::optional<Font> font;
  bool operator==(const TextAttributes&) const = default;
};

class KIT_EXPORT SegmentedControl : public Control {
 public:
  static constexpr int kNoSegment = -1;

  SegmentedControl();
  explicit SegmentedControl(std::vector<std::string> titles);
  std::string className() const override { return "SegmentedControl"; }

  int numberOfSegments() const { return int(titles_.size()); }
  // index is clamped into 0...numberOfSegments.
  void insertSegmentWithTitle(const std::string& title, int index, bool animated);
  void removeSegmentAtIndex(int index, bool animated);
  void removeAllSegments();
  // Empty for an index out of range.
  std::string titleForSegmentAtIndex(int index) const;
  void setTitle(const std::string& title, int index);
  bool isEnabledForSegmentAtIndex(int index) const;
  using Control::setEnabled;
  void setEnabled(bool enabled, int index);

  int selectedSegmentIndex() const { return selected_; }
  // In code: no event. An index out of range selects no segment.
  void setSelectedSegmentIndex(int index);

  // Only Normal and Selected are kept; another state reads Normal's.
  void setTitleTextAttributes(TextAttributes attributes, ControlState state);
  TextAttributes titleTextAttributesForState(ControlState state) const;

  // The segments share the width equally.
  Rect rectForSegmentAtIndex(int index) const;
  int segmentAtPoint(Point point) const;

  // A user's touch on a segment (what tapSegment and a tap deliver).
  // Returns whether the touch was taken.
  bool touchSegment(int index);

  void layoutSubviews() override {}

 private:
  std::vector<std::string> titles_;
  std::vector<bool> enabled_;
  int selected_ = kNoSegment;
  TextAttributes normalAttributes_;
  TextAttributes selectedAttributes_;
};

}  // namespace kit
