#pragma once
// Property lists (XML or binary) read with libplist into JSON values:
// dict → object, array → array, string → string, integer → number,
// real → number, bool → bool, date → ISO-8601 text, data → base64 text.
//
// The bytes are checked before libplist sees them: libplist recurses, copies
// a container at every reference to it and asserts on a key holding U+0000,
// so a list with more objects than kMaxObjects (counted after references are
// expanded), nesting deeper than kMaxDepth, a reference cycle or a NUL in a
// key is refused, with the reason in `error`; so is a text that is not UTF-8.
//
// Threading: stateless; safe anywhere.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kit/KitExport.h"

namespace kit {

KIT_EXPORT std::optional<nlohmann::json> parsePropertyList(const std::string& bytes, std::string* error = nullptr);
KIT_EXPORT std::optional<nlohmann::json> readPropertyList(const std::string& path, std::string* error = nullptr);

namespace plist {

inline constexpr std::size_t kMaxObjects = 100'000;
inline constexpr int kMaxDepth = 256;

// What a property list may hold to be handed to libplist.
struct KIT_EXPORT Limits {
  std::size_t maxObjects = kMaxObjects;        // after references are expanded
  std::size_t maxPayloadBytes = 64u << 20;     // texts and data, after expansion
  std::size_t maxContainers = kMaxObjects;     // distinct arrays and dictionaries
  int maxDepth = kMaxDepth;                    // containers inside containers
};

// Why the bytes must not reach libplist; none when they may. Binary lists are
// walked through their offset table and references, XML lists by their tags;
// neither is parsed.
KIT_EXPORT std::optional<std::string> findDamage(std::string_view bytes, const Limits& limits = {});

// Valid UTF-8 without NUL characters: what a text of a property list holds.
KIT_EXPORT bool isCleanUTF8(std::string_view s);

}  // namespace plist
}  // namespace kit
