#pragma once
// The ticket form's Send button, with rounded corners. The form adds the
// action and the publisher's colours.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNSupportSendButtonView : public kit::View {
 public:
  static constexpr double kCornerRadius = 6.0;

  using kit::View::View;
  std::string className() const override { return "TNSupportSendButtonView"; }
  // The nib name.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void awakeFromNib() override;

  std::shared_ptr<kit::Button> sendBtn() const { return sendBtn_.lock(); }

 private:
  std::weak_ptr<kit::Button> sendBtn_;
};

}  // namespace tavrin
