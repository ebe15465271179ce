#pragma once
// A spinner shown while work is pending: start, stop, whether it animates,
// and whether stopping hides it (the default, so a new one is hidden).
//
// Threading: main thread only.
//
//   indicator->startAnimating();   // shown
//   indicator->stopAnimating();    // hidden again
#include <optional>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray, Medium, Large };

class KIT_EXPORT ActivityIndicator : public View {
 public:
  ActivityIndicator();
  explicit ActivityIndicator(const Rect& frame);
  std::string className() const override { return "ActivityIndicator"; }

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  // Turned on while stopped, it hides the view at once.
  void setHidesWhenStopped(bool hides);

  ActivityIndicatorStyle style() const { return style_; }
  void setStyle(ActivityIndicatorStyle style) { KIT_ASSERT_MAIN_THREAD(); style_ = style; }
  const std::optional<Color>& color() const { return color_; }
  void setColor(std::optional<Color> color) { KIT_ASSERT_MAIN_THREAD(); color_ = std::move(color); }

 private:
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  ActivityIndicatorStyle style_ = ActivityIndicatorStyle::White;
  std::optional<Color> color_;
};

}  // namespace kit
