#pragma once
// Below the answers of a choice question: the Back and Next buttons and,
// on the children question, the row that asks for the child's date of
// birth (a label and a framed button showing the date or "MM/DD/YY").
//
// The footer only holds the views; the choice screen connects the buttons
// and drives their state each time it configures the footer.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionReusableView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNBorderedUIView;

class TAVRIN_EXPORT TNAnswerCollectionViewFooter : public kit::CollectionReusableView {
 public:
  using kit::CollectionReusableView::CollectionReusableView;
  std::string className() const override { return "TNAnswerCollectionViewFooter"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // Rounds the two buttons.
  void awakeFromNib() override;
  // Shows or hides the date row (its label and framed button).
  void setShowDateRow(bool show);

  std::shared_ptr<kit::Button> nextBtn() const { return nextBtn_.lock(); }
  std::shared_ptr<kit::Button> prevBtn() const { return prevBtn_.lock(); }
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<TNBorderedUIView> inputView() const { return inputView_.lock(); }
  std::shared_ptr<kit::Button> dateBtn() const { return dateBtn_.lock(); }

 private:
  std::weak_ptr<kit::Button> nextBtn_;
  std::weak_ptr<kit::Button> prevBtn_;
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<TNBorderedUIView> inputView_;
  std::weak_ptr<kit::Button> dateBtn_;
};

}  // namespace tavrin
