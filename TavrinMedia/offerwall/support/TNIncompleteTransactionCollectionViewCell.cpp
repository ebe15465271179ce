/*
 * Adds a missing-points button to the plain transaction row and lets the transaction's hours
 * decide what it does. setTransaction stores the transaction through the base class and then
 * updates the button's visibility. A tap reads the hours again and sends one of two requests to
 * the delegate, or none.
 */
#include "TavrinMedia/offerwall/support/TNIncompleteTransactionCollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNTransaction.h"

namespace tavrin {

std::string TNIncompleteTransactionCollectionViewCell::identifier() {
  return "TNIncompleteTransactionCollectionViewCell";
}

void TNIncompleteTransactionCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry
      .registerClass<TNIncompleteTransactionCollectionViewCell>("TNIncompleteTransactionCollectionViewCell",
                                                                "TNTransactionCollectionViewCell")
      .weakOutlet("lblDesc", &TNIncompleteTransactionCollectionViewCell::lblDesc_)
      .weakOutlet("btnMissingPoints", &TNIncompleteTransactionCollectionViewCell::btnMissingPoints_)
      .weakOutlet("mainView", &TNIncompleteTransactionCollectionViewCell::mainView_)
      .action("didSelectMissingPoints:", &TNIncompleteTransactionCollectionViewCell::didSelectMissingPoints);
}

void TNIncompleteTransactionCollectionViewCell::awakeFromNib() {
  TNTransactionCollectionViewCell::awakeFromNib();
  if (auto button = btnMissingPoints()) makeRoundedCorner(*button, kButtonCornerRadius);
}

void TNIncompleteTransactionCollectionViewCell::setTransaction(std::shared_ptr<TNTransaction> transaction) {
  // The base call comes first because updateUI reads the transaction back through transaction().
  TNTransactionCollectionViewCell::setTransaction(std::move(transaction));
  updateUI();
}

void TNIncompleteTransactionCollectionViewCell::updateUI() {
  auto button = btnMissingPoints();
  if (!button) return;
  const auto& shown = transaction();
  // At 336 hours the button still shows, at 337 it is hidden. The result is set both ways, so a
  // reused cell gets its button back.
  button->setHidden(shown && shown->hours() > kLastHourOfButton);
}

void TNIncompleteTransactionCollectionViewCell::didSelectMissingPoints(kit::Object* /*sender*/) {
  // Held in its own shared pointer, so the transaction stays alive through the delegate call even
  // if the cell is given another one meanwhile.
  auto shown = transaction();
  if (!shown) return;
  const auto hours = shown->hours();
  auto target = delegate();
  if (hours <= kLastHourOfAlert) {
    // Each request has its own interface, so a delegate that is gone or lacks this one makes the
    // tap do nothing.
    if (auto alerts = std::dynamic_pointer_cast<TNTransactionDelegateShowErrorWithTitle>(target))
      alerts->showErrorWithTitle(kInProgressTitle, kInProgressMessage);
  } else if (hours <= kLastHourOfForm) {
    if (auto support = std::dynamic_pointer_cast<TNTransactionDelegateShowSupportPageForTransaction>(target))
      support->showSupportPageForTransaction(shown);
  }
  // At 336 hours the button still shows but asks for nothing; beyond it is hidden.
}

}  // namespace tavrin
