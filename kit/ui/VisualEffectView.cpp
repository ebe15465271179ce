#include "kit/ui/VisualEffectView.h"

namespace kit {

VisualEffectView::VisualEffectView() = default;

VisualEffectView::VisualEffectView(std::optional<BlurEffect> effect) : effect_(effect) {}

std::shared_ptr<View> VisualEffectView::contentView() {
  // Made lazily: the subview can only join once this view is held by a shared_ptr.
  if (!contentView_) {
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(contentView_);
  }
  return contentView_;
}

}  // namespace kit
