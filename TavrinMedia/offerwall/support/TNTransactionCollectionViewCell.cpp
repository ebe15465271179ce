/*
 * Connects the history row's labels and marker to the nib by outlet name and shapes the marker
 * when the nib wakes. Storing a transaction leaves the labels untouched; whoever fills the row
 * writes them separately.
 */
#include "TavrinMedia/offerwall/support/TNTransactionCollectionViewCell.h"

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/model/TNTransaction.h"

namespace tavrin {

std::string TNTransactionCollectionViewCell::identifier() { return "TNTransactionCollectionViewCell"; }

void TNTransactionCollectionViewCell::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNTransactionCollectionViewCell>("TNTransactionCollectionViewCell", "CollectionViewCell")
      .weakOutlet("payoutLabel", &TNTransactionCollectionViewCell::payoutLabel_)
      .weakOutlet("statusLabel", &TNTransactionCollectionViewCell::statusLabel_)
      .weakOutlet("dateLabel", &TNTransactionCollectionViewCell::dateLabel_)
      .weakOutlet("offernameLabel", &TNTransactionCollectionViewCell::offernameLabel_)
      .weakOutlet("markerView", &TNTransactionCollectionViewCell::markerView_);
}

void TNTransactionCollectionViewCell::awakeFromNib() {
  kit::CollectionViewCell::awakeFromNib();
  if (auto marker = markerView()) {
    // The path is built once from the bounds at load and is not rebuilt on layout, so it fits only
    // while the marker keeps its nib size.
    marker->layer().mask = kit::RoundedMaskPath{marker->bounds(), kit::RectCorner::TopRight | kit::RectCorner::BottomRight,
                                                {kMarkerCornerRadius, kMarkerCornerRadius}};
  }
}

// Null is accepted and drops the row's hold on the earlier transaction.
void TNTransactionCollectionViewCell::setTransaction(std::shared_ptr<TNTransaction> transaction) {
  transaction_ = std::move(transaction);
}

}  // namespace tavrin
