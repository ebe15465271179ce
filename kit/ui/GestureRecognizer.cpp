/*
 * Stores a recognizer's actions, fires them for a gesture, and maintains the link between a
 * recognizer and its view. The two View methods change the view's list and the recognizer's back
 * reference together, moving a recognizer out of its old view before it joins another. recognize()
 * depends on that link and stores the location that actions can read back through
 * locationInView().
 */
#include "kit/ui/GestureRecognizer.h"

#include <algorithm>

#include "kit/ui/View.h"

namespace kit {

void GestureRecognizer::addTarget(std::weak_ptr<Object> target, Action action) {
  KIT_ASSERT_MAIN_THREAD();
  if (!action) return;
  // The flag tells an action whose target has gone from one that had no target, as both hold a
  // weak pointer that locks to null.
  entries_.push_back({std::move(target), true, std::move(action)});
}

void GestureRecognizer::addAction(Action action) {
  KIT_ASSERT_MAIN_THREAD();
  if (!action) return;
  entries_.push_back({{}, false, std::move(action)});
}

void GestureRecognizer::removeTarget(const Object* target) {
  KIT_ASSERT_MAIN_THREAD();
  std::erase_if(entries_, [target](const Entry& entry) {
    // Null removes the actions added without a target. An entry whose target has gone locks to
    // null, so it matches neither case and stays.
    if (!target) return !entry.hasTarget;
    return entry.hasTarget && entry.target.lock().get() == target;
  });
}

Point GestureRecognizer::locationInView(const View* view) const {
  auto own = view_.lock();
  if (!own || view == own.get()) return location_;
  return own->convertPointToView(location_, view);
}

void GestureRecognizer::recognize(Point locationInView) {
  KIT_ASSERT_MAIN_THREAD();
  if (!enabled_ || !view_.lock()) return;
  auto self = sharedAs<GestureRecognizer>();  // an action may detach it
  location_ = locationInView;
  state_ = GestureRecognizerState::Ended;
  // Iterates over a copy because an action may add or remove entries, which would invalidate the
  // loop's iterators. Changes made during the loop take effect from the next gesture.
  auto entries = entries_;
  for (auto& entry : entries) {
    if (entry.hasTarget && !entry.target.lock()) continue;
    entry.action(this);
  }
  state_ = GestureRecognizerState::Possible;
}

// View's side lives here so that View.cpp needs no recognizer code.
void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  KIT_ASSERT_MAIN_THREAD();
  if (!recognizer) return;
  if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer);
  // Adding a recognizer twice keeps one entry, so its actions fire once per gesture.
  if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end())
    return;
  gestureRecognizers_.push_back(recognizer);
  recognizer->setView(sharedAs<View>());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  KIT_ASSERT_MAIN_THREAD();
  auto found = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (found == gestureRecognizers_.end()) return;
  gestureRecognizers_.erase(found);
  recognizer->setView(nullptr);
}

}  // namespace kit
