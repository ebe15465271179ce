#include "kit/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

#ifndef KIT_FONT_DIR
#define KIT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace kit {

namespace {

// What measuring needs from a face, in design units. Read once; read-only
// afterwards, so measuring takes no lock.
struct FaceMetrics {
  double unitsPerEm = 2048;
  double ascender = 0;
  double descender = 0;
  double lineGap = 0;
  std::int32_t missingAdvance = 0;  // the .notdef glyph's
  std::unordered_map<char32_t, std::int32_t> advances;

  std::int32_t advance(char32_t c) const {
    auto it = advances.find(c);
    return it == advances.end() ? missingAdvance : it->second;
  }
};

[[noreturn]] void fontFailure(const std::string& path, const char* what) {
  std::fprintf(stderr,
               "kit: cannot measure text: %s: %s (install the package fonts-dejavu-core; scripts/setup does)\n",
               path.c_str(), what);
  std::fflush(stderr);
  std::abort();
}

FaceMetrics readFace(FT_Library library, const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || !face) fontFailure(path, "missing or unreadable");
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    fontFailure(path, "not a scalable face");
  }
  FaceMetrics m;
  m.unitsPerEm = face->units_per_EM;
  m.ascender = face->ascender;
  m.descender = face->descender;
  // face->height is the hhea line spacing: ascender - descender + line gap.
  m.lineGap = std::max(0.0, double(face->height) - (m.ascender - m.descender));
  // Design-unit advances are what unhinted advances at any size scale from,
  // so one table serves every size and no face state is touched later.
  const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING;
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face, 0, flags, &advance) == 0) m.missingAdvance = std::int32_t(advance);
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph)) {
    if (FT_Get_Advance(face, glyph, flags, &advance) == 0) m.advances.emplace(char32_t(code), std::int32_t(advance));
  }
  FT_Done_Face(face);
  return m;
}

struct Faces {
  FaceMetrics regular;
  FaceMetrics bold;
};

const Faces& faces() {
  static std::once_flag once;
  static Faces* loaded = nullptr;  // lives for the process; never destroyed
  std::call_once(once, [] {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) fontFailure(KIT_FONT_DIR, "FreeType failed to start");
    static Faces storage{readFace(library, std::string(KIT_FONT_DIR) + "/DejaVuSans.ttf"),
                         readFace(library, std::string(KIT_FONT_DIR) + "/DejaVuSans-Bold.ttf")};
    FT_Done_FreeType(library);
    loaded = &storage;
  });
  return *loaded;
}

const FaceMetrics& metricsOf(const Font& font) { return font.isBold() ? faces().bold : faces().regular; }

double scaleOf(const Font& font, const FaceMetrics& m) { return font.pointSize() / m.unitsPerEm; }

// UTF-8 to code points; a malformed sequence gives U+FFFD for its first byte.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    size_t extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07;
    }
    bool ok = extra > 0 && i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(s[i + k]);
      ok = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

void appendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

std::string encode(std::u32string_view cps) {
  std::string out;
  for (char32_t c : cps) appendUTF8(out, c);
  return out;
}

// Lengths below this much over a whole point are float noise, not ink.
double ceilPoints(double value) { return value <= 0 ? 0 : std::ceil(value - 1e-7); }

// Break opportunities: spaces and tabs (a no-break space is not one).
bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy line breaking of one paragraph (no newlines in it).
class LineBreaker {
 public:
  LineBreaker(const FaceMetrics& m, double scale, double width, std::vector<TextLine>& out, int maxLines)
      : m_(m), scale_(scale), width_(width), out_(out), maxLines_(maxLines) {}

  bool full() const { return maxLines_ > 0 && int(out_.size()) >= maxLines_; }

  void paragraph(std::u32string_view text) {
    line_.clear();
    units_ = visibleUnits_ = 0;
    hasWord_ = false;
    size_t i = 0;
    while (i < text.size() && !full()) {
      size_t j = i;
      bool space = isSpace(text[i]);
      while (j < text.size() && isSpace(text[j]) == space) ++j;
      auto run = text.substr(i, j - i);
      if (space)
        addSpaces(run);
      else
        addWord(run);
      i = j;
    }
    if (!full()) emit();
  }

 private:
  double points(std::int64_t units) const { return double(units) * scale_; }
  bool fits(std::int64_t units) const { return width_ <= 0 || points(units) <= width_ + 1e-9; }
  std::int64_t unitsOf(std::u32string_view run) const {
    std::int64_t sum = 0;
    for (char32_t c : run) sum += m_.advance(c == U'\t' ? U' ' : c);
    return sum;
  }

  void addSpaces(std::u32string_view run) {
    // Spaces hang at the end of a line and never force a wrap.
    line_.append(run);
    units_ += unitsOf(run);
  }

  void addWord(std::u32string_view word) {
    while (!word.empty() && !full()) {
      std::int64_t w = unitsOf(word);
      if (fits(units_ + w)) {
        line_.append(word);
        units_ += w;
        visibleUnits_ = units_;
        hasWord_ = true;
        return;
      }
      if (hasWord_) {
        // Wrap before the word; the spaces before it stay behind.
        emit();
        continue;
      }
      // The word alone is too wide: break it between characters, keeping
      // at least one character on the line.
      size_t take = 0;
      std::int64_t taken = units_;
      while (take < word.size() && fits(taken + m_.advance(word[take]))) taken += m_.advance(word[take++]);
      if (take == 0 && line_.empty()) taken += m_.advance(word[take++]);
      if (take > 0) {
        line_.append(word.substr(0, take));
        units_ = visibleUnits_ = taken;
        hasWord_ = true;
      }
      word = word.substr(take);
      // The last piece stays on the line for what follows it.
      if (word.empty()) return;
      emit();
    }
  }

  void emit() {
    auto end = line_.size();
    if (hasWord_)
      while (end > 0 && isSpace(line_[end - 1])) --end;
    else
      visibleUnits_ = units_;  // a line of spaces alone shows them
    out_.push_back({encode(std::u32string_view(line_).substr(0, end)), points(visibleUnits_)});
    line_.clear();
    units_ = visibleUnits_ = 0;
    hasWord_ = false;
  }

  const FaceMetrics& m_;
  double scale_;
  double width_;
  std::vector<TextLine>& out_;
  int maxLines_;
  std::u32string line_;
  std::int64_t units_ = 0;         // the line so far, trailing spaces included
  std::int64_t visibleUnits_ = 0;  // up to the end of its last word
  bool hasWord_ = false;
};

}  // namespace

double Font::ascender() const {
  const auto& m = metricsOf(*this);
  return m.ascender * scaleOf(*this, m);
}

double Font::descender() const {
  const auto& m = metricsOf(*this);
  return m.descender * scaleOf(*this, m);
}

double Font::lineHeight() const {
  const auto& m = metricsOf(*this);
  return (m.ascender - m.descender + m.lineGap) * scaleOf(*this, m);
}

double Font::widthOfText(const std::string& utf8) const {
  const auto& m = metricsOf(*this);
  std::int64_t units = 0;
  for (char32_t c : decode(utf8)) {
    if (c == U'\n' || c == U'\r') continue;
    units += m.advance(c == U'\t' ? U' ' : c);
  }
  return double(units) * scaleOf(*this, m);
}

std::vector<TextLine> layoutTextLines(const std::string& utf8, const Font& font, double width, int maxLines) {
  std::vector<TextLine> lines;
  if (utf8.empty()) return lines;
  const auto& m = metricsOf(font);
  LineBreaker breaker(m, scaleOf(font, m), std::isfinite(width) ? width : 0, lines, maxLines);
  std::u32string text = decode(utf8);
  // "\r\n" and a lone "\r" end a line as "\n" does.
  std::u32string normal;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r') {
      normal.push_back(U'\n');
      if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    } else {
      normal.push_back(text[i]);
    }
  }
  // A newline at the very end starts no line of its own.
  if (!normal.empty() && normal.back() == U'\n') normal.pop_back();
  std::u32string_view rest(normal);
  while (!breaker.full()) {
    auto nl = rest.find(U'\n');
    breaker.paragraph(rest.substr(0, nl));
    if (nl == std::u32string_view::npos) break;
    rest = rest.substr(nl + 1);
  }
  return lines;
}

Rect boundingRectWithSize(const std::string& utf8, const Font& font, Size constraint, int maxLines) {
  auto lines = layoutTextLines(utf8, font, constraint.width, maxLines);
  if (lines.empty()) return {};
  double width = 0;
  for (auto& line : lines) width = std::max(width, line.width);
  return {0, 0, ceilPoints(width), ceilPoints(double(lines.size()) * font.lineHeight())};
}

Size sizeWithAttributes(const std::string& utf8, const Font& font) {
  return boundingRectWithSize(utf8, font, {0, 0}).size;
}

}  // namespace kit
