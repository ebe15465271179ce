/*
 * Binds the footer's nib outlets to weak fields and offers the styling and hiding that need no
 * knowledge of the question. The choice screen calls setShowDateRow and connects the buttons each
 * time it dequeues a footer.
 */
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewFooter.h"

#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/common/TNBorderedUIView.h"
#include "TavrinMedia/common/ViewRounded.h"

namespace tavrin {

std::string TNAnswerCollectionViewFooter::identifier() { return "TNAnswerCollectionViewFooter"; }

void TNAnswerCollectionViewFooter::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNAnswerCollectionViewFooter>("TNAnswerCollectionViewFooter", "CollectionReusableView")
      .weakOutlet("nextBtn", &TNAnswerCollectionViewFooter::nextBtn_)
      .weakOutlet("prevBtn", &TNAnswerCollectionViewFooter::prevBtn_)
      .weakOutlet("questionLabel", &TNAnswerCollectionViewFooter::questionLabel_)
      .weakOutlet("inputView", &TNAnswerCollectionViewFooter::inputView_)
      .weakOutlet("dateBtn", &TNAnswerCollectionViewFooter::dateBtn_);
}

void TNAnswerCollectionViewFooter::awakeFromNib() {
  kit::CollectionReusableView::awakeFromNib();
  // The rounding sits here and not in the screen's footer set-up, which runs again at every
  // dequeue.
  if (auto button = nextBtn()) makeRoundedCorner(*button, 4.0);
  if (auto button = prevBtn()) makeRoundedCorner(*button, 4.0);
}

void TNAnswerCollectionViewFooter::setShowDateRow(bool show) {
  if (auto view = inputView()) view->setHidden(!show);
  // The label is hidden separately from the framed input view.
  if (auto label = questionLabel()) label->setHidden(!show);
}

}  // namespace tavrin
