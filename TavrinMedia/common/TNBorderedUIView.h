#pragma once
// A view with a thin grey line along its top and bottom edges, for the
// input rows of the questionnaire's nibs. The background is drawn as usual;
// the lines are drawn over it.
//
// Threading: main thread only.
#include <string>

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

// Strokes a line along the top and one along the bottom of `rect`, in one
// pass, 2 points wide and centred on the edge, so 1 point lies inside.
// Shared by the bordered view and the bordered text field.
TAVRIN_EXPORT void strokeTopAndBottomBorder(const kit::Rect& rect, kit::GraphicsContext& context);

class TAVRIN_EXPORT TNBorderedUIView : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "TNBorderedUIView"; }

  void drawRect(const kit::Rect& rect, kit::GraphicsContext& context) override;
};

}  // namespace tavrin
