#pragma once
// The offer wall's sort and category screen.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/ViewController.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNCategory;
class TNProfile;
class TNSort;

// The wall: receives the choice when the user saves.
class TNFiltersViewControllerDelegate {
 public:
  virtual ~TNFiltersViewControllerDelegate() = default;
  virtual void onSaveFiltersPressed(std::shared_ptr<TNCategory> category, std::shared_ptr<TNSort> sort) = 0;
};

class TNFiltersViewController : public kit::ViewController {
 public:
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

 private:
  std::weak_ptr<TNFiltersViewControllerDelegate> delegate_;
  std::shared_ptr<TNCategory> categoryParam_;
  std::shared_ptr<TNSort> sortParam_;
  std::shared_ptr<TNProfile> profile_;
  bool loadedInPopover_ = false;
};

}  // namespace tavrin
