#pragma once
// The open row of the question-and-answer page: the question over its
// answer. The labels are tied to the cell by constraints, so the row's
// height is what systemLayoutSizeFittingSize gives at the page's width.
//
// Threading: main thread only.
//
//   auto cell = collection.dequeueReusableCellWithReuseIdentifier(TNQACollectionViewCell::identifier(), path);
//   qa->questionLabel()->setText(question);
//   qa->answerLabel()->setText(answer);
#include <memory>
#include <string>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNQACollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNQACollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::Label> answerLabel() const { return answerLabel_.lock(); }

 private:
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::Label> answerLabel_;
};

}  // namespace tavrin
