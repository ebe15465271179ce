/*
 * Reads values out of parsed JSON without throwing on a missing key or an unexpected kind. Lookups
 * by key go through objectOrNilForKey, which folds a missing key, a null and a non-object into one
 * null pointer; the converters then switch on the kind of the value found. The pointers handed out
 * borrow from the document passed in, so it has to outlive them. takeText and takeValue change
 * that document: what they move out reads as absent afterwards.
 */
#include "TavrinMedia/common/JSONReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "kit/foundation/Text.h"

namespace tavrin {

namespace {

// Without a precision, to_chars writes the fewest digits that read back as the same double, so
// 12.0 becomes "12" and 0.1 stays "0.1". It ignores the locale, so the decimal mark is a point.
std::string shortestText(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

// Casting a double outside the range of long long is undefined behaviour, so NaN and both ends are
// dealt with before the cast. For example, -2.9 gives -2 and 1e300 gives the largest long long.
long long truncated(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMax = 9223372036854775807.0;  // rounds to 2^63
  // The test needs >= because 2^63 itself is already one more than a long long can hold.
  if (value >= kMax) return std::numeric_limits<long long>::max();
  if (value <= -kMax) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

}  // namespace

const nlohmann::json* objectOrNilForKey(const nlohmann::json& dict, const std::string& key) {
  if (!dict.is_object()) return nullptr;
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::string> textForm(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<long long>());
    // The parser stores non-negative integers as unsigned and negative ones as signed, so 5
    // arrives here and -5 in the case above. Dropping either case would lose half of the integers.
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<unsigned long long>());
    case nlohmann::json::value_t::number_float:
      return shortestText(value.get<double>());
    case nlohmann::json::value_t::boolean:
      return std::string(value.get<bool>() ? "1" : "0");
    default:
      return std::nullopt;
  }
}

std::optional<std::string> readText(const nlohmann::json& dict, const std::string& key) {
  const nlohmann::json* value = objectOrNilForKey(dict, key);
  if (!value) return std::nullopt;
  return textForm(*value);
}

std::optional<std::string> takeText(nlohmann::json& dict, const std::string& key) {
  // The cast only undoes the const added by the lookup; dict itself is mutable here.
  nlohmann::json* value = const_cast<nlohmann::json*>(objectOrNilForKey(dict, key));
  if (!value) return std::nullopt;
  // Only a text is moved out; a number or flag is converted and stays in the document.
  if (!value->is_string()) return textForm(*value);
  // The string is moved first and its slot set to null after, so a second take finds an absent
  // value and not a moved-from string.
  std::optional<std::string> text(std::move(value->get_ref<std::string&>()));
  *value = nullptr;
  return text;
}

bool flagValue(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
      return value.get<long long>() != 0;
    case nlohmann::json::value_t::number_unsigned:
      return value.get<unsigned long long>() != 0;
    case nlohmann::json::value_t::number_float:
      // A fraction counts as set: 0.5 is true here, although integerValue truncates it to 0.
      return value.get<double>() != 0.0;
    case nlohmann::json::value_t::string:
      return kit::text::boolValue(value.get_ref<const std::string&>());
    default:
      return false;
  }
}

bool readFlag(const nlohmann::json& dict, const std::string& key) {
  const nlohmann::json* value = objectOrNilForKey(dict, key);
  return value && flagValue(*value);
}

long long integerValue(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::number_integer:
      return value.get<long long>();
    case nlohmann::json::value_t::number_unsigned: {
      auto v = value.get<unsigned long long>();
      constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
      // The comparison is made in unsigned, before the cast: 9223372036854775808 is clamped to
      // 9223372036854775807 and does not turn negative.
      return v > kMax ? std::numeric_limits<long long>::max() : static_cast<long long>(v);
    }
    case nlohmann::json::value_t::number_float:
      return truncated(value.get<double>());
    case nlohmann::json::value_t::string:
      return kit::text::integerValue(value.get_ref<const std::string&>());
    default:
      return 0;
  }
}

// A missing key and a stored 0 give the same result; a caller that must tell them apart needs
// objectOrNilForKey.
long long readInteger(const nlohmann::json& dict, const std::string& key) {
  const nlohmann::json* value = objectOrNilForKey(dict, key);
  return value ? integerValue(*value) : 0;
}

const nlohmann::json* readObject(const nlohmann::json& dict, const std::string& key) {
  const nlohmann::json* value = objectOrNilForKey(dict, key);
  return value && value->is_object() ? value : nullptr;
}

nlohmann::json* readObject(nlohmann::json& dict, const std::string& key) {
  // as_const selects the const overload; without it this function would call itself without end.
  return const_cast<nlohmann::json*>(readObject(std::as_const(dict), key));
}

const nlohmann::json* readList(const nlohmann::json& dict, const std::string& key) {
  const nlohmann::json* value = objectOrNilForKey(dict, key);
  return value && value->is_array() ? value : nullptr;
}

nlohmann::json* readList(nlohmann::json& dict, const std::string& key) {
  return const_cast<nlohmann::json*>(readList(std::as_const(dict), key));
}

std::vector<const nlohmann::json*> objectEntries(const nlohmann::json* list) {
  if (!list) return {};
  return objectEntries(*list);
}

std::vector<const nlohmann::json*> objectEntries(const nlohmann::json& list) {
  std::vector<const nlohmann::json*> entries;
  if (!list.is_array()) return entries;
  entries.reserve(list.size());
  for (const auto& entry : list) {
    // Entries of other kinds are skipped, so an index in the result need not match the index in
    // the list. The pointers stay valid only while the list is neither resized nor destroyed.
    if (entry.is_object()) entries.push_back(&entry);
  }
  return entries;
}

std::vector<nlohmann::json*> objectEntries(nlohmann::json& list) {
  std::vector<nlohmann::json*> entries;
  if (!list.is_array()) return entries;
  entries.reserve(list.size());
  for (auto& entry : list) {
    if (entry.is_object()) entries.push_back(&entry);
  }
  return entries;
}

std::optional<nlohmann::json> takeValue(nlohmann::json& dict, const std::string& key) {
  if (!objectOrNilForKey(dict, key)) return std::nullopt;
  return std::move(dict[key]);  // present: the lookup inserts nothing
}

const nlohmann::json& orEmpty(const nlohmann::json* value) {
  // One shared null for the whole program, so the returned reference never dangles when there is
  // no value.
  static const nlohmann::json kNone;
  return value ? *value : kNone;
}

}  // namespace tavrin
