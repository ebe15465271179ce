#pragma once
// A view that shows an image (and another while highlighted). Image views
// take no touches unless told to. Extensions keep their per-view state (the
// current image load) in the associated-value slot of kit::Object.
//
// Threading: main thread only; images may be made on any thread.
#include <memory>

#include "kit/KitExport.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

namespace kit {

class KIT_EXPORT ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  explicit ImageView(std::shared_ptr<Image> image);
  std::string className() const override { return "ImageView"; }

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image) {
    KIT_ASSERT_MAIN_THREAD();
    highlightedImage_ = std::move(image);
  }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { KIT_ASSERT_MAIN_THREAD(); highlighted_ = highlighted; }
  // What the view shows now.
  std::shared_ptr<Image> displayedImage() const;

 private:
  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace kit
