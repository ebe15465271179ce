/*
 * Turns presses on two buttons into a single yes/no choice whose only record is which checkmark is
 * visible. One action serves both buttons: it finds the pressed one by comparing pointers, moves
 * the mark and then tells the delegate.
 */
#include "TavrinMedia/offerwall/TNOfferTimeCompletedView.h"

#include "kit/ui/ClassRegistry.h"

namespace tavrin {

std::string TNOfferTimeCompletedView::identifier() { return "TNOfferTimeCompletedView"; }

void TNOfferTimeCompletedView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNOfferTimeCompletedView>("TNOfferTimeCompletedView", "View")
      .weakOutlet("yesButton", &TNOfferTimeCompletedView::yesButton_)
      .weakOutlet("noButton", &TNOfferTimeCompletedView::noButton_)
      .weakOutlet("yesCheckmark", &TNOfferTimeCompletedView::yesCheckmark_)
      .weakOutlet("noCheckmark", &TNOfferTimeCompletedView::noCheckmark_)
      .action("onSelectionChange:", &TNOfferTimeCompletedView::onSelectionChange);
}

// The delegate is not told; afterwards a press on either button counts as a new choice.
void TNOfferTimeCompletedView::clearSelection() {
  if (auto mark = yesCheckmark()) mark->setHidden(true);
  if (auto mark = noCheckmark()) mark->setHidden(true);
}

void TNOfferTimeCompletedView::onSelectionChange(kit::Object* sender) {
  if (!sender) return;
  auto pressed = yesButton();
  auto chosen = yesCheckmark();
  auto other = noCheckmark();
  // The marks start out paired for yes; a press on no swaps them, and any other sender is ignored.
  if (!pressed || pressed.get() != sender) {
    pressed = noButton();
    std::swap(chosen, other);
    if (!pressed || pressed.get() != sender) return;
  }
  // A press on the answer already chosen changes nothing.
  if (!chosen || !chosen->isHidden()) return;
  // Both marks change before the delegate is called, so it can already read the new choice.
  chosen->setHidden(false);
  if (other) other->setHidden(true);
  if (auto delegate = delegate_.lock()) delegate->onChoiceChange(pressed);
}

}  // namespace tavrin
