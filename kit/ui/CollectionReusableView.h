#pragma once
// A view that a collection view shows for an item or a supplementary
// element (section header, footer) and reuses once it scrolled away.
//
// Threading: main thread only.
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

class KIT_EXPORT CollectionReusableView : public View {
 public:
  using View::View;
  std::string className() const override { return "CollectionReusableView"; }

  // The identifier it was registered under; set by the collection view.
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string identifier) {
    KIT_ASSERT_MAIN_THREAD();
    reuseIdentifier_ = std::move(identifier);
  }

  // Called when the view is taken from the reuse queue, before the data
  // source fills it again.
  virtual void prepareForReuse() {}

 private:
  std::string reuseIdentifier_;
};

}  // namespace kit
