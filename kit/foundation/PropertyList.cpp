#include "kit/foundation/PropertyList.h"

#include <openssl/evp.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>

namespace kit {
namespace {

// Deeper nesting than any real file has; it keeps a hostile file from
// exhausting the stack in the conversion below.
constexpr int kMaxDepth = 256;
// Property lists are small resource and settings files.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
// Seconds from 1970-01-01 to 2001-01-01, the epoch of plist dates.
constexpr long long kPlistEpoch = 978307200;

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct CFree {
  void operator()(char* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, CFree>;

std::string base64(const char* data, uint64_t length) {
  if (length == 0 || data == nullptr) return {};
  if (length > std::numeric_limits<int>::max() / 2) return {};
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(data), static_cast<int>(length));
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

std::string isoDate(int32_t sec, int32_t usec) {
  long long total = kPlistEpoch + sec;
  // usec may be negative for dates before the epoch's second.
  long long micros = usec;
  while (micros < 0) {
    micros += 1000000;
    total -= 1;
  }
  total += micros / 1000000;
  micros %= 1000000;
  std::time_t t = static_cast<std::time_t>(total);
  std::tm tm{};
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

std::optional<nlohmann::json> convert(plist_t node, int depth) {
  if (node == nullptr || depth > kMaxDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      nlohmann::json object = nlohmann::json::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      if (iter == nullptr) return object;
      std::unique_ptr<void, decltype(&std::free)> iterOwner(iter, &std::free);
      for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &value);
        CString key(rawKey);
        if (value == nullptr) break;
        auto converted = convert(value, depth + 1);
        if (!converted) return std::nullopt;
        object[key ? std::string(key.get()) : std::string()] = std::move(*converted);
      }
      return object;
    }
    case PLIST_ARRAY: {
      nlohmann::json array = nlohmann::json::array();
      uint32_t size = plist_array_get_size(node);
      for (uint32_t i = 0; i < size; ++i) {
        auto converted = convert(plist_array_get_item(node, i), depth + 1);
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
      return std::string(text, static_cast<size_t>(length));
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
      return std::nullopt;
  }
}

}  // namespace

std::optional<nlohmann::json> parsePropertyList(const std::string& bytes) {
  // The shortest XML or binary plist is longer than this; libplist reads the
  // first bytes unchecked to tell the two apart.
  if (bytes.size() < 8 || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  PlistPtr owner(root);
  if (root == nullptr) return std::nullopt;
  return convert(root, 0);
}

std::optional<nlohmann::json> readPropertyList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char chunk[64 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return parsePropertyList(bytes);
}

}  // namespace kit
