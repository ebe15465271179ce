/*
 * Runs the two-section choice list behind the offer wall's filters, keeping one chosen index per
 * section. Loading the view builds the sort list, matches the preset sort, then reads the
 * process-wide category cache or asks the service and fills it. On success chooseCategoryRow
 * matches the preset category and reloads the list. Drawing, tapping and saving then work from the
 * two indices, and Save turns them back into objects for the delegate. The preset sort has to be
 * set before the view loads, since it is matched only then.
 */
#include "TavrinMedia/offerwall/TNFiltersViewController.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/system/Device.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ReplyBinding.h"
#include "TavrinMedia/common/ViewControllerUtility.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNSort.h"
#include "TavrinMedia/offerwall/TNFilterUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNFilterUICollectionViewHeader.h"

namespace tavrin {

namespace {

// Read and written on the main thread only, where the categories reply lands.
std::optional<TNFiltersViewController::CategoryList>& categoryCache() {
  // An empty optional means that no reply has succeeded yet; a successful reply without categories
  // still leaves the two fixed rows here, so the service is not asked again.
  static std::optional<TNFiltersViewController::CategoryList> cache;
  return cache;
}

std::shared_ptr<TNCategory> fixedCategory(const char* name) {
  auto category = std::make_shared<TNCategory>();
  category->setCategoryName(std::string(name));
  return category;
}

bool validRow(long row, size_t count) { return row >= 0 && size_t(row) < count; }

}  // namespace

void TNFiltersViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNFiltersViewController>("TNFiltersViewController", "ViewController")
      .weakOutlet("collectionView", &TNFiltersViewController::collectionView_)
      .weakOutlet("saveButton", &TNFiltersViewController::saveButton_)
      .weakOutlet("topMargin", &TNFiltersViewController::topMargin_)
      .action("onSavedPressed:", &TNFiltersViewController::onSavedPressed);
}

const std::optional<TNFiltersViewController::CategoryList>& TNFiltersViewController::allCategories() {
  return categoryCache();
}

void TNFiltersViewController::resetCategoryCache() { categoryCache().reset(); }

// --- screen ---------------------------------------------------------------------

void TNFiltersViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  typeSection_ = 0;
  categorySection_ = 1;
  if (auto list = collectionView()) {
    const auto& bundle = kit::Bundle::bundleForClass();
    list->registerNib(kit::Nib::nibWithNibName(TNFilterUICollectionViewCell::identifier(), bundle),
                      TNFilterUICollectionViewCell::identifier());
    list->registerNibForSupplementaryView(
        kit::Nib::nibWithNibName(TNFilterUICollectionViewHeader::identifier(), bundle),
        kit::CollectionElementKindSectionHeader, TNFilterUICollectionViewHeader::identifier());
    // The sort and the category section each hold a chosen row at the same time, so the collection
    // view has to allow more than one selection; didSelectItemAtIndexPath deselects the old row of
    // the section that was tapped.
    list->setAllowsMultipleSelection(true);
  }
  // Filled before loadCategories, which searches this list for the preset sort; the first text is
  // the row's label, the second the value compared there.
  sortOptions_ = {TNSort::initWithKey("Popularity", "popularity"), TNSort::initWithKey("Trending", "trending"),
                  TNSort::initWithKey("Payout: High to Low", "payout"),
                  TNSort::initWithKey("Credit Delay", "credit_delay")};
  loadCategories();
  if (auto save = saveButton()) makeRoundedCorner(*save, 6.0);
  if (kit::Device::current().userInterfaceIdiom() == kit::UserInterfaceIdiom::Pad)
    if (auto margin = topMargin()) margin->setConstant(10.0);
}

void TNFiltersViewController::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  setCustomizationColor();
}

void TNFiltersViewController::viewWillLayoutSubviews() {
  kit::ViewController::viewWillLayoutSubviews();
  // The rows are as wide as the screen, which a popover or a rotation changes.
  if (auto list = collectionView())
    if (const auto& layout = list->collectionViewLayout()) layout->invalidateLayout();
}

// Sets the sort row first, since that needs no request, then settles the category row from the
// cache or after a reply. The early return on a filled cache is what keeps later screens from
// asking the service again.
void TNFiltersViewController::loadCategories() {
  if (!sortParam_) sortKeyIndex_ = 0;
  if (sortParam_) {
    for (size_t i = 0; i < sortOptions_.size(); ++i) {
      // Compared by value, not by object or label: a preset with the value "payout" gives index 2.
      // Without a match the index stays as it was, 0 on a new screen.
      if (sortOptions_[i]->value() == sortParam_->value()) {
        sortKeyIndex_ = long(i);
        break;
      }
    }
  }
  if (categoryCache()) {
    chooseCategoryRow();
    return;
  }
  auto self = sharedAs<TNFiltersViewController>();
  TavrinRestAPI::sharedInstance().fetchCategories(
      bindReply(self,
                [](TNFiltersViewController& screen, std::vector<std::shared_ptr<TNCategory>> categories) {
                  auto& cache = categoryCache();
                  // Two screens may have asked at once: the first reply stays for the process.
                  if (!cache) {
                    // The fixed rows take indices 0 and 1 and the service's follow in reply order,
                    // so three of them make five rows. Null entries are dropped here because
                    // chooseCategoryRow and cellForItemAtIndexPath dereference the entries
                    // unchecked.
                    CategoryList rows{fixedCategory(kAllCategoriesName), fixedCategory(kFeaturedName)};
                    for (auto& category : categories)
                      if (category) rows.push_back(std::move(category));
                    cache = std::move(rows);
                  }
                  // Runs even when another screen's reply had already filled the cache, as this
                  // screen has yet to pick its row and reload.
                  screen.chooseCategoryRow();
                }),
      bindReply(self, [](TNFiltersViewController& screen) {
        // A failure leaves the cache as it is, so if it is still empty, the next filters screen to
        // load asks again.
        kit::log("Categories request failed");
        screen.showFailureAlert();
      }));
}

void TNFiltersViewController::chooseCategoryRow() {
  if (!categoryParam_) categoryKeyIndex_ = 0;
  const auto& cache = categoryCache();
  if (categoryParam_ && categoryParam_->categoryName() && cache) {
    // By name; a fixed row (no id) and a service category (an id) of the
    // same name are different choices.
    const bool fixed = !categoryParam_->categoryId();
    for (size_t i = 0; i < cache->size(); ++i) {
      const auto& entry = *(*cache)[i];
      // The negation binds tighter than ==, so "has no id" is compared on both sides: a preset
      // "Featured" without an id gives index 1, while one with an id passes over that row.
      if (entry.categoryName() == categoryParam_->categoryName() && !entry.categoryId() == fixed) {
        categoryKeyIndex_ = long(i);
        break;
      }
    }
  }
  if (auto list = collectionView()) list->reloadData();
}

void TNFiltersViewController::setCustomizationColor() {
  if (!profile_ || !profile_->colorCustomization()) return;
  auto save = saveButton();
  if (!save) return;
  const auto& colors = *profile_->colorCustomization();
  // A colour the publisher left out still replaces the nib's, as on the other buttons.
  setBackgroundColor(*save, colors.generalSaveStatic().value_or(kit::Color::clearColor()), kit::ControlState::Normal);
  setBackgroundColor(*save, colors.generalSaveOnPress().value_or(kit::Color::clearColor()),
                     kit::ControlState::Highlighted);
}

void TNFiltersViewController::showFailureAlert() {
  presentOneButtonAlert(*this, "No Connection", "Please check your internet and try again.", "Ok");
}

// --- actions --------------------------------------------------------------------

void TNFiltersViewController::onSavedPressed(kit::Object*) {
  auto target = delegate();
  if (!target) return;
  // Either choice can go out as null; the category does while the cache is empty. The objects are
  // shared with the cache and the sort list, not copied, so a change the delegate made to a
  // category would show up in later filters screens.
  std::shared_ptr<TNCategory> category;
  const auto& cache = categoryCache();
  if (cache && validRow(categoryKeyIndex_, cache->size())) category = (*cache)[size_t(categoryKeyIndex_)];
  std::shared_ptr<TNSort> sort;
  if (validRow(sortKeyIndex_, sortOptions_.size())) sort = sortOptions_[size_t(sortKeyIndex_)];
  target->onSaveFiltersPressed(std::move(category), std::move(sort));
}

// --- collection view --------------------------------------------------------------

long TNFiltersViewController::numberOfSections(kit::CollectionView&) { return 2; }

long TNFiltersViewController::numberOfItemsInSection(kit::CollectionView&, long section) {
  if (section == typeSection_) return long(sortOptions_.size());
  const auto& cache = categoryCache();
  return cache ? long(cache->size()) : 0;
}

std::shared_ptr<kit::CollectionViewCell> TNFiltersViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell =
      collectionView.dequeueReusableCellWithReuseIdentifier(TNFilterUICollectionViewCell::identifier(), indexPath);
  auto filterCell = std::dynamic_pointer_cast<TNFilterUICollectionViewCell>(cell);
  if (!filterCell) return cell;
  const long row = indexPath.item;
  std::string text;
  long chosen = -1;
  if (indexPath.section == typeSection_) {
    if (validRow(row, sortOptions_.size())) text = sortOptions_[size_t(row)]->key();
    chosen = sortKeyIndex_;
  } else {
    const auto& cache = categoryCache();
    if (cache && validRow(row, cache->size())) text = (*cache)[size_t(row)]->categoryName().value_or("");
    chosen = categoryKeyIndex_;
  }
  if (auto label = filterCell->name()) label->setText(text);
  if (row == chosen) filterCell->setSelected(true);
  return cell;
}

std::shared_ptr<kit::CollectionReusableView> TNFiltersViewController::viewForSupplementaryElementOfKind(
    kit::CollectionView& collectionView, const std::string&, const kit::IndexPath& indexPath) {
  auto view = collectionView.dequeueReusableSupplementaryViewOfKind(
      kit::CollectionElementKindSectionHeader, TNFilterUICollectionViewHeader::identifier(), indexPath);
  if (auto header = std::dynamic_pointer_cast<TNFilterUICollectionViewHeader>(view))
    if (auto label = header->name())
      label->setText(indexPath.section == typeSection_ ? "Sort by Type" : "Sort by Category");
  return view;
}

// Full width gives one row per line. The width is read from the screen's view at each call, which
// is why viewWillLayoutSubviews invalidates the layout.
kit::Size TNFiltersViewController::sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&,
                                                          const kit::IndexPath&) {
  return {view()->bounds().size.width, 60.0};
}

kit::EdgeInsets TNFiltersViewController::insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                long) {
  return {5.0, 0, 0, 0};
}

double TNFiltersViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                    long) {
  return 0;
}

double TNFiltersViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                         kit::CollectionViewLayout&, long) {
  return 0;
}

// Moves the section's choice: with sort row 0 chosen, a tap on row 2 stores 2 and clears the mark
// on row 0. A tap on the row already chosen returns before anything changes, so it does not reveal
// Save.
void TNFiltersViewController::didSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                                       const kit::IndexPath& indexPath) {
  const long row = indexPath.item;
  long previous = 0;
  if (indexPath.section == typeSection_) {
    if (row == sortKeyIndex_) return;
    previous = sortKeyIndex_;
    sortKeyIndex_ = row;
  } else {
    if (row == categoryKeyIndex_) return;
    previous = categoryKeyIndex_;
    categoryKeyIndex_ = row;
  }
  const kit::IndexPath previousPath{indexPath.section, previous};
  // The mark is cleared directly because a preset row may be marked without being selected in the
  // collection view, where deselecting alone need not reach its cell. A previous row that has no
  // cell at the moment is skipped.
  if (auto cell = collectionView.cellForItemAtIndexPath(previousPath)) cell->setSelected(false);
  collectionView.deselectItemAtIndexPath(previousPath, false);
  if (auto save = saveButton()) save->setHidden(false);
}

}  // namespace tavrin
