#pragma once
// The ticket form's Cancel button; the form adds the action.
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

class TAVRIN_EXPORT TNCancelButtonView : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "TNCancelButtonView"; }
  // The nib name.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<kit::Button> btnCancel() const { return btnCancel_.lock(); }

 private:
  std::weak_ptr<kit::Button> btnCancel_;
};

}  // namespace tavrin
