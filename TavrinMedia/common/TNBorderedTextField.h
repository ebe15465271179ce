#pragma once
// A text field with the bordered view's top and bottom lines that keeps its
// text, shown or edited, 10 points away from its left and right edges.
//
// Threading: main thread only.
#include <string>

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNBorderedTextField : public kit::TextField {
 public:
  using kit::TextField::TextField;
  std::string className() const override { return "TNBorderedTextField"; }

  void drawRect(const kit::Rect& rect, kit::GraphicsContext& context) override;
  // The bounds inset by 10 at each side, whatever overlay or side views the
  // field has.
  kit::Rect textRectForBounds(const kit::Rect& bounds) const override;
  kit::Rect editingRectForBounds(const kit::Rect& bounds) const override;
};

}  // namespace tavrin
