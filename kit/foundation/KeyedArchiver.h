#pragma once
// Keyed coding of simple values, standing in for NSKeyedArchiver and
// NSKeyedUnarchiver: an object writes its values under names into an
// archiver, and a later reader takes them back by the same names. The
// encoded form is a binary property list.
//
//   kit::KeyedArchiver archiver;
//   archiver.encodeObject(name, "name");   // an absent text is not written
//   archiver.encodeBool(true, "enabled");
//   std::string bytes = archiver.encodedData();
//
//   kit::KeyedUnarchiver unarchiver(bytes);
//   std::optional<std::string> name = unarchiver.decodeObjectForKey("name");
//
// A reader never fails: bytes that are no archive of ours, a missing key and
// a value of another kind than asked for all read as absent, false or 0.
// Keys are texts without NUL characters; a key with one is not written and
// reads as missing.
//
// Threading: plain values; use one from one thread at a time (const reads of
// an unarchiver may run on several threads).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kit/KitExport.h"

namespace kit {

class KIT_EXPORT KeyedArchiver {
 public:
  // An absent text removes whatever was written under the key, so that it
  // reads back as absent; an empty text is kept as an empty text.
  void encodeObject(const std::optional<std::string>& text, std::string_view key);
  void encodeBool(bool value, std::string_view key);
  void encodeInteger(std::int64_t value, std::string_view key);
  void encodeDouble(double value, std::string_view key);

  // The archive so far, as a binary property list.
  std::string encodedData() const;

 private:
  using Value = std::variant<std::string, bool, std::int64_t, double>;
  std::map<std::string, Value, std::less<>> values_;
};

class KIT_EXPORT KeyedUnarchiver {
 public:
  // Reads the bytes at once; the unarchiver keeps no reference to them.
  explicit KeyedUnarchiver(std::string_view bytes);
  ~KeyedUnarchiver();
  KeyedUnarchiver(KeyedUnarchiver&&) noexcept;
  KeyedUnarchiver& operator=(KeyedUnarchiver&&) noexcept;

  // Whether the bytes were an archive (possibly an empty one).
  bool isValid() const { return tree_ != nullptr; }

  bool containsValueForKey(std::string_view key) const;
  std::optional<std::string> decodeObjectForKey(std::string_view key) const;
  // A whole number reads as true when it is not 0.
  bool decodeBoolForKey(std::string_view key) const;
  // A real number reads truncated toward zero when it fits, else as 0.
  std::int64_t decodeIntegerForKey(std::string_view key) const;
  double decodeDoubleForKey(std::string_view key) const;

 private:
  struct Tree;
  void* find(std::string_view key) const;  // a node of the tree, or null

  std::unique_ptr<Tree> tree_;  // the parsed archive; none when invalid
};

}  // namespace kit
