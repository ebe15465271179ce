#pragma once
// JSON helpers over nlohmann-json: parsing that never throws, and the
// pretty-printed form used for request bodies.
//
// Threading: stateless.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kit {

// Two-space indent; text that is not valid UTF-8 is written with U+FFFD
// rather than failing.
inline std::string jsonPretty(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// None for anything that is not one complete JSON value.
inline std::optional<nlohmann::json> jsonParse(const std::string& text) {
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace kit
