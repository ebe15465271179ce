#include "kit/ui/ImageView.h"

namespace kit {

ImageView::ImageView() { setDefaultUserInteraction(false); }

ImageView::ImageView(const Rect& frame) : View(frame) { setDefaultUserInteraction(false); }

// As on the platform, an image view made with an image takes its size.
ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect{{0, 0}, image ? image->size() : Size{}}), image_(std::move(image)) {
  setDefaultUserInteraction(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  KIT_ASSERT_MAIN_THREAD();
  image_ = std::move(image);
  setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

}  // namespace kit
