/*
 * Keeps a control's actions and its state flags. addTarget and addAction append to one list, which
 * sendActionsForControlEvents walks in order and removeTarget prunes. The flag setters ignore an
 * unchanged value and otherwise store the new one before calling stateDidChange, so an override
 * reads the new state.
 */
#include "kit/ui/Control.h"

#include <algorithm>

namespace kit {

void Control::addTarget(std::weak_ptr<Object> target, Action action, ControlEvent events) {
  KIT_ASSERT_MAIN_THREAD();
  if (!action) return;
  entries_.push_back({std::move(target), true, std::move(action), events});
}

void Control::addAction(Action action, ControlEvent events) {
  KIT_ASSERT_MAIN_THREAD();
  if (!action) return;
  entries_.push_back({{}, false, std::move(action), events});
}

void Control::removeTarget(const Object* target) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [target](const Entry& e) {
                                  // A targetless entry and one whose target is gone both lock to
                                  // null; hasTarget tells them apart.
                                  if (!target) return !e.hasTarget;
                                  return e.hasTarget && e.target.lock().get() == target;
                                }),
                 entries_.end());
}

bool Control::hasActionsForControlEvent(ControlEvent event) const {
  return std::any_of(entries_.begin(), entries_.end(), [event](const Entry& e) {
    return intersects(e.events, event) && (!e.hasTarget || !e.target.expired());
  });
}

void Control::sendActionsForControlEvents(ControlEvent events) {
  KIT_ASSERT_MAIN_THREAD();
  auto self = sharedAs<Control>();  // an action may drop the last other reference
  auto entries = entries_;          // an action may add or remove actions
  // Walking the copy means that an action added or removed during a send counts only from the next
  // send.
  for (auto& e : entries) {
    if (!intersects(e.events, events)) continue;
    std::shared_ptr<Object> target;
    if (e.hasTarget) {
      // The locked pointer keeps the target alive until its action returns.
      target = e.target.lock();
      if (!target) continue;
    }
    e.action(this);
  }
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

// Disabled is the inverse of the stored flag: a disabled, selected control gives 2 | 4 = 6.
ControlState Control::state() const {
  auto bits = std::uint32_t(0);
  if (highlighted_) bits |= std::uint32_t(ControlState::Highlighted);
  if (!enabled_) bits |= std::uint32_t(ControlState::Disabled);
  if (selected_) bits |= std::uint32_t(ControlState::Selected);
  return ControlState(bits);
}

}  // namespace kit
