#include "kit/ui/CollectionViewCell.h"

namespace kit {

CollectionViewCell::CollectionViewCell() = default;

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {}

const std::shared_ptr<View>& CollectionViewCell::contentView() {
  // Made here rather than in the constructor: a view can only become a
  // superview once a shared_ptr holds it.
  if (!contentView_) {
    contentView_ = std::make_shared<View>(Rect{{0, 0}, bounds().size});
    contentView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    insertSubview(contentView_, backgroundView_ ? 1 : 0);
  }
  return contentView_;
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_ == view) return;
  if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (!backgroundView_) return;
  backgroundView_->setFrame(bounds());
  backgroundView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  insertSubview(backgroundView_, 0);
}

}  // namespace kit
