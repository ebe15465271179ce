#pragma once
// Records what a view draws in drawRect, so a test can check it: path
// building, stroke and fill colours, line widths, strokes and filled
// rectangles. A stroke records the path and the state it was drawn with, so
// a test may look at the StrokePath operations alone.
//
// Threading: main thread only (views draw there).
//
//   kit::GraphicsContext ctx;
//   view->drawRect(view->bounds(), ctx);
//   for (auto& op : ctx.operations()) ...
#include <ostream>
#include <variant>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

namespace kit {

namespace draw {
struct KIT_EXPORT MoveTo {
  Point point;
  bool operator==(const MoveTo&) const = default;
};
struct KIT_EXPORT AddLineTo {
  Point point;
  bool operator==(const AddLineTo&) const = default;
};
struct KIT_EXPORT SetStrokeColor {
  Color color;
  bool operator==(const SetStrokeColor&) const = default;
};
struct KIT_EXPORT SetFillColor {
  Color color;
  bool operator==(const SetFillColor&) const = default;
};
struct KIT_EXPORT SetLineWidth {
  double width = 1.0;
  bool operator==(const SetLineWidth&) const = default;
};
// The current path (its subpaths, each from a MoveTo) drawn with the state
// at that moment; stroking empties the path.
struct KIT_EXPORT StrokePath {
  std::vector<std::vector<Point>> subpaths;
  Color color;
  double lineWidth = 1.0;
  bool operator==(const StrokePath&) const = default;
};
struct KIT_EXPORT FillRect {
  Rect rect;
  Color color;
  bool operator==(const FillRect&) const = default;
};
}  // namespace draw

using DrawOperation = std::variant<draw::MoveTo, draw::AddLineTo, draw::SetStrokeColor, draw::SetFillColor,
                                   draw::SetLineWidth, draw::StrokePath, draw::FillRect>;

KIT_EXPORT std::ostream& operator<<(std::ostream& out, const DrawOperation& op);

class KIT_EXPORT GraphicsContext {
 public:
  // The platform's defaults: black stroke and fill, 1 point lines.
  GraphicsContext() = default;

  void moveTo(Point point);
  void addLineTo(Point point);
  void setStrokeColor(const Color& color);
  void setFillColor(const Color& color);
  void setLineWidth(double width);
  void strokePath();
  void fillRect(const Rect& rect);
  // Saves and restores colours and width (not the path), as the platform's
  // graphics state stack.
  void saveGState();
  void restoreGState();

  const std::vector<DrawOperation>& operations() const { return operations_; }
  // Only the strokes, in order.
  std::vector<draw::StrokePath> strokes() const;
  std::vector<draw::FillRect> fills() const;

  const Color& strokeColor() const { return state_.stroke; }
  const Color& fillColor() const { return state_.fill; }
  double lineWidth() const { return state_.lineWidth; }

 private:
  struct State {
    Color stroke = Color::blackColor();
    Color fill = Color::blackColor();
    double lineWidth = 1.0;
  };
  State state_;
  std::vector<State> saved_;
  std::vector<std::vector<Point>> path_;
  std::vector<DrawOperation> operations_;
};

}  // namespace kit
