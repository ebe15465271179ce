#pragma once
// The question above the answers of a choice question.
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

class TAVRIN_EXPORT TNAnswerCollectionViewHeader : public kit::CollectionReusableView {
 public:
  using kit::CollectionReusableView::CollectionReusableView;
  std::string className() const override { return "TNAnswerCollectionViewHeader"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }

 private:
  std::weak_ptr<kit::Label> questionLabel_;
};

}  // namespace tavrin
