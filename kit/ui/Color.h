#pragma once
// An RGBA colour with components from 0 to 1, as the platform's colour in
// the device RGB space. Components are kept as given.
//
// Threading: a value type; safe to copy between threads.
#include <ostream>

#include "kit/KitExport.h"

namespace kit {

class KIT_EXPORT Color {
 public:
  constexpr Color() = default;  // clear
  constexpr Color(double red, double green, double blue, double alpha = 1.0)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  static constexpr Color colorWithRed(double red, double green, double blue, double alpha) {
    return {red, green, blue, alpha};
  }
  static constexpr Color colorWithWhite(double white, double alpha) {
    return {white, white, white, alpha};
  }

  static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
  static constexpr Color blackColor() { return {0, 0, 0, 1}; }
  static constexpr Color clearColor() { return {0, 0, 0, 0}; }
  static constexpr Color lightGrayColor() { return colorWithWhite(2.0 / 3.0, 1); }
  static constexpr Color grayColor() { return colorWithWhite(0.5, 1); }
  static constexpr Color darkGrayColor() { return colorWithWhite(1.0 / 3.0, 1); }
  static constexpr Color redColor() { return {1, 0, 0, 1}; }
  static constexpr Color greenColor() { return {0, 1, 0, 1}; }
  static constexpr Color blueColor() { return {0, 0, 1, 1}; }
  static constexpr Color yellowColor() { return {1, 1, 0, 1}; }
  static constexpr Color orangeColor() { return {1, 0.5, 0, 1}; }
  // The platform's default tint.
  static constexpr Color systemBlueColor() { return {0, 122.0 / 255.0, 1, 1}; }

  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }

  Color withAlpha(double alpha) const { return {red_, green_, blue_, alpha}; }

  // Equal within a tolerance per component; the default is below half of
  // one 8-bit step, so a colour that went through 8-bit pixels compares
  // equal to its source.
  bool isApproximately(const Color& other, double tolerance = 0.5 / 255.0) const;

  bool operator==(const Color&) const = default;

 private:
  double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
};

KIT_EXPORT std::ostream& operator<<(std::ostream& out, const Color& color);

}  // namespace kit
