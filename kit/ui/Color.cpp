/*
 * Tests whether two colours match within a tolerance and writes a colour as text to a stream.
 */
#include "kit/ui/Color.h"

#include <cmath>

namespace kit {

// All four components must pass, alpha included; a NaN component makes the answer false, even
// against itself.
bool Color::isApproximately(const Color& other, double tolerance) const {
  return std::fabs(red_ - other.red_) <= tolerance && std::fabs(green_ - other.green_) <= tolerance &&
         std::fabs(blue_ - other.blue_) <= tolerance && std::fabs(alpha_ - other.alpha_) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Color& color) {
  return out << "Color(" << color.red() << ", " << color.green() << ", " << color.blue() << ", "
             << color.alpha() << ")";
}

}  // namespace kit
