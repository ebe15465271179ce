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

// Builds the value as nlohmann::json::parse does, but gives up at once when
// the nesting goes past `limit`, so a deep text is refused in the same pass.
class DepthBoundBuilder {
 public:
  using json = nlohmann::json;
  DepthBoundBuilder(json& root, std::size_t limit) : dom_(root, /*allow_exceptions=*/false), limit_(limit) {}

  bool tooDeep() const { return tooDeep_; }

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) { return dom_.number_float(value, text); }
  bool string(json::string_t& value) { return dom_.string(value); }
  bool binary(json::binary_t& value) { return dom_.binary(value); }
  bool key(json::string_t& value) { return dom_.key(value); }
  bool start_object(std::size_t size) { return enter() && dom_.start_object(size); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& cause) {
    return dom_.parse_error(position, token, cause);
  }

 private:
  bool enter() {
    if (++depth_ <= limit_) return true;
    tooDeep_ = true;
    return false;  // stops the parse
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::size_t limit_;
  std::size_t depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

std::optional<nlohmann::json> jsonParse(std::string_view text, JsonError* error) {
  // The bound is kept while parsing: the parser itself does not recurse, but
  // the value it builds would be unsafe to copy or write.
  nlohmann::json value;
  DepthBoundBuilder builder(value, kMaxJsonDepth);
  const bool parsed = nlohmann::json::sax_parse(text, &builder);
  if (parsed) return value;
  value = nullptr;  // what was built so far is within the bound
  // A malformed text is still told apart as too deep when its brackets go past
  // the bound, wherever the parser gave up.
  if (builder.tooDeep() || nestingOf(text, kMaxJsonDepth) > kMaxJsonDepth) {
    if (error) *error = {JsonError::Kind::TooDeep, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
  } else if (error) {
    *error = {JsonError::Kind::Malformed, "no valid JSON"};
  }
  return std::nullopt;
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
