#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/ui/Image.h"

namespace {

std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

// A 2×1 RGBA PNG: an opaque red pixel, then a half-transparent blue one.
const std::string kTwoPixelPNG = bytes({
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f,
    0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
});

// A PNG whose header claims 9000×10 pixels.
const std::string kTooWidePNG = bytes({
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x23, 0x28, 0x00, 0x00, 0x00, 0x0a, 0x08, 0x06, 0x00, 0x00, 0x00, 0xd9, 0xe4, 0xf5,
    0x86, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x80, 0x01, 0x00,
    0x00, 0x0a, 0x00, 0x01, 0x7f, 0x80, 0x74, 0x5e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,
    0xae, 0x42, 0x60, 0x82,
});

TEST(ImageTest, DecodesPNGPixels) {
  auto image = kit::Image::imageWithData(kTwoPixelPNG);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (kit::Size{2, 1}));
  EXPECT_EQ(image->pixelAt(0, 0), (kit::Image::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(image->pixelAt(1, 0), (kit::Image::Pixel{0, 0, 255, 128}));
  EXPECT_FALSE(image->pixelAt(2, 0));
  EXPECT_FALSE(image->pixelAt(0, -1));
  EXPECT_FALSE(image->name());
}

TEST(ImageTest, BytesThatAreNoImageGiveNone) {
  for (const std::string& bytes :
       {std::string(), std::string("<html>not found</html>"), kTwoPixelPNG.substr(0, 40), kTooWidePNG})
    EXPECT_FALSE(kit::Image::imageWithData(bytes)) << bytes.size() << " bytes";
}

TEST(ImageTest, OneColourImage) {
  auto image = kit::Image::imageWithColor(kit::Color(1, 128 / 255.0, 0, 1));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (kit::Size{1, 1}));
  EXPECT_EQ(image->pixelAt(0, 0), (kit::Image::Pixel{255, 128, 0, 255}));
  EXPECT_TRUE(image->colorAt(0, 0)->isApproximately(kit::Color(1, 128 / 255.0, 0, 1)));

  auto wide = kit::Image::imageWithColor(kit::Color::clearColor(), {2.5, 1});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->pixelWidth(), 3);
  EXPECT_EQ(wide->pixelAt(2, 0), (kit::Image::Pixel{0, 0, 0, 0}));

  EXPECT_FALSE(kit::Image::imageWithColor(kit::Color::redColor(), {0, 1}));
  EXPECT_FALSE(kit::Image::imageWithColor(kit::Color::redColor(), {1e9, 1}));
}

TEST(ImageTest, ImageNamedLoadsFromTheBundleAndKeepsTheName) {
  auto& bundle = kit::Bundle::bundleForClass();
  auto star = kit::Image::imageNamed("fullstar", bundle);
  ASSERT_TRUE(star) << bundle.resourcePath();
  EXPECT_EQ(star->name(), "fullstar");
  EXPECT_GT(star->size().width, 0);
  EXPECT_TRUE(kit::Image::imageNamed("fullstar.png", bundle));
  for (const char* name : {"no_such_image", "", "..", "../images/fullstar", "images/fullstar"})
    EXPECT_FALSE(kit::Image::imageNamed(name, bundle)) << name;
}

}  // namespace
