#pragma once
// Property lists (XML or binary) read with libplist into JSON values:
// dict → object, array → array, string → string, integer → number,
// real → number, bool → bool, date → ISO-8601 text, data → base64 text.
//
// Threading: stateless; safe anywhere.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kit {

std::optional<nlohmann::json> parsePropertyList(const std::string& bytes);
std::optional<nlohmann::json> readPropertyList(const std::string& path);

}  // namespace kit
