#pragma once
// The title above each section of the filters screen ("Sort by Type",
// "Sort by Category").
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/CollectionReusableView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNFilterUICollectionViewHeader : public kit::CollectionReusableView {
 public:
  using kit::CollectionReusableView::CollectionReusableView;
  std::string className() const override { return "TNFilterUICollectionViewHeader"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<kit::Label> name() const { return name_.lock(); }

 private:
  std::weak_ptr<kit::Label> name_;
};

}  // namespace tavrin
