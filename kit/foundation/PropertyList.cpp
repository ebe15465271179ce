/*
 * Turns the bytes of a binary or XML property list into a JSON value. readPropertyList() loads a
 * file and passes it to parsePropertyList(), which checks the size, runs plist::findDamage() over
 * the raw bytes and only then lets libplist build its tree, which convert() walks. The order
 * matters: object count, nesting and expanded size are checked against limits before libplist sees
 * the bytes. JSON has no date or data type, so those become ISO 8601 and base64 texts. Failures
 * return nullopt, with a reason in the caller's optional error string.
 */
#include "kit/foundation/PropertyList.h"

#include <openssl/evp.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace kit {
namespace {

using plist::kMaxDepth;
// Property lists are small resource and settings files.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
// Seconds from 1970-01-01 to 2001-01-01, the epoch of plist dates.
constexpr long long kPlistEpoch = 978307200;

// plist_t is a void pointer, hence unique_ptr<void>. Freeing the root frees the nodes below it, so
// convert() must copy whatever it keeps.
struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// For dictionary keys, which libplist allocates and leaves to the caller to free.
struct CFree {
  void operator()(char* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, CFree>;

std::string base64(const char* data, uint64_t length) {
  if (length == 0 || data == nullptr) return {};
  // EVP_EncodeBlock takes and returns int. Base64 grows the data by a third, so an input of up to
  // half of the int range keeps the output length within int; anything longer gives an empty text.
  if (length > std::numeric_limits<int>::max() / 2) return {};
  // Four characters per started group of three bytes, plus the NUL that EVP_EncodeBlock appends: 5
  // bytes give 4 * 2 + 1 = 9, of which 8 are kept.
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(data), static_cast<int>(length));
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

std::string isoDate(int32_t sec, int32_t usec) {
  // Added in 64 bits, since the sum can pass the range of int32_t.
  long long total = kPlistEpoch + sec;
  // usec may be negative for dates before the epoch's second.
  long long micros = usec;
  // Borrows whole seconds until the fraction is not negative: sec 10 with usec -250000 becomes
  // second 9 with 750000 microseconds.
  while (micros < 0) {
    micros += 1000000;
    total -= 1;
  }
  total += micros / 1000000;
  micros %= 1000000;
  std::time_t t = static_cast<std::time_t>(total);
  std::tm tm{};
  // The reentrant call, in UTC to match the Z suffix. A time it cannot represent gives an empty
  // text.
  if (gmtime_r(&t, &tm) == nullptr) return {};
  char buf[64];
  if (micros == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, micros);
  }
  return buf;
}

// libplist 2.2 keeps every integer as 64 unsigned bits; a negative value of
// the file arrives in two's complement. Integers in property lists are signed
// 64-bit values, so the upper half is read back as negative (an unsigned
// value above 2^63 - 1, which only a 128-bit binary integer can hold, is
// therefore not representable).
nlohmann::json integer(uint64_t raw) { return static_cast<int64_t>(raw); }

// Calls itself for each child with depth + 1, the root being 0. The first failure sets why and
// returns nullopt through all the levels above, so no partial value comes out.
std::optional<nlohmann::json> convert(plist_t node, int depth, std::string& why) {
  if (node == nullptr || depth > kMaxDepth) {
    why = "the property list nests too deep or holds a value of an unknown kind";
    return std::nullopt;
  }
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      nlohmann::json object = nlohmann::json::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      if (iter == nullptr) return object;
      // libplist leaves the iterator to the caller; this owner frees it on the early returns
      // inside the loop too.
      std::unique_ptr<void, decltype(&std::free)> iterOwner(iter, &std::free);
      for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &value);
        CString key(rawKey);
        // A null value marks the end of the dictionary. The key is already owned at this point, so
        // it is freed on this path as well.
        if (value == nullptr) break;
        // nlohmann stores any bytes in a string but by default throws when dumping ones that are
        // not UTF-8, so they are refused here.
        if (key && !plist::isCleanUTF8(key.get())) {
          why = "a dictionary key of the property list is not UTF-8";
          return std::nullopt;
        }
        auto converted = convert(value, depth + 1, why);
        if (!converted) return std::nullopt;
        // Assignment through operator[] means that the later value wins if a key comes twice.
        object[key ? std::string(key.get()) : std::string()] = std::move(*converted);
      }
      return object;
    }
    case PLIST_ARRAY: {
      nlohmann::json array = nlohmann::json::array();
      uint32_t size = plist_array_get_size(node);
      for (uint32_t i = 0; i < size; ++i) {
        // An item that comes back null is caught by the first test of the nested call.
        auto converted = convert(plist_array_get_item(node, i), depth + 1, why);
        if (!converted) return std::nullopt;
        array.push_back(std::move(*converted));
      }
      return array;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      if (text == nullptr) return std::string();
      // Built from the explicit length, so that a NUL inside the text reaches the check below
      // instead of cutting the text short.
      std::string value(text, static_cast<size_t>(length));
      if (!plist::isCleanUTF8(value)) {
        why = "a text of the property list is not UTF-8";
        return std::nullopt;
      }
      return value;
    }
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return value != 0;
    }
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return integer(value);
    }
    case PLIST_UID: {
      uint64_t value = 0;
      plist_get_uid_val(node, &value);
      // Bypasses integer(), so it stays unsigned; in the JSON nothing distinguishes it from an
      // ordinary number.
      return value;
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      // JSON has no NaN or infinity; nlohmann would write them as null anyway.
      if (value != value || value == std::numeric_limits<double>::infinity() ||
          value == -std::numeric_limits<double>::infinity()) {
        return nlohmann::json();
      }
      return value;
    }
    // Dates and data end up as plain JSON strings, so a caller can tell them from texts only by
    // knowing which key it reads.
    case PLIST_DATE: {
      int32_t sec = 0;
      int32_t usec = 0;
      plist_get_date_val(node, &sec, &usec);
      return isoDate(sec, usec);
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* data = plist_get_data_ptr(node, &length);
      return base64(data, length);
    }
    default:
      why = "the property list holds a value of an unknown kind";
      return std::nullopt;
  }
}


// --- the check before libplist ---------------------------------------------

std::uint64_t readBigEndian(const unsigned char* p, std::size_t size) {
  // Size may be at most 8, or the leading bytes would be shifted out. The bytes 01 02 give 0x0102
  // = 258.
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
  return v;
}

// Sticks at the maximum instead of wrapping, so a total that has passed a limit cannot fall below
// it again.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// One object of a binary list as its marker describes it.
struct BinaryObject {
  std::uint8_t kind = 0;      // the marker's high nibble
  std::uint64_t count = 0;    // references of a container, units of a text or data
  std::uint64_t refsAt = 0;   // where a container's references start
  std::uint64_t payload = 0;  // bytes of a text or data
  bool isContainer() const { return kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD; }
  bool isText() const { return kind == 0x5 || kind == 0x6 || kind == 0x7; }
};

// Returns the first damage found, or nullopt. Each pass relies on the one before: pass 1 proves
// that lengths stay inside the object area, so pass 2 can read the references; pass 2 proves those
// in range, so pass 3 can use them as indexes.
std::optional<std::string> binaryDamage(std::string_view bytes, const plist::Limits& limits) {
  constexpr std::size_t kHeader = 8;
  constexpr std::size_t kTrailer = 32;
  if (bytes.size() < kHeader + kTrailer) return "the binary property list is cut short";
  if (bytes.substr(0, 8) != "bplist00") return "the binary property list has an unknown version";
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* trailer = data + bytes.size() - kTrailer;
  const std::size_t offsetSize = trailer[6];
  const std::size_t refSize = trailer[7];
  const std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
  const std::uint64_t topObject = readBigEndian(trailer + 16, 8);
  const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
  const std::uint64_t tableEnd = bytes.size() - kTrailer;
  // The order of the tests counts: offsetSize is known to be nonzero before the division, and
  // tableOffset to be at most tableEnd before the subtraction. Dividing avoids an overflowing
  // product: 100 bytes of room with 2-byte offsets allow 50 objects. The last test also refuses a
  // list without objects.
  if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || tableOffset < kHeader ||
      tableOffset > tableEnd || objectCount > (tableEnd - tableOffset) / offsetSize || topObject >= objectCount)
    return "the binary property list's trailer is damaged";
  // Must precede the vectors below, which are sized by this count.
  if (objectCount > limits.maxObjects)
    return "the property list has more than " + std::to_string(limits.maxObjects) + " objects";

  // Pass 1: every object's marker, length and place.
  std::vector<BinaryObject> objects(objectCount);
  std::size_t containers = 0;
  for (std::uint64_t i = 0; i < objectCount; ++i) {
    std::uint64_t pos = readBigEndian(data + tableOffset + i * offsetSize, offsetSize);
    // Objects lie between the header and the offset table, so after this test the marker byte can
    // be read.
    if (pos < kHeader || pos >= tableOffset) return "the binary property list's offset table is damaged";
    BinaryObject& object = objects[i];
    object.kind = data[pos] >> 4;
    object.count = data[pos] & 0x0F;
    ++pos;
    const bool hasLength = object.isContainer() || object.isText() || object.kind == 0x4;
    // Kinds without a length keep a payload of 0 and count in pass 3 as a single node.
    if (!hasLength) continue;
    // For example 5F 10 14 is a text of 20 units: the low nibble F defers to the integer marker
    // 10, whose low nibble 0 means 1 << 0 = 1 byte, and that byte is 0x14 = 20.
    if (object.count == 0x0F) {  // the length follows as an integer object
      if (pos >= tableOffset || (data[pos] >> 4) != 0x1) return "the binary property list has a damaged length";
      const std::size_t size = std::size_t{1} << (data[pos] & 0x0F);
      ++pos;
      if (size > 8 || tableOffset - pos < size) return "the binary property list has a damaged length";
      object.count = readBigEndian(data + pos, size);
      pos += size;
    }
    // Cannot wrap: the tests above keep pos at or below tableOffset.
    const std::uint64_t room = tableOffset - pos;
    if (object.isContainer()) {
      if (++containers > limits.maxContainers)
        return "the property list has more than " + std::to_string(limits.maxContainers) + " containers";
      // A dictionary entry takes two references, key and value: with 2-byte references, 40 bytes
      // of room hold at most 10 entries.
      const std::uint64_t perEntry = object.kind == 0xD ? 2 * refSize : refSize;
      if (object.count > room / perEntry) return "the binary property list's container runs past its end";
      object.refsAt = pos;
    } else {
      // Kind 6 holds 16-bit units, so its count is half its bytes. The bound below also keeps the
      // product for payload from overflowing.
      const std::uint64_t unit = object.kind == 0x6 ? 2 : 1;
      if (object.count > room / unit) return "the binary property list's text or data runs past its end";
      object.payload = object.count * unit;
      object.refsAt = pos;  // where the text starts
    }
  }

  auto refAt = [&](const BinaryObject& container, std::uint64_t r) {
    return readBigEndian(data + container.refsAt + r * refSize, refSize);
  };
  // Pass 2: references in range, and keys that are texts without U+0000.
  for (const BinaryObject& object : objects) {
    if (!object.isContainer()) continue;
    const std::uint64_t refs = object.kind == 0xD ? 2 * object.count : object.count;
    for (std::uint64_t r = 0; r < refs; ++r) {
      const std::uint64_t target = refAt(object, r);
      if (target >= objectCount) return "the binary property list refers to an object it does not hold";
      // A dictionary lists all its keys first and then its values, so only references below count
      // are keys.
      if (object.kind != 0xD || r >= object.count) continue;
      const BinaryObject& key = objects[target];
      if (!key.isText()) return "a dictionary key of the property list is not a text";
      // convert() receives keys as NUL-terminated strings, so a key holding U+0000 would arrive
      // cut short.
      const unsigned char* text = data + key.refsAt;
      if (key.kind == 0x6) {
        // A single zero byte is ordinary in 16-bit units ('A' is 00 41); only a pair of zeros is
        // U+0000.
        for (std::uint64_t u = 0; u < key.count; ++u)
          if (text[2 * u] == 0 && text[2 * u + 1] == 0) return "a dictionary key of the property list holds U+0000";
      } else if (std::memchr(text, 0, key.payload) != nullptr) {
        return "a dictionary key of the property list holds U+0000";
      }
    }
  }

  // Pass 3: the tree libplist would build, walked without recursion: its
  // size with every reference expanded, its depth, and no cycle.
  enum : std::uint8_t { kUnseen, kOpen, kDone };
  // kOpen marks containers now on the stack, so meeting one again means a cycle. A kDone object
  // has final totals, which are added once per reference without walking it again.
  std::vector<std::uint8_t> state(objectCount, kUnseen);
  // Totals per object with its references expanded: an array that names the same 10-node array
  // three times counts 1 + 3 * 10 = 31 nodes.
  std::vector<std::uint64_t> nodes(objectCount, 0), payload(objectCount, 0);
  // Levels of containers below an object; 0 for a container that holds no other container.
  std::vector<int> height(objectCount, 0);
  struct Frame {
    std::uint64_t object;
    std::uint64_t next;
  };
  std::vector<Frame> stack;
  // Starts an object. One that is no container is finished at once and never goes on the stack, so
  // the stack's size is the number of open containers.
  auto enter = [&](std::uint64_t index) -> std::optional<std::string> {
    const BinaryObject& object = objects[index];
    if (!object.isContainer()) {
      state[index] = kDone;
      nodes[index] = 1;
      payload[index] = object.payload;
      return std::nullopt;
    }
    if (static_cast<int>(stack.size()) >= limits.maxDepth)
      return "the property list nests deeper than " + std::to_string(limits.maxDepth) + " levels";
    state[index] = kOpen;
    nodes[index] = 1;
    stack.push_back({index, 0});
    return std::nullopt;
  };
  if (auto damage = enter(topObject)) return damage;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const BinaryObject& object = objects[frame.object];
    const std::uint64_t refs = object.kind == 0xD ? 2 * object.count : object.count;
    if (frame.next == refs) {
      state[frame.object] = kDone;
      stack.pop_back();
      continue;
    }
    const std::uint64_t child = refAt(object, frame.next);
    if (state[child] == kOpen) return "the binary property list's references form a cycle";
    if (state[child] == kUnseen) {
      // enter() may push and so move the stack's storage; frame must not be used after it and is
      // fetched anew on the next turn.
      if (auto damage = enter(child)) return damage;
      continue;  // come back to this reference once the child is done
    }
    const std::uint64_t parent = frame.object;
    ++frame.next;
    nodes[parent] = saturatingAdd(nodes[parent], nodes[child]);
    payload[parent] = saturatingAdd(payload[parent], payload[child]);
    height[parent] = std::max(height[parent], height[child] + (objects[child].isContainer() ? 1 : 0));
    // Checked at every addition, because sharing grows fast: thirty nested arrays, each naming the
    // next one twice and the innermost empty, expand to 2^30 - 1 nodes.
    if (nodes[parent] > limits.maxObjects)
      return "the property list has more than " + std::to_string(limits.maxObjects) +
             " objects once its shared containers are expanded";
    if (payload[parent] > limits.maxPayloadBytes)
      return "the property list holds more than " + std::to_string(limits.maxPayloadBytes) +
             " bytes of text and data once its shared containers are expanded";
  }
  // The test in enter() misses a finished container that is met again further down, since it is
  // not entered twice; height covers that longer path. It leaves out the top container itself,
  // hence >=.
  if (height[topObject] >= limits.maxDepth)
    return "the property list nests deeper than " + std::to_string(limits.maxDepth) + " levels";
  return std::nullopt;
}

// The position must not exceed the text's size, or the subtraction would wrap.
bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

// A numeric character reference "&#…;" or "&#x…;" that stands for U+0000.
bool hasNulReference(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] == '0') ++i;
    // At least one zero must come directly before the semicolon: "&#0;" and "&#x00;" match, while
    // "&#10;" and "&#;" do not.
    if (i > digits && i < text.size() && text[i] == ';') return true;
  }
  return false;
}

// A scan over tags rather than a parser: it tracks just enough to enforce the limits and find
// U+0000 in keys, and leaves other syntax errors to libplist.
std::optional<std::string> xmlDamage(std::string_view bytes, const plist::Limits& limits) {
  if (bytes.find('\0') != std::string_view::npos) return "the XML property list holds a NUL byte";
  std::size_t objects = 0;
  int depth = 0;  // open arrays and dictionaries
  // Where the text of the open key begins; npos outside a key.
  std::size_t keyStart = std::string_view::npos;
  // A missing terminator gives the end of the bytes, where the next find() ends the loop.
  auto skipPast = [&](std::size_t from, std::string_view end) {
    const std::size_t at = bytes.find(end, from);
    return at == std::string_view::npos ? bytes.size() : at + end.size();
  };
  for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at)) {
    // Angle brackets inside comments, CDATA sections and processing instructions are no tags and
    // must not be counted.
    if (startsWith(bytes, at, "<!--")) {
      at = skipPast(at + 4, "-->");
      continue;
    }
    if (startsWith(bytes, at, "<![CDATA[")) {
      at = skipPast(at + 9, "]]>");
      continue;
    }
    if (startsWith(bytes, at, "<?")) {
      at = skipPast(at + 2, "?>");
      continue;
    }
    const std::size_t end = bytes.find('>', at);
    if (end == std::string_view::npos) break;  // libplist refuses the cut tag
    // In range, because the '>' found above lies at least one byte past at.
    const bool closing = bytes[at + 1] == '/';
    const bool empty = bytes[end - 1] == '/';
    std::size_t nameStart = at + (closing ? 2 : 1);
    std::size_t nameEnd = nameStart;
    while (nameEnd < end && bytes[nameEnd] != ' ' && bytes[nameEnd] != '/' && bytes[nameEnd] != '\t' &&
           bytes[nameEnd] != '\r' && bytes[nameEnd] != '\n')
      ++nameEnd;
    const std::string_view name = bytes.substr(nameStart, nameEnd - nameStart);
    const bool container = name == "array" || name == "dict";
    if (bytes[at + 1] == '!' || name == "plist") {
      // a declaration or the root element
    } else if (closing) {
      // This span is still undecoded, and raw NUL bytes were refused at the start, so a numeric
      // reference is the form left to look for.
      if (name == "key" && keyStart != std::string_view::npos &&
          hasNulReference(bytes.substr(keyStart, at - keyStart)))
        return "a dictionary key of the property list holds U+0000";
      keyStart = std::string_view::npos;
      // The short circuit matters: depth drops only for an array or a dictionary.
      if (container && --depth < 0) return "the XML property list closes more containers than it opens";
    } else {
      // Keys count as well: a dictionary with 10 plain values adds 1 + 10 + 10 = 21.
      if (++objects > limits.maxObjects)
        return "the property list has more than " + std::to_string(limits.maxObjects) + " objects";
      if (name == "key" && !empty) keyStart = end + 1;
      // An empty tag such as <array/> has no closing tag to lower the depth again, so it must not
      // raise it.
      if (container && !empty && ++depth > limits.maxDepth)
        return "the property list nests deeper than " + std::to_string(limits.maxDepth) + " levels";
    }
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

// Decodes each sequence and checks the resulting code point. The empty text passes; U+0000 is
// refused although UTF-8 can encode it.
bool plist::isCleanUTF8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      // A continuation byte without a lead byte, or a byte from F8 up, cannot start a sequence.
      return false;
    }
    // The sequence is cut off by the end of the text; without this test the loop below would read
    // past it.
    if (n - i < len) return false;
    // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 2 * 64 + 2 = 130, then
    // 130 * 64 + 44 = 8364, which is U+20AC.
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong means longer than the value needs: C0 AF decodes to 0x2F, which fits in one byte.
    // Surrogates and values above U+10FFFF are refused too.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::optional<std::string> plist::findDamage(std::string_view bytes, const Limits& limits) {
  // Compares six characters only, so that a binary list of another version gets binaryDamage()'s
  // message instead of being scanned as XML.
  if (bytes.substr(0, 6) == "bplist") return binaryDamage(bytes, limits);
  return xmlDamage(bytes, limits);
}

namespace {

void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

std::optional<nlohmann::json> parsePropertyList(const std::string& bytes, std::string* error) {
  // The shortest XML or binary plist is longer than this; libplist reads the
  // first bytes unchecked to tell the two apart.
  if (bytes.size() < 8) {
    setError(error, "the bytes are too short to be a property list");
    return std::nullopt;
  }
  // This bound also guarantees that the cast to uint32_t below loses nothing.
  if (bytes.size() > kMaxFileBytes) {
    setError(error, "the property list is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return std::nullopt;
  }
  if (auto damage = plist::findDamage(bytes)) {
    setError(error, std::move(*damage));
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  PlistPtr owner(root);
  // The call's result is not used; a root that is still null is the sign of failure.
  if (root == nullptr) {
    setError(error, "the bytes are no property list libplist can read");
    return std::nullopt;
  }
  std::string why;
  auto value = convert(root, 0, why);
  if (!value) setError(error, std::move(why));
  return value;
}

std::optional<nlohmann::json> readPropertyList(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    setError(error, "the file cannot be opened");
    return std::nullopt;
  }
  std::string bytes;
  char chunk[64 * 1024];
  // The last chunk is usually short: read() then fails, but gcount() tells how much arrived. A
  // file of 100 KiB comes as 64 and then 36, and the following turn reads 0 and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
    // Tested per chunk, so that an oversized or endless file is dropped at most one chunk past the
    // limit.
    if (bytes.size() > kMaxFileBytes) {
      setError(error, "the property list is larger than " + std::to_string(kMaxFileBytes) + " bytes");
      return std::nullopt;
    }
  }
  // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error.
  if (in.bad()) {
    setError(error, "the file cannot be read");
    return std::nullopt;
  }
  return parsePropertyList(bytes, error);
}

}  // namespace kit
