#pragma once
// A collection view's item view: a content view that fills it, and the
// selected and highlighted states that the collection view sets.
//
// Subclasses may replace setSelected/setHighlighted (a checkmark cell shows
// its mark there); the collection view always goes through them.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/CollectionReusableView.h"

namespace kit {

class KIT_EXPORT CollectionViewCell : public CollectionReusableView {
 public:
  CollectionViewCell();
  explicit CollectionViewCell(const Rect& frame);
  std::string className() const override { return "CollectionViewCell"; }

  // Sized to the cell and following it; made on first use, below the
  // views a nib added to the cell itself.
  const std::shared_ptr<View>& contentView();

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { KIT_ASSERT_MAIN_THREAD(); selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { KIT_ASSERT_MAIN_THREAD(); highlighted_ = highlighted; }

  // Shown behind the content view; optional.
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);

 private:
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace kit
