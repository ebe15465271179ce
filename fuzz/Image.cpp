// Image bodies, as downloads and bundle images are decoded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/ui/Image.h"

// Decodes arbitrary bytes as an image and traps unless a decoded one holds four bytes per pixel: 3
// by 2 pixels must give 24 bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto image = kit::Image::imageWithData(bytes)) {
    const auto& rgba = image->rgba();
    if (rgba.size() != std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight()) * 4) __builtin_trap();
  }
  return 0;
}
