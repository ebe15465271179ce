#pragma once
// The one reader of the web service's JSON. Every request reads its reply
// through these functions, which only use const accessors that check the kind
// first, so that no shape of reply can throw or insert.
//
// Rules: a missing key and JSON null read as absent; a value of another kind
// than expected reads as absent; a text field takes the text form of its
// value (a number as its decimal text, a text unchanged).
//
//   const auto& json = reply.json();
//   for (const nlohmann::json* entry : tavrin::objectEntries(tavrin::readList(json, "offers")))
//     offer->setOfferId(tavrin::readText(*entry, "offer_id"));
//
// Threading: stateless; safe on any thread.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavrin {

// The value under `key`, or null for a missing key, a JSON null value or a
// `dict` that is not an object. A false value is a value.
const nlohmann::json* objectOrNilForKey(const nlohmann::json& dict, const std::string& key);

// The text form of a value: a text unchanged; an integer as its digits; a
// floating number in its shortest round-trip form (12.5 → "12.5"); true and
// false as "1" and "0"; anything else (null, object, list) absent.
std::optional<std::string> textForm(const nlohmann::json& value);

// Text form of the value under `key`.
std::optional<std::string> readText(const nlohmann::json& dict, const std::string& key);
// The same, but a text is moved out of `dict` (leaving null in its place)
// rather than copied, for a model built from a document read once.
std::optional<std::string> takeText(nlohmann::json& dict, const std::string& key);
// A JSON flag; a number that is not zero; a text by its boolValue
// ("true", "yes", "1" true; "no", "0" false). Anything else false.
bool readFlag(const nlohmann::json& dict, const std::string& key);
bool flagValue(const nlohmann::json& value);
// A number (a floating one truncated toward zero, clamped to the range); a
// text by its integerValue; a flag as 1 or 0. Anything else 0.
long long readInteger(const nlohmann::json& dict, const std::string& key);
long long integerValue(const nlohmann::json& value);
// The object or list under `key`, or null when it is absent or of another kind.
const nlohmann::json* readObject(const nlohmann::json& dict, const std::string& key);
nlohmann::json* readObject(nlohmann::json& dict, const std::string& key);
const nlohmann::json* readList(const nlohmann::json& dict, const std::string& key);
nlohmann::json* readList(nlohmann::json& dict, const std::string& key);
// The entries of a list that are objects, in order; none for a null list or
// a value that is not a list.
std::vector<const nlohmann::json*> objectEntries(const nlohmann::json* list);
std::vector<const nlohmann::json*> objectEntries(const nlohmann::json& list);
std::vector<nlohmann::json*> objectEntries(nlohmann::json& list);  // entries one may take from
// Moves the value under `key` out of `dict`, leaving null in its place, for
// a value handed on whole: a copy would cost as much again and recurse once
// per level. None where objectOrNilForKey gives none.
std::optional<nlohmann::json> takeValue(nlohmann::json& dict, const std::string& key);
// The value, or a null value when there is none, so that lookups into a
// missing object read absent.
const nlohmann::json& orEmpty(const nlohmann::json* value);

}  // namespace tavrin
