#pragma once
// A view that would blur what lies behind it: the blur style is a value
// only (nothing is drawn headless). Content goes into contentView, which
// fills it.
//
// Threading: main thread only.
//
//   auto blur = std::make_shared<kit::VisualEffectView>(kit::BlurEffect{kit::BlurEffectStyle::ExtraLight});
//   blur->contentView()->addSubview(label);
#include <memory>
#include <optional>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

enum class BlurEffectStyle { ExtraLight, Light, Dark, Regular, Prominent };

struct KIT_EXPORT BlurEffect {
  BlurEffectStyle style = BlurEffectStyle::Light;
  bool operator==(const BlurEffect&) const = default;
};

class KIT_EXPORT VisualEffectView : public View {
 public:
  VisualEffectView();
  explicit VisualEffectView(std::optional<BlurEffect> effect);
  std::string className() const override { return "VisualEffectView"; }

  const std::optional<BlurEffect>& effect() const { return effect_; }
  void setEffect(std::optional<BlurEffect> effect) { KIT_ASSERT_MAIN_THREAD(); effect_ = effect; }

  // Made with the view's first use; it follows the view's size.
  std::shared_ptr<View> contentView();

 private:
  std::optional<BlurEffect> effect_;
  std::shared_ptr<View> contentView_;
};

}  // namespace kit
