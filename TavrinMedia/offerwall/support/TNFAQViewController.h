#pragma once
// The support area's question-and-answer page: one row per entry of the
// bundle's "faqs" property list, in its order. A tap opens a row to show its
// answer; at most one row is open, and a tap on another row moves it there.
// Closed rows are 100 points high; the open row is as high as its cell
// needs at the page's width, plus 21 points.
//
// A missing list, or one whose top level is not an array, gives an empty
// page; an entry without a question or an answer shows an empty label.
//
// Threading: main thread only.
//
//   auto faq = std::make_shared<TNFAQViewController>("TNFAQViewController", &kit::Bundle::bundleForClass());
//   support->addChildViewController(faq);   // its view reads the list when it loads
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/ui/CollectionView.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNFAQViewController : public kit::ViewController,
                            public kit::CollectionViewDataSource,
                            public kit::CollectionViewDelegate,
                            public kit::CollectionViewDidSelectItem,
                            public kit::CollectionViewSizeForItem,
                            public kit::CollectionViewInsetForSection,
                            public kit::CollectionViewMinimumLineSpacing,
                            public kit::CollectionViewMinimumInteritemSpacing {
 public:
  static constexpr double kClosedRowHeight = 100.0;
  // Added below the open row's fitted height.
  static constexpr double kOpenRowExtraHeight = 21.0;

  using kit::ViewController::ViewController;
  std::string className() const override { return "TNFAQViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // --- collection view -------------------------------------------------------
  long numberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                  const kit::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;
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
  // The list as read: an array, empty when the file is missing or no array.
  const nlohmann::json& faqs() const { return faqs_; }
  const std::optional<kit::IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }

 private:
  // The entry's text under the key; empty when the row, the key or its text is missing.
  std::string textOf(long item, const char* key) const;

  std::weak_ptr<kit::CollectionView> collectionView_;
  nlohmann::json faqs_ = nlohmann::json::array();
  std::optional<kit::IndexPath> selectedIndexPath_;
};

}  // namespace tavrin
