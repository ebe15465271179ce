#include "kit/ui/Image.h"

#include <stb_image.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/foundation/Bundle.h"

namespace kit {

namespace {

bool withinLimits(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= Image::kMaxDimension && height <= Image::kMaxDimension &&
         width * height <= Image::kMaxPixels;
}

std::shared_ptr<Image> decode(const std::string& bytes, std::optional<std::string> name) {
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return nullptr;
  auto data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int length = int(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Read the header first, so a huge image is refused without allocating it.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return nullptr;
  if (!withinLimits(width, height)) return nullptr;
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) return nullptr;
  std::unique_ptr<stbi_uc, void (*)(void*)> owned(pixels, stbi_image_free);
  if (!withinLimits(width, height)) return nullptr;
  std::vector<std::uint8_t> rgba(pixels, pixels + size_t(width) * size_t(height) * 4);
  return std::make_shared<Image>(width, height, std::move(rgba), std::move(name));
}

std::uint8_t toByte(double component) {
  if (!(component > 0)) return 0;  // also NaN
  if (component >= 1) return 255;
  return std::uint8_t(std::lround(component * 255.0));
}

// One path component inside the bundle's images folder.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

Image::Image(int width, int height, std::vector<std::uint8_t> rgba, std::optional<std::string> name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)) {}

std::shared_ptr<Image> Image::imageWithData(const std::string& bytes) { return decode(bytes, std::nullopt); }

std::shared_ptr<Image> Image::imageWithColor(const Color& color, Size size) {
  if (!(size.width > 0) || !(size.height > 0) || size.width > kMaxDimension || size.height > kMaxDimension)
    return nullptr;
  auto width = std::int64_t(std::ceil(size.width));
  auto height = std::int64_t(std::ceil(size.height));
  if (!withinLimits(width, height)) return nullptr;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(size_t(width * height * 4));
  for (std::int64_t i = 0; i < width * height; ++i) {
    rgba.push_back(toByte(color.red()));
    rgba.push_back(toByte(color.green()));
    rgba.push_back(toByte(color.blue()));
    rgba.push_back(toByte(color.alpha()));
  }
  return std::make_shared<Image>(int(width), int(height), std::move(rgba), std::nullopt);
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name, const Bundle& bundle) {
  std::string base = name;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  if (!isPlainName(base)) return nullptr;
  auto path = bundle.pathForResource(base, "png", "images");
  if (!path) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes, base);
}

std::optional<Image::Pixel> Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  size_t at = (size_t(y) * size_t(width_) + size_t(x)) * 4;
  return Pixel{rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

std::optional<Color> Image::colorAt(int x, int y) const {
  auto pixel = pixelAt(x, y);
  if (!pixel) return std::nullopt;
  return Color(pixel->r / 255.0, pixel->g / 255.0, pixel->b / 255.0, pixel->a / 255.0);
}

}  // namespace kit
