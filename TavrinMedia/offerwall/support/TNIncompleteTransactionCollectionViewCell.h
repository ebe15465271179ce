#pragma once
// A row of the history for an offer not yet credited (one with a click id):
// the plain row plus the offer's description and a missing-points button.
// The button shows up to 336 hours after the click. A tap up to 23 hours
// asks the delegate for a "may still be crediting" alert; from 24 through
// 335 hours it asks the delegate to open the ticket form for the
// transaction; at 336 hours it does nothing.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/offerwall/support/TNTransactionCollectionViewCell.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNIncompleteTransactionCollectionViewCell : public TNTransactionCollectionViewCell {
 public:
  using TNTransactionCollectionViewCell::TNTransactionCollectionViewCell;
  std::string className() const override { return "TNIncompleteTransactionCollectionViewCell"; }

  static constexpr int kLastHourOfAlert = 23;
  static constexpr int kLastHourOfForm = 335;
  static constexpr int kLastHourOfButton = 336;
  static constexpr double kButtonCornerRadius = 4.0;
  static constexpr const char* kInProgressTitle = "Crediting May Be In Progress";
  static constexpr const char* kInProgressMessage =
      "Some offers take longer to credit than others. Please allow at least 24 hours before requesing support.";

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void awakeFromNib() override;
  // Also updates the button (updateUI).
  void setTransaction(std::shared_ptr<TNTransaction> transaction) override;
  // Hides the button past 336 hours; shows it otherwise, also without a transaction.
  void updateUI();
  // The button's action; the sender is not read.
  void didSelectMissingPoints(kit::Object* sender);

  std::shared_ptr<kit::Label> lblDesc() const { return lblDesc_.lock(); }
  std::shared_ptr<kit::Button> btnMissingPoints() const { return btnMissingPoints_.lock(); }
  std::shared_ptr<kit::View> mainView() const { return mainView_.lock(); }

 private:
  std::weak_ptr<kit::Label> lblDesc_;
  std::weak_ptr<kit::Button> btnMissingPoints_;
  std::weak_ptr<kit::View> mainView_;
};

}  // namespace tavrin
