#pragma once
// The support area's transaction history: the user's credited transactions
// and incomplete offers, one row each, asked for once when the view loads.
// A row with a click id is an incomplete offer; its missing-points button
// either explains that crediting may still be under way or asks the parent
// support screen to open the ticket form for it.
//
// Threading: main thread only; the history reply arrives on the main queue.
//
//   auto history = std::make_shared<tavrin::TNHistoryViewController>();
//   support->addChildViewController(history);   // loading its view sends the request
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/offerwall/support/TNTransactionDelegateProtocol.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class Bundle;
class ClassRegistry;
}  // namespace kit

namespace tavrin {

class TNTransaction;

class TAVRIN_EXPORT TNHistoryViewController : public kit::ViewController,
                                public kit::CollectionViewDataSource,
                                public kit::CollectionViewDelegate,
                                public kit::CollectionViewSizeForItem,
                                public kit::CollectionViewInsetForSection,
                                public kit::CollectionViewMinimumLineSpacing,
                                public kit::CollectionViewMinimumInteritemSpacing,
                                public TNTransactionDelegateProtocol,
                                public TNTransactionDelegateShowErrorWithTitle,
                                public TNTransactionDelegateShowSupportPageForTransaction {
 public:
  static constexpr double kRowHeight = 130.0;

  // From the nib "TNHistoryViewController" of the framework's bundle unless told otherwise.
  explicit TNHistoryViewController(std::optional<std::string> nibName = std::string("TNHistoryViewController"),
                                   const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNHistoryViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- screen ---------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // --- rows -----------------------------------------------------------------
  void showErrorWithTitle(const std::string& title, const std::string& message) override;
  // Asks the parent support screen to show the ticket form for the transaction.
  void showSupportPageForTransaction(const std::shared_ptr<TNTransaction>& transaction) override;

  // --- collection view -------------------------------------------------------
  long numberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                  const kit::IndexPath& indexPath) override;
  kit::Size sizeForItemAtIndexPath(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                   const kit::IndexPath& indexPath) override;
  kit::EdgeInsets insetForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                         long section) override;
  double minimumLineSpacingForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                             long section) override;
  double minimumInteritemSpacingForSectionAtIndex(kit::CollectionView& collectionView,
                                                  kit::CollectionViewLayout& layout, long section) override;

  // --- outlets and state -------------------------------------------------------
  std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_.lock(); }
  std::shared_ptr<kit::Label> noOffersCompleted() const { return noOffersCompleted_.lock(); }
  const std::vector<std::shared_ptr<TNTransaction>>& transactions() const { return transactions_; }
  bool isLoading() const { return isLoading_; }

 private:
  std::weak_ptr<kit::CollectionView> collectionView_;
  std::weak_ptr<kit::Label> noOffersCompleted_;
  std::vector<std::shared_ptr<TNTransaction>> transactions_;
  bool isLoading_ = false;
};

}  // namespace tavrin
