/*
 * Records drawing calls as a list of operations while tracking the current colours, line width and
 * path. Setters change the live state and append an operation; strokePath() and fillRect() copy
 * the state they need into theirs, so those entries can be read without replaying earlier ones.
 * Saving and restoring change the live state but append nothing to the list.
 */
#include "kit/ui/GraphicsContext.h"

namespace kit {

namespace draw {
namespace {
// std::visit needs an overload for each alternative of DrawOperation, so a new operation type does
// not compile until it is handled here.
struct Printer {
  std::ostream& out;
  void operator()(const MoveTo& op) { out << "moveTo" << op.point; }
  void operator()(const AddLineTo& op) { out << "addLineTo" << op.point; }
  void operator()(const SetStrokeColor& op) { out << "setStrokeColor " << op.color; }
  void operator()(const SetFillColor& op) { out << "setFillColor " << op.color; }
  void operator()(const SetLineWidth& op) { out << "setLineWidth " << op.width; }
  void operator()(const StrokePath& op) {
    out << "strokePath " << op.color << " width " << op.lineWidth;
    for (auto& sub : op.subpaths) {
      out << " [";
      for (auto& p : sub) out << p;
      out << "]";
    }
  }
  void operator()(const FillRect& op) { out << "fillRect " << op.rect << " " << op.color; }
};
}  // namespace
}  // namespace draw

std::ostream& operator<<(std::ostream& out, const DrawOperation& op) {
  std::visit(draw::Printer{out}, op);
  return out;
}

void GraphicsContext::moveTo(Point point) {
  // Each move opens a new subpath holding its start point; later lines extend the last subpath.
  path_.push_back({point});
  operations_.push_back(draw::MoveTo{point});
}

void GraphicsContext::addLineTo(Point point) {
  // As on the platform, a line with no current point starts one there.
  if (path_.empty()) path_.push_back({});
  path_.back().push_back(point);
  operations_.push_back(draw::AddLineTo{point});
}

void GraphicsContext::setStrokeColor(const Color& color) {
  state_.stroke = color;
  operations_.push_back(draw::SetStrokeColor{color});
}

void GraphicsContext::setFillColor(const Color& color) {
  state_.fill = color;
  operations_.push_back(draw::SetFillColor{color});
}

void GraphicsContext::setLineWidth(double width) {
  state_.lineWidth = width;
  operations_.push_back(draw::SetLineWidth{width});
}

void GraphicsContext::strokePath() {
  // Moving the path avoids copying its points. The colour and width stay in force for the next
  // stroke.
  operations_.push_back(draw::StrokePath{std::move(path_), state_.stroke, state_.lineWidth});
  // A moved-from vector has unspecified contents, so the explicit clear is what guarantees an
  // empty path. A second stroke straight after this one records no subpaths.
  path_.clear();
}

void GraphicsContext::fillRect(const Rect& rect) { operations_.push_back(draw::FillRect{rect, state_.fill}); }

void GraphicsContext::saveGState() { saved_.push_back(state_); }

void GraphicsContext::restoreGState() {
  // A restore without a matching save leaves the state as it is.
  if (saved_.empty()) return;
  // After red, save, blue, restore, the colour is red again, but the last SetStrokeColor in the
  // list is still blue. The colour stored in a StrokePath is the one to check.
  state_ = saved_.back();
  saved_.pop_back();
}

std::vector<draw::StrokePath> GraphicsContext::strokes() const {
  std::vector<draw::StrokePath> out;
  for (auto& op : operations_)
    if (auto* s = std::get_if<draw::StrokePath>(&op)) out.push_back(*s);
  return out;
}

std::vector<draw::FillRect> GraphicsContext::fills() const {
  std::vector<draw::FillRect> out;
  for (auto& op : operations_)
    if (auto* f = std::get_if<draw::FillRect>(&op)) out.push_back(*f);
  return out;
}

}  // namespace kit
