#pragma once
// A date row of a form: a button that shows the date and an icon that turns
// to the error image while the date is not valid.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNOfferDateCompletedView : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "TNOfferDateCompletedView"; }

  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // The icon shows "date_field_error".
  void notValid();
  // The icon shows "date_field_icon".
  void dateValidated();

  std::shared_ptr<kit::Button> dateBtn() const { return dateBtn_.lock(); }
  std::shared_ptr<kit::ImageView> dateIcon() const { return dateIcon_.lock(); }

 private:
  std::weak_ptr<kit::Button> dateBtn_;
  std::weak_ptr<kit::ImageView> dateIcon_;
};

}  // namespace tavrin
