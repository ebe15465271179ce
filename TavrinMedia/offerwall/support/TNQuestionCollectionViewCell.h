#pragma once
// A closed row of the question-and-answer page: the question alone, in a row
// of fixed height.
//
// Threading: main thread only.
//
//   auto cell = collection.dequeueReusableCellWithReuseIdentifier(TNQuestionCollectionViewCell::identifier(), path);
//   question->questionLabel()->setText("How do I earn currency?");
#include <memory>
#include <string>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNQuestionCollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNQuestionCollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }

 private:
  std::weak_ptr<kit::Label> questionLabel_;
};

}  // namespace tavrin
