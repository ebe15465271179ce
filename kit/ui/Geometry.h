/*
 * Plain value types for layout and drawing, compared exactly field by field and printed in braces.
 * A Rect may be stored with a negative width or height. The edge accessors and width() and
 * height() normalise the stored values, and contains(), intersects() and inset() are built on
 * those accessors. offsetBy() and equality work on the stored fields instead, so {10, 0, -4, 6}
 * and {6, 0, 4, 6} cover the same area yet compare unequal.
 */
#pragma once
// Points, sizes, rectangles and edge insets in points, as the platform's
// geometry types. A rectangle's minimum edges are inclusive and its maximum
// edges exclusive, so rectangles that only touch do not intersect.
//
// Threading: value types; safe to copy between threads.
#include <algorithm>
#include <ostream>

#include "kit/KitExport.h"

namespace kit {

struct KIT_EXPORT Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct KIT_EXPORT Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct KIT_EXPORT EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct KIT_EXPORT Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

  // With origin.x 10 and width -4 the far edge is 6, so minX() is 6 and maxX() is 10.
  double minX() const { return std::min(origin.x, origin.x + size.width); }
  double maxX() const { return std::max(origin.x, origin.x + size.width); }
  double minY() const { return std::min(origin.y, origin.y + size.height); }
  double maxY() const { return std::max(origin.y, origin.y + size.height); }
  // Needs no normalising: half the signed width leads to the middle from either side, as 10 + -4 /
  // 2 = 8.
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width < 0 ? -size.width : size.width; }
  double height() const { return size.height < 0 ? -size.height : size.height; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.width == 0 || size.height == 0; }

  bool contains(Point p) const {
    // An empty rectangle contains no point, since its equal edges cannot satisfy both comparisons.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  bool intersects(const Rect& other) const {
    // Without this test, a zero-width rectangle at x 5 would pass the comparisons below against
    // one spanning 0 to 10.
    if (isEmpty() || other.isEmpty()) return false;
    return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() &&
           other.minY() < maxY();
  }
  // Insets shrink the rectangle (negative insets grow it).
  Rect inset(const EdgeInsets& in) const {
    // Starts from the normalised edges, so the result of insetting {10, 10, -4, 6} by left 1 is
    // {7, 10, 3, 6}.
    return {minX() + in.left, minY() + in.top, width() - in.left - in.right,
            height() - in.top - in.bottom};
  }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }

  bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Point& p) {
  return out << "{" << p.x << ", " << p.y << "}";
}
inline std::ostream& operator<<(std::ostream& out, const Size& s) {
  return out << "{" << s.width << ", " << s.height << "}";
}
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{" << r.origin << ", " << r.size << "}";
}
inline std::ostream& operator<<(std::ostream& out, const EdgeInsets& e) {
  return out << "{" << e.top << ", " << e.left << ", " << e.bottom << ", " << e.right << "}";
}

}  // namespace kit
