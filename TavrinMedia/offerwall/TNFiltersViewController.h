#pragma once
// The offer wall's sort and category screen: "Sort by Type" with four fixed
// sort choices and "Sort by Category" with "All Categories", "Featured" and
// the service's categories. Each section has one chosen row, marked by a
// checkmark; Save hands both choices to the delegate (the wall), which
// closes the screen.
//
// The service's categories are asked for once per process: the first
// successful reply fills a cache that every later filters screen reads.
//
// Threading: main thread only; the categories reply arrives on the main queue.
//
//   auto filters = std::make_shared<TNFiltersViewController>("TNFiltersViewController",
//                                                            &kit::Bundle::bundleForClass());
//   filters->setDelegate(wall);
//   filters->setSortParam(sort);           // the wall's current choices, or none
//   filters->setCategoryParam(category);
//   filters->setProfile(profile);          // Save's colours
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNCategory;
class TNProfile;
class TNSort;

namespace testing {
class TNFiltersViewControllerTestPeer;
}

// The wall: receives the choice when the user saves.
class TAVRIN_EXPORT TNFiltersViewControllerDelegate {
 public:
  virtual ~TNFiltersViewControllerDelegate() = default;
  // The category is none when no category list could be had.
  virtual void onSaveFiltersPressed(std::shared_ptr<TNCategory> category, std::shared_ptr<TNSort> sort) = 0;
};

class TAVRIN_EXPORT TNFiltersViewController : public kit::ViewController,
                                public kit::CollectionViewDataSource,
                                public kit::CollectionViewNumberOfSections,
                                public kit::CollectionViewSupplementaryElement,
                                public kit::CollectionViewDelegate,
                                public kit::CollectionViewSizeForItem,
                                public kit::CollectionViewInsetForSection,
                                public kit::CollectionViewMinimumLineSpacing,
                                public kit::CollectionViewMinimumInteritemSpacing,
                                public kit::CollectionViewDidSelectItem {
 public:
  using CategoryList = std::vector<std::shared_ptr<TNCategory>>;
  // The two fixed category rows, which carry no id.
  static constexpr const char* kAllCategoriesName = "All Categories";
  static constexpr const char* kFeaturedName = "Featured";

  using kit::ViewController::ViewController;
  std::string className() const override { return "TNFiltersViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<TNFiltersViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNFiltersViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TNCategory>& categoryParam() const { return categoryParam_; }
  void setCategoryParam(std::shared_ptr<TNCategory> category) { categoryParam_ = std::move(category); }
  const std::shared_ptr<TNSort>& sortParam() const { return sortParam_; }
  void setSortParam(std::shared_ptr<TNSort> sort) { sortParam_ = std::move(sort); }
  const std::shared_ptr<TNProfile>& profile() const { return profile_; }
  void setProfile(std::shared_ptr<TNProfile> profile) { profile_ = std::move(profile); }
  // Set and cleared by the wall while the screen is in a popover.
  bool loadedInPopover() const { return loadedInPopover_; }
  void setLoadedInPopover(bool loaded) { loadedInPopover_ = loaded; }

  // The process-wide category rows ("All Categories", "Featured", then the
  // service's); none until a categories request has succeeded.
  static const std::optional<CategoryList>& allCategories();

  // --- screen -----------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // Save's action (the nib's selector is spelled so); the sender is not read.
  void onSavedPressed(kit::Object* sender);

  // --- collection view ---------------------------------------------------------
  long numberOfSections(kit::CollectionView& collectionView) override;
  long numberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                  const kit::IndexPath& indexPath) override;
  std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(
      kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath) override;
  kit::Size sizeForItemAtIndexPath(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                   const kit::IndexPath& indexPath) override;
  kit::EdgeInsets insetForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                         long section) override;
  double minimumLineSpacingForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                             long section) override;
  double minimumInteritemSpacingForSectionAtIndex(kit::CollectionView& collectionView,
                                                  kit::CollectionViewLayout& layout, long section) override;
  void didSelectItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;

  // --- outlets ------------------------------------------------------------------
  std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_.lock(); }
  std::shared_ptr<kit::Button> saveButton() const { return saveButton_.lock(); }
  std::shared_ptr<kit::LayoutConstraint> topMargin() const { return topMargin_.lock(); }
  // The four sort choices, made when the view loads.
  const std::vector<std::shared_ptr<TNSort>>& sortOptions() const { return sortOptions_; }

 private:
  friend class testing::TNFiltersViewControllerTestPeer;

  // Forgets the process-wide cache.
  static void resetCategoryCache();
  void loadCategories();
  // Finds the rows of the preset category and reloads the list.
  void chooseCategoryRow();
  void setCustomizationColor();
  void showFailureAlert();

  std::weak_ptr<TNFiltersViewControllerDelegate> delegate_;
  std::shared_ptr<TNCategory> categoryParam_;
  std::shared_ptr<TNSort> sortParam_;
  std::shared_ptr<TNProfile> profile_;
  bool loadedInPopover_ = false;

  std::weak_ptr<kit::CollectionView> collectionView_;
  std::weak_ptr<kit::Button> saveButton_;
  std::weak_ptr<kit::LayoutConstraint> topMargin_;
  std::vector<std::shared_ptr<TNSort>> sortOptions_;

  long sortKeyIndex_ = 0;
  long categoryKeyIndex_ = 0;
  long typeSection_ = 0;
  long categorySection_ = 1;
};

}  // namespace tavrin
