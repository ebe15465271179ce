#pragma once
// A decoded bitmap image (PNG through libpng, JPEG through libjpeg-turbo, the
// first frame of a GIF through giflib), kept as 8-bit RGBA pixels at scale 1,
// so its size in points is its size in pixels. Images are immutable once made.
//
// Untrusted bytes are read with bounds: the header's size is checked against
// the pixel budget (setting KIT_IMAGE_MAX_PIXELS, default kDefaultMaxPixels)
// before anything is decoded, and at most KIT_IMAGE_MAX_DECODES images
// (default kDefaultMaxDecodes) are decoded at once; others wait their turn.
//
// Threading: the factories and every accessor are safe on any thread (the
// image queue decodes off the main thread); an Image may be shared freely.
//
//   auto image = kit::Image::imageWithData(body);          // none when not an image
//   auto dot = kit::Image::imageWithColor(kit::Color::redColor());
//   auto icon = kit::Image::imageNamed("close", kit::Bundle::bundleForClass());
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

namespace kit {

class Bundle;

class KIT_EXPORT Image {
 public:
  // Images larger than this are refused before they are decoded.
  static constexpr int kMaxDimension = 8192;
  static constexpr std::int64_t kDefaultMaxPixels = std::int64_t{16} * 1024 * 1024;
  static constexpr std::int64_t kDefaultMaxDecodes = 4;
  // The pixel budget in force (the setting, else the default).
  static std::int64_t maxPixels();

  struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
  };

  // None when the bytes are no PNG, JPEG or GIF, are damaged, or are over
  // the pixel budget.
  static std::shared_ptr<Image> imageWithData(const std::string& bytes);
  // An image of one colour, its size rounded up to whole pixels (1×1 by
  // default); none for an empty or too large size.
  static std::shared_ptr<Image> imageWithColor(const Color& color, Size size = {1, 1});
  // "<resources>/images/<name>.png" of the bundle (a trailing ".png" in the
  // name is accepted); none when there is no such image. The image keeps the
  // name.
  static std::shared_ptr<Image> imageNamed(const std::string& name, const Bundle& bundle);

  // Made by the factories; public only for std::make_shared.
  Image(int width, int height, std::vector<std::uint8_t> rgba, std::optional<std::string> name);

  Size size() const { return {double(width_), double(height_)}; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  // The pixel at (x, y) from the top left; none outside the image.
  std::optional<Pixel> pixelAt(int x, int y) const;
  // The same pixel as a colour (components / 255); none outside the image.
  std::optional<Color> colorAt(int x, int y) const;
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // The name given to imageNamed; none for other images.
  const std::optional<std::string>& name() const { return name_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  std::optional<std::string> name_;
};

}  // namespace kit
