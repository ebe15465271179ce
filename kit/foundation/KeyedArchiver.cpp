#include "kit/foundation/KeyedArchiver.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include <plist/plist.h>

#include "kit/foundation/PropertyList.h"

namespace kit {

namespace {

// The archive's layout: { "$version": 1, "$top": { key: value, … } }.
constexpr const char* kTopKey = "$top";
constexpr const char* kVersionKey = "$version";
constexpr std::uint64_t kVersion = 1;

// Our archives hold two containers, each referred to once, and a few dozen
// values; bytes of another shape are not ours and are refused unread.
constexpr plist::Limits kArchiveLimits{
    .maxObjects = 4096, .maxPayloadBytes = 16u << 20, .maxContainers = 16, .maxDepth = 8};

struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct CFree {
  void operator()(void* p) const { std::free(p); }
};

// libplist writes a text through UTF-16 and ends it at the first NUL, so a
// text that is not clean UTF-8 is stored as data to come back byte for byte.

bool usableKey(std::string_view key) { return key.find('\0') == std::string_view::npos; }

}  // namespace

// ---------------------------------------------------------------------------

void KeyedArchiver::encodeObject(const std::optional<std::string>& text, std::string_view key) {
  if (!usableKey(key)) return;
  if (!text) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return;
  }
  values_.insert_or_assign(std::string(key), *text);
}

void KeyedArchiver::encodeBool(bool value, std::string_view key) {
  if (usableKey(key)) values_.insert_or_assign(std::string(key), value);
}

void KeyedArchiver::encodeInteger(std::int64_t value, std::string_view key) {
  if (usableKey(key)) values_.insert_or_assign(std::string(key), value);
}

void KeyedArchiver::encodeDouble(double value, std::string_view key) {
  if (usableKey(key)) values_.insert_or_assign(std::string(key), value);
}

std::string KeyedArchiver::encodedData() const {
  PlistPtr root(plist_new_dict());
  plist_t top = plist_new_dict();
  for (const auto& [key, value] : values_) {
    plist_t node = nullptr;
    if (const auto* text = std::get_if<std::string>(&value)) {
      node = plist::isCleanUTF8(*text) ? plist_new_string(text->c_str()) : plist_new_data(text->data(), text->size());
    } else if (const auto* b = std::get_if<bool>(&value)) {
      node = plist_new_bool(*b ? 1 : 0);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
      node = plist_new_uint(static_cast<std::uint64_t>(*i));
    } else {
      node = plist_new_real(std::get<double>(value));
    }
    plist_dict_set_item(top, key.c_str(), node);  // the dictionary owns the node
  }
  plist_dict_set_item(root.get(), kVersionKey, plist_new_uint(kVersion));
  plist_dict_set_item(root.get(), kTopKey, top);

  char* raw = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root.get(), &raw, &length);
  std::unique_ptr<char, CFree> bin(raw);
  return bin ? std::string(bin.get(), length) : std::string();
}

// ---------------------------------------------------------------------------

// The parsed property list stays whole and is searched by key: listing a
// dictionary's keys asserts in libplist when a key holds a NUL character.
struct KeyedUnarchiver::Tree {
  PlistPtr root;
  plist_t top = nullptr;  // inside root
};

KeyedUnarchiver::KeyedUnarchiver(std::string_view bytes) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max() || bytes.substr(0, 6) != "bplist" ||
      plist::findDamage(bytes, kArchiveLimits))
    return;
  plist_t raw = nullptr;
  plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
  auto tree = std::make_unique<Tree>();
  tree->root.reset(raw);
  if (!tree->root || plist_get_node_type(tree->root.get()) != PLIST_DICT) return;
  tree->top = plist_dict_get_item(tree->root.get(), kTopKey);
  if (!tree->top || plist_get_node_type(tree->top) != PLIST_DICT) return;
  tree_ = std::move(tree);
}

KeyedUnarchiver::~KeyedUnarchiver() = default;
KeyedUnarchiver::KeyedUnarchiver(KeyedUnarchiver&&) noexcept = default;
KeyedUnarchiver& KeyedUnarchiver::operator=(KeyedUnarchiver&&) noexcept = default;

void* KeyedUnarchiver::find(std::string_view key) const {
  if (!tree_ || !usableKey(key)) return nullptr;
  return plist_dict_get_item(tree_->top, std::string(key).c_str());
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const {
  const auto node = find(key);
  if (!node) return false;
  switch (plist_get_node_type(node)) {
    case PLIST_STRING:
    case PLIST_DATA:
    case PLIST_BOOLEAN:
    case PLIST_UINT:
    case PLIST_REAL:
      return true;
    default:
      return false;  // not a kind that this coder writes
  }
}

std::optional<std::string> KeyedUnarchiver::decodeObjectForKey(std::string_view key) const {
  const auto node = find(key);
  if (!node) return std::nullopt;
  std::uint64_t length = 0;
  const char* bytes = nullptr;
  switch (plist_get_node_type(node)) {
    case PLIST_STRING:
      bytes = plist_get_string_ptr(node, &length);
      break;
    case PLIST_DATA:  // a text that was not clean UTF-8
      bytes = plist_get_data_ptr(node, &length);
      break;
    default:
      return std::nullopt;
  }
  return bytes ? std::string(bytes, length) : std::string();
}

bool KeyedUnarchiver::decodeBoolForKey(std::string_view key) const {
  const auto node = find(key);
  if (!node) return false;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return b != 0;
    }
    case PLIST_UINT: {
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return u != 0;
    }
    default:
      return false;
  }
}

std::int64_t KeyedUnarchiver::decodeIntegerForKey(std::string_view key) const {
  const auto node = find(key);
  if (!node) return 0;
  switch (plist_get_node_type(node)) {
    case PLIST_UINT: {
      // libplist 2.2 keeps every integer unsigned; ours were written signed.
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return static_cast<std::int64_t>(u);
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      // 2^63 as a double; the range check keeps the conversion defined.
      constexpr double kLimit = 9223372036854775808.0;
      if (std::isfinite(d) && d > -kLimit && d < kLimit) return static_cast<std::int64_t>(d);
      return 0;
    }
    default:
      return 0;
  }
}

double KeyedUnarchiver::decodeDoubleForKey(std::string_view key) const {
  const auto node = find(key);
  if (!node) return 0;
  switch (plist_get_node_type(node)) {
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return d;
    }
    case PLIST_UINT: {
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      return static_cast<double>(static_cast<std::int64_t>(u));
    }
    default:
      return 0;
  }
}

}  // namespace kit
