/*
 * Requests the transaction list once on load and shows it in a collection view with two kinds of
 * row. The reply stores the list, clears the loading flag and posts a reload to the main queue;
 * the count callback then also decides whether the empty-list label shows. Rows get this
 * controller as their delegate, so a row's request for an alert or for the ticket form comes back
 * here, and the latter is passed on to the parent controller.
 */
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"

#include <cstdlib>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ReplyBinding.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/common/ViewControllerUtility.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/support/TNIncompleteTransactionCollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "TavrinMedia/offerwall/support/TNTransactionCollectionViewCell.h"

namespace tavrin {


// A null bundle is replaced before the base class sees it, so the nib is looked up in the
// framework's bundle.
TNHistoryViewController::TNHistoryViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : kit::ViewController(std::move(nibName), nibBundle ? nibBundle : &kit::Bundle::bundleForClass()) {}

void TNHistoryViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNHistoryViewController>("TNHistoryViewController", "ViewController")
      .weakOutlet("collectionView", &TNHistoryViewController::collectionView_)
      .weakOutlet("noOffersCompleted", &TNHistoryViewController::noOffersCompleted_);
}

void TNHistoryViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  if (auto list = collectionView()) {
    const auto& bundle = kit::Bundle::bundleForClass();
    for (const auto& name :
         {TNTransactionCollectionViewCell::identifier(), TNIncompleteTransactionCollectionViewCell::identifier()})
      list->registerNib(kit::Nib::nibWithNibName(name, bundle), name);
  }
  // Raised before the request goes out, so a count asked for in the meantime leaves the empty-list
  // label alone.
  isLoading_ = true;
  auto self = sharedAs<TNHistoryViewController>();
  TavrinRestAPI::sharedInstance().fetchHistory(
      bindReply(self,
                [](TNHistoryViewController& history, TavrinRestAPI::TransactionList transactions) {
                  // The list and the flag are both set before the reload is posted, because the
                  // reload asks for the count, which reads them. With the flag still up, an empty
                  // history would not bring up its label.
                  history.transactions_ = std::move(transactions);
                  history.isLoading_ = false;
                  // The posted task holds a shared pointer, so the controller outlives the wait
                  // for its turn on the queue.
                  kit::mainQueue().post([shown = history.sharedAs<TNHistoryViewController>()] {
                    if (auto list = shown->collectionView()) list->reloadData();
                  });
                }),
      bindReply(self, [](TNHistoryViewController& history) { history.isLoading_ = false; }), false, true);
}

void TNHistoryViewController::viewWillLayoutSubviews() {
  kit::ViewController::viewWillLayoutSubviews();
  // The rows are as wide as the view, so their sizes must be worked out again when its bounds
  // change.
  if (auto list = collectionView())
    if (auto& layout = list->collectionViewLayout()) layout->invalidateLayout();
}

void TNHistoryViewController::showErrorWithTitle(const std::string& title, const std::string& message) {
  showAlertWithTitile(*this, title, message);
}

void TNHistoryViewController::showSupportPageForTransaction(const std::shared_ptr<TNTransaction>& transaction) {
  // Without a parent of the support screen's type the cast gives null and the request is dropped.
  if (auto support = std::dynamic_pointer_cast<TNSupportViewController>(parentViewController()))
    support->selectEmailViewControllerForTransaction(transaction);
}

// --- collection view --------------------------------------------------------------

long TNHistoryViewController::numberOfItemsInSection(kit::CollectionView&, long) {
  const long count = long(transactions_.size());
  // Once loading has ended, 0 rows show the label and 1 or more hide it. During loading an empty
  // list only means that no reply has come yet, so the label keeps its state.
  if (!isLoading_)
    if (auto label = noOffersCompleted()) label->setHidden(count != 0);
  return count;
}

std::shared_ptr<kit::CollectionViewCell> TNHistoryViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  // An item outside the list yields a null transaction; the plain cell is then dequeued and
  // returned unfilled.
  const bool known = indexPath.item >= 0 && indexPath.item < long(transactions_.size());
  auto transaction = known ? transactions_[size_t(indexPath.item)] : nullptr;
  // The click id alone decides the kind of row, and with it the reuse identifier.
  const bool incomplete = transaction && transaction->clickId().has_value();
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(
      incomplete ? TNIncompleteTransactionCollectionViewCell::identifier()
                 : TNTransactionCollectionViewCell::identifier(),
      indexPath);
  // The incomplete cell derives from the plain one, so this cast succeeds for both kinds and the
  // shared labels are filled in one place.
  auto row = std::dynamic_pointer_cast<TNTransactionCollectionViewCell>(cell);
  if (!row || !transaction) return cell;
  if (incomplete)
    if (auto full = std::dynamic_pointer_cast<TNIncompleteTransactionCollectionViewCell>(row))
      if (auto label = full->lblDesc()) label->setText(transaction->desc().value_or(""));
  if (auto label = row->offernameLabel()) label->setText(transaction->offerName().value_or(""));
  if (auto label = row->dateLabel()) label->setText(transaction->timestamp().value_or(""));
  // A virtual call: the incomplete cell also updates its missing-points button here. A reused cell
  // therefore needs it for each new transaction, or the button would keep the state of the
  // previous one.
  row->setTransaction(transaction);
  row->setDelegate(sharedAs<TNHistoryViewController>());
  if (auto label = row->payoutLabel())
    label->setText(Utility::formatCredits(transaction->currencyAdjustment()));
  return cell;
}

kit::Size TNHistoryViewController::sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&,
                                                          const kit::IndexPath&) {
  // Both kinds of row share one fixed height, so nothing has to be measured.
  return {view()->bounds().size.width, kRowHeight};
}

kit::EdgeInsets TNHistoryViewController::insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                long) {
  return {5, 0, 0, 0};
}

double TNHistoryViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&,
                                                                    kit::CollectionViewLayout&, long) {
  return 0;
}

double TNHistoryViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                         kit::CollectionViewLayout&, long) {
  return 0;
}

}  // namespace tavrin
