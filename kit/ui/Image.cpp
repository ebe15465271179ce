/*
 * Turns encoded bytes into RGBA images under limits on size and on the number of decodes at once.
 * imageWithData() and imageNamed() both go through decode(), which takes a gate slot and picks a
 * decoder by the leading bytes. Each decoder reads the header, checks withinLimits(), and only
 * then allocates and fills a Bitmap; a failure comes back as nullopt and becomes a null image.
 * imageWithColor() fills its pixels directly but keeps to the same limits.
 */
#include "kit/ui/Image.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"

namespace kit {

namespace {

// Looks the setting up on each call, so a changed value applies to later checks. The whole text
// must be a positive decimal number: "16M", "0", "-1" and a number too large for 64 bits all give
// the fallback.
std::int64_t positiveSetting(const char* name, std::int64_t fallback) {
  const auto text = settings::find(name);
  if (!text) return fallback;
  std::int64_t value = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, value);
  if (ec != std::errc() || ptr != end || value <= 0) return fallback;
  return value;
}

bool withinLimits(std::int64_t width, std::int64_t height) {
  // The dimensions are tested before the product, which therefore stays within 8192 * 8192 and
  // cannot overflow. With the default budget of 16777216 pixels, 8192 by 2048 passes and 8192 by
  // 2049 does not.
  return width > 0 && height > 0 && width <= Image::kMaxDimension && height <= Image::kMaxDimension &&
         width * height <= Image::maxPixels();
}

// Decoding holds a whole bitmap at full size; a few at a time keep a burst of
// large images from taking the memory of all of them at once.
class DecodeGate {
 public:
  void enter() {
    std::unique_lock lock(mutex_);
    // The limit is read again on each wake-up, under the lock that also guards the count.
    changed_.wait(lock, [&] { return running_ < positiveSetting("KIT_IMAGE_MAX_DECODES", Image::kDefaultMaxDecodes); });
    ++running_;
  }
  void leave() {
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    // One slot was freed, so one waiter is woken, after the lock is released so that it need not
    // block on it.
    changed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t running_ = 0;
};

DecodeGate& decodeGate() {
  static auto* gate = new DecodeGate;  // outlives every decoding thread
  return *gate;
}

// Holds a slot for its scope, so an early return or an exception still gives it back. Copying is
// deleted because a copy would give the same slot back twice.
struct GatePass {
  GatePass() { decodeGate().enter(); }
  ~GatePass() { decodeGate().leave(); }
  GatePass(const GatePass&) = delete;
  GatePass& operator=(const GatePass&) = delete;
};

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// --- PNG: libpng's simplified reader, which keeps its own error jumps -------

std::optional<Bitmap> decodePNG(const std::string& bytes) {
  png_image image{};
  // libpng checks the version before it reads anything, so it must be set first.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!withinLimits(image.width, image.height)) {
    // A successful begin leaves read state allocated inside libpng, which a refusal here has to
    // release.
    png_image_free(&image);
    return std::nullopt;
  }
  // Asks libpng to convert palette, grey and 16-bit images to 8-bit RGBA. It must be set before
  // PNG_IMAGE_SIZE, which computes the buffer size from the format.
  image.format = PNG_FORMAT_RGBA;
  Bitmap bitmap{int(image.width), int(image.height), {}};
  bitmap.rgba.resize(PNG_IMAGE_SIZE(image));
  // The nulls mean no background colour and no colour map; row stride 0 means tightly packed rows,
  // the layout that pixelAt() indexes.
  const bool ok = png_image_finish_read(&image, nullptr, bitmap.rgba.data(), 0, nullptr);
  png_image_free(&image);
  if (!ok) return std::nullopt;
  return bitmap;
}

// --- JPEG: libjpeg, whose default error handler ends the process -------------
// The error handler jumps back into the function that set the jump; those
// functions hold plain C data only, so that the jump skips no destructor.

// Progressive files can ask for any number of scans, each a pass over the
// whole image; no real file has this many.
constexpr int kMaxJpegScans = 500;

// Keeps everything libjpeg needs across the two setjmp functions. It starts zeroed, so created is
// false until the decompressor exists.
struct JpegReader {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool created;
};

// Replaces libjpeg's exit on a fatal error. It must not return, because libjpeg does not expect
// error_exit to come back.
void jpegFail(j_common_ptr info) {
  auto* reader = reinterpret_cast<JpegReader*>(info->client_data);
  std::longjmp(reader->jump, 1);
}

// Drops the text that libjpeg would print to stderr. Warnings do not stop decoding; errors do,
// through jpegFail.
void jpegQuiet(j_common_ptr) {}

void jpegProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) jpegFail(info);
}

bool jpegReadHeader(JpegReader* reader, const unsigned char* data, unsigned long size) {
  reader->info.err = jpeg_std_error(&reader->error);
  reader->error.error_exit = jpegFail;
  reader->error.output_message = jpegQuiet;
  // The error manager and client_data are set before creation, which can itself fail and keeps
  // these two fields while zeroing the rest. For the same reason the progress monitor is attached
  // only afterwards.
  reader->info.client_data = reader;
  // setjmp returns 0 when first called and 1 when jpegFail jumps back here.
  if (setjmp(reader->jump)) return false;
  jpeg_create_decompress(&reader->info);
  reader->created = true;
  reader->progress.progress_monitor = jpegProgress;
  reader->info.progress = &reader->progress;
  jpeg_mem_src(&reader->info, data, size);
  if (jpeg_read_header(&reader->info, TRUE) != JPEG_HEADER_OK) return false;
  // Set after the header is read, because reading it resets the output colour space to a default.
  // This libjpeg-turbo format writes four bytes per pixel with opaque alpha.
  reader->info.out_color_space = JCS_EXT_RGBA;
  return true;
}

bool jpegReadPixels(JpegReader* reader, unsigned char* rgba) {
  // Sets the jump anew, since the one from jpegReadHeader belongs to a function that has already
  // returned.
  if (setjmp(reader->jump)) return false;
  jpeg_start_decompress(&reader->info);
  // The output width is known only once decompression has started.
  const size_t stride = size_t(reader->info.output_width) * 4;
  while (reader->info.output_scanline < reader->info.output_height) {
    JSAMPROW row = rgba + size_t(reader->info.output_scanline) * stride;
    if (jpeg_read_scanlines(&reader->info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&reader->info);
  return true;
}

void jpegDestroy(JpegReader* reader) {
  if (reader->created) jpeg_destroy_decompress(&reader->info);
}

std::optional<Bitmap> decodeJPEG(const std::string& bytes) {
  JpegReader reader{};
  // Releases the decompressor on each return path, including a failed header, where jpegDestroy
  // checks whether it was created.
  struct Destroy {
    JpegReader* reader;
    ~Destroy() { jpegDestroy(reader); }
  } destroy{&reader};
  auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (!jpegReadHeader(&reader, data, static_cast<unsigned long>(bytes.size()))) return std::nullopt;
  if (!withinLimits(reader.info.image_width, reader.info.image_height)) return std::nullopt;
  Bitmap bitmap{int(reader.info.image_width), int(reader.info.image_height), {}};
  bitmap.rgba.resize(size_t(bitmap.width) * size_t(bitmap.height) * 4);
  if (!jpegReadPixels(&reader, bitmap.rgba.data())) return std::nullopt;
  if (int(reader.info.output_width) != bitmap.width || int(reader.info.output_height) != bitmap.height)
    return std::nullopt;
  return bitmap;
}

// --- GIF: the first frame through giflib, on a canvas of the screen's size ---

struct GifSource {
  const std::string* bytes;
  size_t at;
};

int gifRead(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  // Never reads past the end: with 10 bytes, position 8 and 5 wanted, it copies 2, and the next
  // call returns 0. giflib takes a short count as a read failure.
  const size_t count = std::min(size_t(wanted), source->bytes->size() - source->at);
  std::memcpy(out, source->bytes->data() + source->at, count);
  source->at += count;
  return int(count);
}

std::optional<Bitmap> decodeGIF(const std::string& bytes) {
  GifSource source{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, gifRead, &error);
  if (!gif) return std::nullopt;
  struct Close {
    GifFileType* gif;
    ~Close() {
      int ignored = 0;
      DGifCloseFile(gif, &ignored);
    }
  } close{gif};
  if (!withinLimits(gif->SWidth, gif->SHeight)) return std::nullopt;

  // This value is -1, which no colour index equals, so a file without a control block has no
  // transparent pixels.
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return std::nullopt;
    if (type == TERMINATE_RECORD_TYPE) return std::nullopt;  // no frame at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return std::nullopt;
      // The block's first byte is its length and the data follows, so a control block shorter than
      // 4 bytes is ignored.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
      }
      // The remaining sub-blocks must be read through to the null block before the next record can
      // be found.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return std::nullopt;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return std::nullopt;
    const GifImageDesc& frame = gif->Image;
    // A frame's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colors || !withinLimits(frame.Width, frame.Height) || frame.Left < 0 || frame.Top < 0) return std::nullopt;

    Bitmap bitmap{gif->SWidth, gif->SHeight, {}};
    bitmap.rgba.resize(size_t(bitmap.width) * size_t(bitmap.height) * 4);  // transparent where no frame
    std::vector<GifPixelType> line(size_t(frame.Width));
    // Interlaced frames send rows in four passes.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    // For 10 interlaced rows the passes deliver 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9.
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = frame.Interlace ? kStart[pass] : 0;
      const int step = frame.Interlace ? kStep[pass] : 1;
      for (int row = start; row < frame.Height; row += step) {
        // Rows below the canvas are still read, because giflib delivers rows strictly in sequence.
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return std::nullopt;
        const std::int64_t y = std::int64_t(frame.Top) + row;
        if (y >= bitmap.height) continue;
        for (int column = 0; column < frame.Width; ++column) {
          const std::int64_t x = std::int64_t(frame.Left) + column;
          const int index = line[size_t(column)];
          // Skipped pixels keep their zero bytes and so stay fully transparent. An index beyond
          // the colour table is skipped too, which keeps the lookup below in bounds.
          if (x >= bitmap.width || index == transparent || index >= colors->ColorCount) continue;
          const GifColorType& color = colors->Colors[index];
          std::uint8_t* pixel = &bitmap.rgba[(size_t(y) * size_t(bitmap.width) + size_t(x)) * 4];
          pixel[0] = color.Red;
          pixel[1] = color.Green;
          pixel[2] = color.Blue;
          pixel[3] = 255;
        }
      }
    }
    // Returning here leaves later frames unread.
    return bitmap;
  }
}

std::shared_ptr<Image> decode(const std::string& bytes, std::optional<std::string> name) {
  // Eight bytes is the longest signature compared below. The upper bound lets the length fit
  // unsigned long on every platform, as decodeJPEG's cast needs.
  if (bytes.size() < 8 || bytes.size() > size_t(INT_MAX)) return nullptr;
  std::optional<Bitmap> bitmap;
  {
    // The slot covers decoding only and is returned before the Image is made.
    GatePass pass;
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
      bitmap = decodePNG(bytes);
    } else if (bytes.compare(0, 3, "\xff\xd8\xff") == 0) {
      bitmap = decodeJPEG(bytes);
    } else if (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0) {
      bitmap = decodeGIF(bytes);
    }
  }
  if (!bitmap) return nullptr;  // another format, or damaged, or too large
  return std::make_shared<Image>(bitmap->width, bitmap->height, std::move(bitmap->rgba), std::move(name));
}

std::uint8_t toByte(double component) {
  if (!(component > 0)) return 0;  // also NaN
  if (component >= 1) return 255;
  // Rounds to the nearest byte, halves upwards: 0.5 gives 127.5 and so 128.
  return std::uint8_t(std::lround(component * 255.0));
}

// One path component inside the bundle's images folder.
bool isPlainName(const std::string& name) {
  // Separators and dot names could lead out of the folder, and a NUL would cut the path short in C
  // file calls.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::int64_t Image::maxPixels() { return positiveSetting("KIT_IMAGE_MAX_PIXELS", kDefaultMaxPixels); }

// The pixel vector must hold width * height * 4 bytes. This is not checked here, and pixelAt()
// relies on it.
Image::Image(int width, int height, std::vector<std::uint8_t> rgba, std::optional<std::string> name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)) {}

std::shared_ptr<Image> Image::imageWithData(const std::string& bytes) { return decode(bytes, std::nullopt); }

std::shared_ptr<Image> Image::imageWithColor(const Color& color, Size size) {
  // Written as !(x > 0) so that NaN is refused as well. Huge and infinite sizes must be refused
  // before the conversion below, which is undefined for values out of range.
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
  // Checked after the suffix is removed, since "...png" only then becomes "..".
  if (!isPlainName(base)) return nullptr;
  auto path = bundle.pathForResource(base, "png", "images");
  if (!path) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The image is named without the suffix, so "close" and "close.png" both give the name "close".
  return decode(bytes, base);
}

std::optional<Image::Pixel> Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  // Widened before multiplying to avoid int overflow. In an image 4 pixels wide, (1, 2) starts at
  // byte (2 * 4 + 1) * 4 = 36.
  size_t at = (size_t(y) * size_t(width_) + size_t(x)) * 4;
  return Pixel{rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

std::optional<Color> Image::colorAt(int x, int y) const {
  auto pixel = pixelAt(x, y);
  if (!pixel) return std::nullopt;
  // Components come back in steps of 1/255, so a colour made with 0.5 reads as 128 / 255, about
  // 0.502.
  return Color(pixel->r / 255.0, pixel->g / 255.0, pixel->b / 255.0, pixel->a / 255.0);
}

}  // namespace kit
