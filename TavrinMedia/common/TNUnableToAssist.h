#pragma once
// A plain view whose look is all in the nib of the same name.
//
// Threading: main thread only.
#include <string>

#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNUnableToAssist : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "TNUnableToAssist"; }

  // The nib name: the class's own name.
  static std::string identifier();
};

}  // namespace tavrin
