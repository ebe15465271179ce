/*
 * Keeps a running flag that drives the view's hidden state only while hiding-when-stopped is on;
 * with that setting off, starting and stopping change the flag alone and leave visibility as it
 * was.
 */
#include "kit/ui/ActivityIndicator.h"

namespace kit {

ActivityIndicator::ActivityIndicator() : ActivityIndicator(Rect{0, 0, 20, 20}) {}

ActivityIndicator::ActivityIndicator(const Rect& frame) : View(frame) {
  setDefaultUserInteraction(false);
  setHidden(true);  // stopped, and hidden when stopped
}

void ActivityIndicator::startAnimating() {
  KIT_ASSERT_MAIN_THREAD();
  animating_ = true;
  if (hidesWhenStopped_) setHidden(false);
}

void ActivityIndicator::stopAnimating() {
  KIT_ASSERT_MAIN_THREAD();
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
  KIT_ASSERT_MAIN_THREAD();
  hidesWhenStopped_ = hides;
  if (hides && !animating_) setHidden(true);
}

}  // namespace kit
