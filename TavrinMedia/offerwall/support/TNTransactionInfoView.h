#pragma once
// The ticket form's first piece: the transaction the ticket is about, with
// its amount, offer name, description and date.
//
// Threading: main thread only.
//
//   auto info = kit::Nib::nibWithNibName(TNTransactionInfoView::identifier(), bundle)
//                   ->instantiateWithOwner(nullptr).back();
//   std::dynamic_pointer_cast<TNTransactionInfoView>(info)->setTransaction(transaction);
#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNTransaction;

class TAVRIN_EXPORT TNTransactionInfoView : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "TNTransactionInfoView"; }
  // The nib name.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  const std::shared_ptr<TNTransaction>& transaction() const { return transaction_; }
  // Stores and shows it; none is ignored, so the earlier one stays shown.
  void setTransaction(std::shared_ptr<TNTransaction> transaction);
  void updateUI();

  std::shared_ptr<kit::Label> lblCredit() const { return lblCredit_.lock(); }
  std::shared_ptr<kit::Label> lblOfferName() const { return lblOfferName_.lock(); }
  std::shared_ptr<kit::Label> lblOfferDesc() const { return lblOfferDesc_.lock(); }
  std::shared_ptr<kit::Label> lblOfferOpenedDate() const { return lblOfferOpenedDate_.lock(); }

 private:
  std::weak_ptr<kit::Label> lblCredit_;
  std::weak_ptr<kit::Label> lblOfferName_;
  std::weak_ptr<kit::Label> lblOfferDesc_;
  std::weak_ptr<kit::Label> lblOfferOpenedDate_;
  std::shared_ptr<TNTransaction> transaction_;
};

}  // namespace tavrin
