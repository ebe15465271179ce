#pragma once
// A view that sends actions for events: target–action by control event,
// with enabled, highlighted and selected states.
//
// A target is held weakly: once it is gone its actions are not sent. An
// action added without a target (addAction) lives as long as the control.
//
// Threading: main thread only; actions run inline in
// sendActionsForControlEvents.
//
//   button->addTarget(weak_from_this(), [this](kit::Object* sender) { onClosePressed(sender); },
//                     kit::ControlEvent::TouchUpInside);
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

enum class ControlEvent : std::uint32_t {
  TouchDown = 1 << 0,
  TouchDownRepeat = 1 << 1,
  TouchDragInside = 1 << 2,
  TouchDragOutside = 1 << 3,
  TouchDragEnter = 1 << 4,
  TouchDragExit = 1 << 5,
  TouchUpInside = 1 << 6,
  TouchUpOutside = 1 << 7,
  TouchCancel = 1 << 8,
  ValueChanged = 1 << 12,
  EditingDidBegin = 1 << 16,
  EditingChanged = 1 << 17,
  EditingDidEnd = 1 << 18,
  EditingDidEndOnExit = 1 << 19,
  AllTouchEvents = 0x00000FFF,
  AllEditingEvents = 0x000F0000,
  AllEvents = 0xFFFFFFFF,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
  return ControlEvent(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool intersects(ControlEvent a, ControlEvent b) { return (std::uint32_t(a) & std::uint32_t(b)) != 0; }

// Bits of a control's state; Normal is no bit.
enum class ControlState : std::uint32_t {
  Normal = 0,
  Highlighted = 1 << 0,
  Disabled = 1 << 1,
  Selected = 1 << 2,
};
constexpr ControlState operator|(ControlState a, ControlState b) {
  return ControlState(std::uint32_t(a) | std::uint32_t(b));
}

class KIT_EXPORT Control : public View {
 public:
  using Action = std::function<void(Object* sender)>;

  using View::View;
  std::string className() const override { return "Control"; }

  void addTarget(std::weak_ptr<Object> target, Action action, ControlEvent events);
  void addAction(Action action, ControlEvent events);
  // Removes every action of the target (all targetless actions for nullptr).
  void removeTarget(const Object* target);
  bool hasActionsForControlEvent(ControlEvent event) const;
  // Sends every action registered for any of the events, in the order added.
  void sendActionsForControlEvents(ControlEvent events);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  ControlState state() const;

 protected:
  // Called after enabled, highlighted or selected changed.
  virtual void stateDidChange() {}

 private:
  struct Entry {
    std::weak_ptr<Object> target;
    bool hasTarget;
    Action action;
    ControlEvent events;
  };
  std::vector<Entry> entries_;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool selected_ = false;
};

}  // namespace kit
