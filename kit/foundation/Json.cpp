#include "kit/foundation/Json.h"

#include <utility>
#include <vector>

namespace kit {

namespace {

// The deepest nesting of the text, found by its brackets outside strings,
// or limit + 1 as soon as it goes past the limit. Exact for valid JSON; for
// anything else the parser decides.
std::size_t nestingOf(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return depth;
        if (depth > deepest) deepest = depth;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

}  // namespace

std::optional<nlohmann::json> jsonParse(std::string_view text, JsonError* error) {
  // Checked before parsing: the parser itself does not recurse, but the
  // value it builds would be unsafe to copy or write.
  if (nestingOf(text, kMaxJsonDepth) > kMaxJsonDepth) {
    if (error) *error = {JsonError::Kind::TooDeep, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    return std::nullopt;
  }
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    if (error) *error = {JsonError::Kind::Malformed, "no valid JSON"};
    return std::nullopt;
  }
  return value;
}

bool jsonDeeperThan(const nlohmann::json& value, std::size_t limit) {
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [item, depth] = pending.back();
    pending.pop_back();
    if (!item->is_structured()) continue;
    if (depth > limit) return true;
    for (const auto& child : *item) {
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
  }
  return false;
}

}  // namespace kit
