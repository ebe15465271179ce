/*
 * Shows one transaction in the ticket form: setTransaction stores it and calls updateUI, which
 * copies its texts into whichever labels are connected. Amounts pass through creditText first, to
 * gain their sign.
 */
#include "TavrinMedia/offerwall/support/TNTransactionInfoView.h"

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/model/TNTransaction.h"

namespace tavrin {

namespace {

// The amount text as the service sent it, with a "+" in front; a negative
// amount keeps its own sign, as the credit texts elsewhere show it.
std::string creditText(const std::optional<std::string>& amount) {
  // The amount is handled as text, never parsed: "150" becomes "+150" and "-20" stays "-20".
  // Emptiness is tested first because front() on an empty string is undefined.
  const std::string text = amount.value_or("");
  if (!text.empty() && text.front() == '-') return text;
  return "+" + text;
}

}  // namespace

std::string TNTransactionInfoView::identifier() { return "TNTransactionInfoView"; }

void TNTransactionInfoView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNTransactionInfoView>("TNTransactionInfoView", "View")
      .weakOutlet("lblCredit", &TNTransactionInfoView::lblCredit_)
      .weakOutlet("lblOfferName", &TNTransactionInfoView::lblOfferName_)
      .weakOutlet("lblOfferDesc", &TNTransactionInfoView::lblOfferDesc_)
      .weakOutlet("lblOfferOpenedDate", &TNTransactionInfoView::lblOfferOpenedDate_);
}

void TNTransactionInfoView::setTransaction(std::shared_ptr<TNTransaction> transaction) {
  if (!transaction) return;
  transaction_ = std::move(transaction);
  updateUI();
}

// A missing name, date or description is written as empty text, so nothing from the transaction
// shown before is left in those labels.
void TNTransactionInfoView::updateUI() {
  if (!transaction_) return;
  if (auto label = lblCredit()) label->setText(creditText(transaction_->currencyAdjustment()));
  if (auto label = lblOfferName()) label->setText(transaction_->offerName().value_or(""));
  if (auto label = lblOfferOpenedDate()) label->setText(transaction_->timestamp().value_or(""));
  if (auto label = lblOfferDesc()) label->setText(transaction_->desc().value_or(""));
}

}  // namespace tavrin
