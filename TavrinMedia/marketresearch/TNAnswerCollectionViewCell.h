#pragma once
// One answer of a choice question: the answer's text, a checkmark that
// shows exactly while the row is selected, and the line under the row.
//
// Threading: main thread only.
//
//   auto cell = collection.dequeueReusableCellWithReuseIdentifier(TNAnswerCollectionViewCell::identifier(), path);
//   answerCell->value()->setText("Married");
//   answerCell->separator()->setHidden(isLastRow);
#include <memory>
#include <string>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNAnswerCollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNAnswerCollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // Keeps the state and hides the checkmark unless selected.
  void setSelected(bool selected) override;

  std::shared_ptr<kit::Label> value() const { return value_.lock(); }
  std::shared_ptr<kit::ImageView> checkmark() const { return checkmark_.lock(); }
  std::shared_ptr<kit::View> separator() const { return separator_.lock(); }

 private:
  std::weak_ptr<kit::Label> value_;
  std::weak_ptr<kit::ImageView> checkmark_;
  std::weak_ptr<kit::View> separator_;
};

}  // namespace tavrin
