#pragma once
// Gesture recognizers attached to a view. The view holds its recognizers;
// a recognizer holds its view and its targets weakly. A tap in tests
// (kit::tap) fires the nearest enabled tap recognizer on the hit view or
// its ancestors, unless a control lies on the way: then the control wins.
//
// Threading: main thread only.
//
//   auto tap = std::make_shared<kit::TapGestureRecognizer>();
//   tap->addTarget(weak_from_this(), [this](kit::Object* sender) { onHeaderTapped(sender); });
//   headerView->addGestureRecognizer(tap);
#include <functional>
#include <memory>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Object.h"

namespace kit {

class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class KIT_EXPORT GestureRecognizer : public Object {
 public:
  using Action = std::function<void(Object* sender)>;

  GestureRecognizer() = default;
  std::string className() const override { return "GestureRecognizer"; }

  // Sent with the recognizer as sender; a target that is gone gets nothing.
  void addTarget(std::weak_ptr<Object> target, Action action);
  void addAction(Action action);  // lives as long as the recognizer
  void removeTarget(const Object* target);

  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { KIT_ASSERT_MAIN_THREAD(); enabled_ = enabled; }
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { KIT_ASSERT_MAIN_THREAD(); cancelsTouchesInView_ = cancels; }
  GestureRecognizerState state() const { return state_; }
  // Where the gesture happened, in the view's coordinates (or another's).
  Point locationInView(const View* view) const;

  // Recognizes at a point of its view: state Ended, actions sent, then
  // back to Possible. Does nothing when disabled or detached.
  void recognize(Point locationInView);

 private:
  friend class View;
  void setView(const std::shared_ptr<View>& view) { KIT_ASSERT_MAIN_THREAD(); view_ = view; }

  struct Entry {
    std::weak_ptr<Object> target;
    bool hasTarget;
    Action action;
  };
  std::vector<Entry> entries_;
  std::weak_ptr<View> view_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  Point location_;
};

class KIT_EXPORT TapGestureRecognizer : public GestureRecognizer {
 public:
  TapGestureRecognizer() = default;
  std::string className() const override { return "TapGestureRecognizer"; }

  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { KIT_ASSERT_MAIN_THREAD(); taps_ = taps; }
  int numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(int touches) { KIT_ASSERT_MAIN_THREAD(); touches_ = touches; }

 private:
  int taps_ = 1;
  int touches_ = 1;
};

}  // namespace kit
