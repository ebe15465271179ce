#pragma once
// A row of the history for a credited transaction: offer name, date and the
// amount, beside a marker whose right-hand corners are rounded. The history
// fills the labels, `transaction` and `delegate` each time it dequeues it.
//
// Threading: main thread only.
//
//   auto cell = collection.dequeueReusableCellWithReuseIdentifier(TNTransactionCollectionViewCell::identifier(), path);
//   row->setTransaction(transaction);
//   row->setDelegate(history);
#include <memory>
#include <string>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/offerwall/support/TNTransactionDelegateProtocol.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNTransaction;

class TAVRIN_EXPORT TNTransactionCollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNTransactionCollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // Masks the marker with its bounds as they are now, right-hand corners rounded.
  void awakeFromNib() override;

  const std::shared_ptr<TNTransaction>& transaction() const { return transaction_; }
  virtual void setTransaction(std::shared_ptr<TNTransaction> transaction);
  std::shared_ptr<TNTransactionDelegateProtocol> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNTransactionDelegateProtocol> delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<kit::Label> payoutLabel() const { return payoutLabel_.lock(); }
  // Nothing writes it: the nib's text stays.
  std::shared_ptr<kit::Label> statusLabel() const { return statusLabel_.lock(); }
  std::shared_ptr<kit::Label> dateLabel() const { return dateLabel_.lock(); }
  std::shared_ptr<kit::Label> offernameLabel() const { return offernameLabel_.lock(); }
  std::shared_ptr<kit::View> markerView() const { return markerView_.lock(); }

  static constexpr double kMarkerCornerRadius = 10.0;

 private:
  std::weak_ptr<kit::Label> payoutLabel_;
  std::weak_ptr<kit::Label> statusLabel_;
  std::weak_ptr<kit::Label> dateLabel_;
  std::weak_ptr<kit::Label> offernameLabel_;
  std::weak_ptr<kit::View> markerView_;
  std::shared_ptr<TNTransaction> transaction_;
  std::weak_ptr<TNTransactionDelegateProtocol> delegate_;
};

}  // namespace tavrin
