/*
 * Fills a collection view from a property list and keeps at most one row open through a single
 * optional index path. Loading registers both cell nibs, reads the entries and reloads. A tap
 * stores its path and reloads again; the cell and size callbacks then compare their path with the
 * stored one to choose the open or the closed form. Both take their text from textOf, so the text
 * measured is the text shown.
 */
#include "TavrinMedia/offerwall/support/TNFAQViewController.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/PropertyList.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/offerwall/support/TNQACollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNQuestionCollectionViewCell.h"

namespace tavrin {

namespace {

// A missing file, a failed read and a top level of another type all end as an empty array. The
// type check matters because faqs_.size() is the row count: nlohmann reports size 1 for a bare
// string, which would give one blank row.
nlohmann::json readFaqs(const kit::Bundle& bundle) {
  auto path = bundle.pathForResource("faqs", "plist");
  if (!path) return nlohmann::json::array();
  auto list = kit::readPropertyList(*path);
  if (!list || !list->is_array()) return nlohmann::json::array();
  return std::move(*list);
}

}  // namespace

void TNFAQViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNFAQViewController>("TNFAQViewController", "ViewController")
      .weakOutlet("collectionView", &TNFAQViewController::collectionView_);
}

void TNFAQViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  const auto& bundle = kit::Bundle::bundleForClass();
  auto list = collectionView();
  if (list) {
    // Each nib is registered under its own name, the same identifier the cell callback dequeues
    // with, and this has to happen before the first reload.
    for (const auto& name : {TNQuestionCollectionViewCell::identifier(), TNQACollectionViewCell::identifier()})
      list->registerNib(kit::Nib::nibWithNibName(name, bundle), name);
    list->setAllowsSelection(true);
  }
  faqs_ = readFaqs(bundle);
  if (list) list->reloadData();
}

void TNFAQViewController::viewWillLayoutSubviews() {
  kit::ViewController::viewWillLayoutSubviews();
  // Row sizes come from the view's width, so a layout kept across a rotation would hold the old
  // width.
  if (auto list = collectionView())
    if (auto& layout = list->collectionViewLayout()) layout->invalidateLayout();
}

std::string TNFAQViewController::textOf(long item, const char* key) const {
  // With 3 entries, items 0 to 2 pass, while -1 and 3 give an empty string. The test must come
  // first, since nlohmann's const operator[] does not check the range.
  if (item < 0 || item >= long(faqs_.size())) return {};
  const auto& entry = faqs_[size_t(item)];
  if (!entry.is_object()) return {};
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// --- collection view --------------------------------------------------------------

long TNFAQViewController::numberOfItemsInSection(kit::CollectionView&, long) { return long(faqs_.size()); }

std::shared_ptr<kit::CollectionViewCell> TNFAQViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  // An empty optional equals no path, so every row is closed until the first tap.
  if (selectedIndexPath_ == indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(TNQACollectionViewCell::identifier(), indexPath);
    if (auto open = std::dynamic_pointer_cast<TNQACollectionViewCell>(cell)) {
      if (auto label = open->questionLabel()) label->setText(textOf(indexPath.item, "question"));
      if (auto label = open->answerLabel()) label->setText(textOf(indexPath.item, "answer"));
      open->layoutIfNeeded();
    }
    return cell;
  }
  auto cell =
      collectionView.dequeueReusableCellWithReuseIdentifier(TNQuestionCollectionViewCell::identifier(), indexPath);
  if (auto closed = std::dynamic_pointer_cast<TNQuestionCollectionViewCell>(cell))
    if (auto label = closed->questionLabel()) label->setText(textOf(indexPath.item, "question"));
  return cell;
}

void TNFAQViewController::didSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                                   const kit::IndexPath& indexPath) {
  // Overwriting the one stored path is what closes the previous row: after the reload it no longer
  // matches. A tap on the row already open stores the same path, so it stays open.
  selectedIndexPath_ = indexPath;
  collectionView.reloadData();
}

kit::Size TNFAQViewController::sizeForItemAtIndexPath(kit::CollectionView& collectionView,
                                                      kit::CollectionViewLayout&, const kit::IndexPath& indexPath) {
  const double width = view()->bounds().size.width;
  if (selectedIndexPath_ != indexPath) return {width, kClosedRowHeight};
  // Measure with the cell on screen when it is the open kind, else a fresh one.
  auto cell = std::dynamic_pointer_cast<TNQACollectionViewCell>(collectionView.cellForItemAtIndexPath(indexPath));
  // Right after a tap the cell on screen can still be the closed kind, and an off-screen row has
  // none; the cast then leaves null and a cell built from the nib serves only for measuring.
  if (!cell) {
    auto objects = kit::Nib::nibWithNibName(TNQACollectionViewCell::identifier(), kit::Bundle::bundleForClass())
                       ->instantiateWithOwner(nullptr);
    if (!objects.empty()) cell = std::dynamic_pointer_cast<TNQACollectionViewCell>(objects.back());
  }
  if (!cell) return {width, kClosedRowHeight};
  // Both texts go in before the layout pass, as the fitted height depends on them.
  if (auto label = cell->questionLabel()) label->setText(textOf(indexPath.item, "question"));
  if (auto label = cell->answerLabel()) label->setText(textOf(indexPath.item, "answer"));
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  // The required width priority holds the cell to the page's width, while the low height priority
  // lets it grow with its text. A fitted height of 180 gives a row of 201.
  const kit::Size fitted =
      cell->systemLayoutSizeFittingSize({width, kit::LayoutFittingCompressedSize.height},
                                        kit::LayoutPriorityRequired, kit::LayoutPriorityDefaultLow);
  return {width, fitted.height + kOpenRowExtraHeight};
}

kit::EdgeInsets TNFAQViewController::insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&, long) {
  return {0, 0, 0, 0};
}

double TNFAQViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                long) {
  return 0;
}

double TNFAQViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                     kit::CollectionViewLayout&, long) {
  return 0;
}

}  // namespace tavrin
