/*
 * Feeds encoded bytes, plain colours and bundle names to kit::Image and checks either the exact
 * pixels that come out or that no image comes out. Small PNGs are spelled out as byte lists, and
 * larger or damaged files come from a corpus directory named at build time. The limits on image
 * size and parallel decoding are process-wide settings, so the tests that change them share a
 * fixture that clears them again. Refusal is always seen as an empty result, not as an exception.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Image.h"

namespace {

// Building from the iterator range keeps the zero bytes, where a string made from a C literal
// would end at the first one.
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
  // Blue stays 255 beside an alpha of 128, so pixelAt reports colour that is not multiplied by
  // alpha; premultiplied, it would be about 128.
  EXPECT_EQ(image->pixelAt(1, 0), (kit::Image::Pixel{0, 0, 255, 128}));
  // Columns run from 0 to 1, so 2 is the first one outside. A position past either edge gives an
  // empty result rather than a clamped pixel.
  EXPECT_FALSE(image->pixelAt(2, 0));
  EXPECT_FALSE(image->pixelAt(0, -1));
  EXPECT_FALSE(image->name());
}

TEST(ImageTest, BytesThatAreNoImageGiveNone) {
  // The cut at 40 bytes keeps the whole 33-byte signature and header, so a readable size alone is
  // not enough. The wide PNG has only 90,000 pixels, far under the default pixel budget, so its
  // refusal does not hang on that budget.
  for (const std::string& bytes :
       {std::string(), std::string("<html>not found</html>"), kTwoPixelPNG.substr(0, 40), kTooWidePNG})
    EXPECT_FALSE(kit::Image::imageWithData(bytes)) << bytes.size() << " bytes";
}

// A file that cannot be opened gives an empty string and no error, so a test that expects refusal
// must check for itself that the bytes are there.
std::string corpusImage(const std::string& name) {
  std::ifstream in(std::string(TAVRIN_TEST_CORPUS_DIR) + "/image/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImageTest, HostileOrForeignBytesAreNotAnImage) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string jpeg = corpusImage("red4x2.jpg");
  // If this file were missing, gif.size() - 20 below would wrap round to a huge count and substr
  // would return an empty string, which the size check in the loop catches. The first 13 bytes are
  // the signature and screen descriptor, and the added ';' is the byte that ends a GIF.
  const std::string gif = corpusImage("blue4x2.gif");
  const Case cases[] = {
      {"16-bit PNM, maxval 256", corpusImage("pnm16-overread.ppm")},
      {"16-bit PGM", corpusImage("pgm16.pgm")},
      {"JPEG Huffman table of more than 256 codes", corpusImage("jpeg-huffman-overflow.jpg")},
      {"JPEG using an undefined Huffman table", corpusImage("jpeg-uninit-huffman.jpg")},
      {"8192 x 8192 PNG, over the pixel budget", corpusImage("big8192.png")},
      {"BMP", "BM" + std::string(60, '\0')},
      {"JPEG cut in its header", jpeg.substr(0, 20)},
      {"GIF cut in its first frame", gif.substr(0, gif.size() - 20)},
      {"GIF with no frame", gif.substr(0, 13) + ";"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this check a missing corpus file would pass as a correct refusal, since empty bytes
    // are no image either.
    ASSERT_GT(c.bytes.size(), 8u);
    EXPECT_FALSE(kit::Image::imageWithData(c.bytes));
  }
}

TEST(ImageTest, DecodesJPEGGIFAndSixteenBitPNG) {
  // Colours as ffmpeg, which made the files, decodes them.
  struct Case {
    const char* file;
    kit::Size size;
    int x;
    kit::Image::Pixel pixel;
    // The tolerance is inclusive and applies to red, green and blue. With 254 and 2, a red of 252
    // to 255 passes.
    int tolerance;  // JPEG is lossy
  };
  const Case cases[] = {
      {"red4x2.jpg", {4, 2}, 3, {254, 0, 0, 255}, 2},
      {"blue4x2.gif", {4, 2}, 1, {0, 0, 255, 255}, 0},
      {"green2x2-16bit.png", {2, 2}, 1, {0, 255, 0, 255}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto image = kit::Image::imageWithData(corpusImage(c.file));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), c.size);
    // Reads the second row, so a decoder that fills only the first row, or mixes up rows and
    // columns, is noticed.
    auto pixel = image->pixelAt(c.x, 1);
    ASSERT_TRUE(pixel);
    EXPECT_NEAR(pixel->r, c.pixel.r, c.tolerance);
    EXPECT_NEAR(pixel->g, c.pixel.g, c.tolerance);
    EXPECT_NEAR(pixel->b, c.pixel.b, c.tolerance);
    // Alpha is compared exactly even for the JPEG, which carries no alpha and must come out
    // opaque.
    EXPECT_EQ(pixel->a, c.pixel.a);
  }
}

// Settings outlive a test, so both keys are cleared even after a failed assertion; otherwise a
// budget of 1 would make later decoding tests fail.
class ImageSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kit::settings::clear("KIT_IMAGE_MAX_PIXELS");
    kit::settings::clear("KIT_IMAGE_MAX_DECODES");
  }
};

TEST_F(ImageSettingsTest, ThePixelBudgetIsASetting) {
  // The default is 16,777,216 pixels. An 8192 × 8192 image has 67,108,864, four times as many.
  EXPECT_EQ(kit::Image::maxPixels(), 16 * 1024 * 1024);
  // Takes effect on the next call. Each image below has at least two pixels, so a budget of 1
  // refuses it, whichever format it has and whether it is decoded or made from a colour.
  kit::settings::set("KIT_IMAGE_MAX_PIXELS", "1");
  EXPECT_FALSE(kit::Image::imageWithData(kTwoPixelPNG));
  EXPECT_FALSE(kit::Image::imageWithData(corpusImage("red4x2.jpg")));
  EXPECT_FALSE(kit::Image::imageWithData(corpusImage("blue4x2.gif")));
  EXPECT_FALSE(kit::Image::imageWithColor(kit::Color::redColor(), {2, 1}));
  // The budget is inclusive: 2 × 1 is exactly 2 pixels and is accepted.
  kit::settings::set("KIT_IMAGE_MAX_PIXELS", "2");
  EXPECT_TRUE(kit::Image::imageWithData(kTwoPixelPNG));
  kit::settings::set("KIT_IMAGE_MAX_PIXELS", "many");  // not a number: the default
  EXPECT_EQ(kit::Image::maxPixels(), 16 * 1024 * 1024);
}

TEST_F(ImageSettingsTest, DecodesFromSeveralThreadsOneAtATime) {
  // One decode at a time still has to let all four threads finish; a slot not given back after a
  // decode would leave the joins below waiting.
  kit::settings::set("KIT_IMAGE_MAX_DECODES", "1");
  const std::string jpeg = corpusImage("red4x2.jpg");
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread adds only to its own element, so the counts
  // need no lock.
  std::vector<int> decoded(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    // The rest is captured by reference and stays alive until the joins.
    threads.emplace_back([&, t] {
      // Even threads decode the PNG and odd ones the JPEG, so both decoders run at the same time.
      for (int i = 0; i < 25; ++i) decoded[t] += kit::Image::imageWithData(t % 2 ? jpeg : kTwoPixelPNG) != nullptr;
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : decoded) EXPECT_EQ(count, 25);
}

TEST(ImageTest, OneColourImage) {
  // Given no size, the image is 1 × 1. The green part 128 / 255.0 must come back as exactly 128,
  // which shows the scaling to bytes loses nothing here.
  auto image = kit::Image::imageWithColor(kit::Color(1, 128 / 255.0, 0, 1));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (kit::Size{1, 1}));
  EXPECT_EQ(image->pixelAt(0, 0), (kit::Image::Pixel{255, 128, 0, 255}));
  EXPECT_TRUE(image->colorAt(0, 0)->isApproximately(kit::Color(1, 128 / 255.0, 0, 1)));

  // A width of 2.5 becomes 3 pixel columns, so column 2 exists and is filled like the others.
  auto wide = kit::Image::imageWithColor(kit::Color::clearColor(), {2.5, 1});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->pixelWidth(), 3);
  EXPECT_EQ(wide->pixelAt(2, 0), (kit::Image::Pixel{0, 0, 0, 0}));

  EXPECT_FALSE(kit::Image::imageWithColor(kit::Color::redColor(), {0, 1}));
  // A billion pixels exceed the default budget, so the request is refused before it can become an
  // image.
  EXPECT_FALSE(kit::Image::imageWithColor(kit::Color::redColor(), {1e9, 1}));
}

TEST(ImageTest, ImageNamedLoadsFromTheBundleAndKeepsTheName) {
  auto& bundle = kit::Bundle::bundleForClass();
  auto star = kit::Image::imageNamed("fullstar", bundle);
  ASSERT_TRUE(star) << bundle.resourcePath();
  // The name is kept as it was asked for, while an image made from data has none.
  EXPECT_EQ(star->name(), "fullstar");
  EXPECT_GT(star->size().width, 0);
  EXPECT_TRUE(kit::Image::imageNamed("fullstar.png", bundle));
  // A name is a plain file name: empty names, dot names and names with a directory part find
  // nothing, even where the path would lead to the star loaded above.
  for (const char* name : {"no_such_image", "", "..", "../images/fullstar", "images/fullstar"})
    EXPECT_FALSE(kit::Image::imageNamed(name, bundle)) << name;
}

}  // namespace
