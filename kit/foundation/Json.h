#pragma once
// JSON helpers over nlohmann-json: parsing that never throws and refuses
// documents nested too deep, and the pretty-printed form used for request
// bodies.
//
// Copying, comparing and writing a JSON value recurse once per level of
// nesting, so a document from outside (a reply, a nib) is refused when it is
// nested deeper than kMaxJsonDepth: a reply of a few hundred kilobytes of
// "[" would otherwise overflow the stack of whichever thread touches it.
//
// Threading: stateless.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "kit/KitExport.h"

namespace kit {

// Levels of objects and lists, the outermost counted as one.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Two-space indent; text that is not valid UTF-8 is written with U+FFFD
// rather than failing.
inline std::string jsonPretty(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct KIT_EXPORT JsonError {
  enum class Kind { Malformed, TooDeep };
  Kind kind = Kind::Malformed;
  std::string message;  // "no valid JSON", "nested deeper than 256 levels"
};

// None for anything that is not one complete JSON value, and for a value
// nested deeper than kMaxJsonDepth; `error`, when given, says which.
KIT_EXPORT std::optional<nlohmann::json> jsonParse(std::string_view text, JsonError* error = nullptr);

// Whether a value built in memory is nested deeper than `limit` levels
// (walked without recursion).
KIT_EXPORT bool jsonDeeperThan(const nlohmann::json& value, std::size_t limit);

}  // namespace kit
