/*
 * Holds the questionnaire's answers and turns them into the service's request parameters. One
 * table ties each property name to its getter and setter; valueForKey and setValue go through it,
 * and lastFilledViewIndex uses it to count the answers given so far. Choice answers are kept as
 * index paths, that is, as positions in a question's answer list, and become codes only in
 * asParams. The answers table passed there must therefore have the order in which the choices were
 * made.
 */
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "kit/foundation/Log.h"

namespace tavrin {

namespace {

using Value = TNSurveyProfile::Value;

// One property reached by name: read into a Value, written from one of the
// property's own kind (or monostate, which clears it).
struct Field {
  const char* name;
  std::function<Value(const TNSurveyProfile&)> get;
  std::function<bool(TNSurveyProfile&, const Value&)> set;
};

// T is deduced from both member pointers, so a getter and a setter of different kinds do not
// compile. The closures keep the pointers and no profile, which lets one table serve every
// instance.
template <class T>
Field field(const char* name, const std::optional<T>& (TNSurveyProfile::*getter)() const,
            void (TNSurveyProfile::*setter)(std::optional<T>)) {
  return {name,
          [getter](const TNSurveyProfile& profile) -> Value {
            const auto& value = (profile.*getter)();
            if (!value) return std::monostate{};
            return *value;
          },
          [setter](TNSurveyProfile& profile, const Value& value) {
            if (std::holds_alternative<std::monostate>(value)) {
              (profile.*setter)(std::nullopt);
              return true;
            }
            // get_if matches the exact type and converts nothing: a string given for "dob" is
            // refused and the old date stays.
            const T* typed = std::get_if<T>(&value);
            if (!typed) return false;
            (profile.*setter)(*typed);
            return true;
          }};
}

const std::vector<Field>& fields() {
  using P = TNSurveyProfile;
  // Built on the first call and never freed, so the pointers findField returns stay valid until
  // the program ends. A property missing from this list cannot be reached by name.
  static const auto* table = new std::vector<Field>{
      field("gender", &P::gender, &P::setGender),
      field("dob", &P::dob, &P::setDob),
      field("dob_child", &P::dob_child, &P::setDob_child),
      field("marital", &P::marital, &P::setMarital),
      field("children", &P::children, &P::setChildren),
      field("hispanic", &P::hispanic, &P::setHispanic),
      field("ethnic", &P::ethnic, &P::setEthnic),
      field("pets", &P::pets, &P::setPets),
      field("employment", &P::employment, &P::setEmployment),
      field("education", &P::education, &P::setEducation),
      field("pretax", &P::pretax, &P::setPretax),
      field("residence", &P::residence, &P::setResidence),
      field("occupation", &P::occupation, &P::setOccupation),
      field("devices", &P::devices, &P::setDevices),
      field("address1", &P::address1, &P::setAddress1),
      field("address2", &P::address2, &P::setAddress2),
      field("city", &P::city, &P::setCity),
      field("state", &P::state, &P::setState),
      field("zip", &P::zip, &P::setZip),
      field("country", &P::country, &P::setCountry),
      field("firstname", &P::firstname, &P::setFirstname),
      field("lastname", &P::lastname, &P::setLastname),
      field("email", &P::email, &P::setEmail),
  };
  return *table;
}

const Field* findField(const std::string& key) {
  const auto& table = fields();
  auto found = std::find_if(table.begin(), table.end(), [&](const Field& f) { return key == f.name; });
  return found == table.end() ? nullptr : &*found;
}

// Empty text counts as unanswered here, although setValue stores it like any other text.
bool filled(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

// The service reads "yyyy-MM-dd": Gregorian, ASCII digits, in the device's
// time zone so that the chosen day is the day sent.
std::string dayOf(const std::optional<kit::Date>& date) { return date ? kit::formatDate(*date, "yyyy-MM-dd") : ""; }

// The code of the answer at the index path's item in the question's list:
// the key of its one pair. None for a question the table lacks, an item
// outside the list or an entry of another form.
std::optional<std::string> codeOf(const nlohmann::json& answers, const char* question, const kit::IndexPath& path) {
  if (!answers.is_object()) return std::nullopt;
  auto list = answers.find(question);
  if (list == answers.end() || !list->is_array()) return std::nullopt;
  if (path.item < 0 || std::size_t(path.item) >= list->size()) return std::nullopt;
  const auto& entry = (*list)[std::size_t(path.item)];
  // The empty() test is needed because begin() of an empty object has no key to read.
  if (!entry.is_object() || entry.empty()) return std::nullopt;
  // With the list [{"a": "x"}, {"b": "y"}], item 1 gives "b".
  return entry.begin().key();
}

// Gives an array even for a single choice: one code, or none when the question is unanswered or
// its code is not found.
nlohmann::json codesOf(const nlohmann::json& answers, const char* question,
                       const std::optional<TNSurveyProfile::Answer>& answer) {
  auto codes = nlohmann::json::array();
  if (answer)
    if (auto code = codeOf(answers, question, *answer)) codes.push_back(*code);
  return codes;
}

// Keeps the order of the selection and skips answers without a code, so the result can be shorter
// than the selection.
nlohmann::json codesOf(const nlohmann::json& answers, const char* question,
                       const std::optional<TNSurveyProfile::AnswerList>& list) {
  auto codes = nlohmann::json::array();
  if (list)
    for (const auto& answer : *list)
      if (auto code = codeOf(answers, question, answer)) codes.push_back(*code);
  return codes;
}

}  // namespace

// An unknown key gives a default Value and logs nothing, unlike setValue.
TNSurveyProfile::Value TNSurveyProfile::valueForKey(const std::string& key) const {
  const Field* found = findField(key);
  return found ? found->get(*this) : Value{};
}

// A refused write is logged, returns false and changes nothing; monostate clears any property in
// the table.
bool TNSurveyProfile::setValue(const Value& value, const std::string& key) {
  const Field* found = findField(key);
  if (!found) {
    kit::log("TNSurveyProfile: no property \"" + key + "\"");
    return false;
  }
  if (!found->set(*this, value)) {
    kit::log("TNSurveyProfile: a value of another kind than the property \"" + key + "\" holds");
    return false;
  }
  return true;
}

// Counts what is answered, starting from 2, and does not look for the first gap. With gender and
// dob alone the result is 2 + 2 = 4; with all 13 keys and the four checks after the loop it is 2 +
// 17 = 19, the index of the submission screen. Without gender it is 0, whatever else is filled.
std::size_t TNSurveyProfile::lastFilledViewIndex() const {
  if (!gender_) return 0;
  std::size_t index = 2;
  // "children" counts through "dob_child"; a list counts even when empty.
  for (const char* key : {"gender", "dob", "marital", "dob_child", "hispanic", "ethnic", "pets", "employment",
                          "education", "pretax", "residence", "occupation", "devices"})
    if (!std::holds_alternative<std::monostate>(valueForKey(key))) ++index;
  // The address fields count as one step together; address2 is left out, so it may stay empty.
  if (filled(address1_) && filled(city_) && filled(state_) && filled(zip_)) ++index;
  if (country_) ++index;
  if (filled(firstname_) && filled(lastname_)) ++index;
  if (filled(email_)) ++index;
  return index;
}

// Each parameter is present in the result: an unanswered one is sent as empty text or an empty
// array. The number given to codeOf or codesOf names the question's list in the answers table, and
// under "answers" the same number is the key, so the two must be changed together.
nlohmann::json TNSurveyProfile::asParams(const nlohmann::json& answers, const nlohmann::json& /*questions*/) const {
  std::string gender;
  if (gender_)
    if (auto code = codeOf(answers, "0", *gender_)) gender = *code;

  auto devices = codesOf(answers, "12", devices_);
  auto has = [&](const char* code) { return std::find(devices.begin(), devices.end(), code) != devices.end(); };
  // Codes 51 and 52 together add 50, and 40 beside them adds 30: a selection of 51, 52, 40 is sent
  // as 51, 52, 40, 50, 30. With only one of 51 and 52 nothing is added, even when 40 is there.
  if (has("51") && has("52")) {
    const bool alsoForty = has("40");
    devices.push_back("50");
    if (alsoForty) devices.push_back("30");
  }

  std::string country;
  // The country is held as JSON, so its form is checked before it is read; one without a text
  // "code" is sent as empty text.
  if (country_ && country_->is_object())
    if (auto code = country_->find("code"); code != country_->end() && code->is_string())
      country = code->get<std::string>();

  // nlohmann makes an object of a braced list only if each element is a pair that starts with a
  // string. An entry of another form would turn the whole result, or the nested "answers", into an
  // array.
  return {
      {"gender", gender},
      {"dob", dayOf(dob_)},
      {"dob_child", dayOf(dob_child_)},
      {"answers",
       {{"1", codesOf(answers, "1", marital_)},
        {"9", codesOf(answers, "9", children_)},
        {"7", codesOf(answers, "7", hispanic_)},
        {"11", codesOf(answers, "11", ethnic_)},
        {"8", codesOf(answers, "8", pets_)},
        {"5", codesOf(answers, "5", employment_)},
        {"2", codesOf(answers, "2", education_)},
        {"3", codesOf(answers, "3", pretax_)},
        {"4", codesOf(answers, "4", residence_)},
        {"6", codesOf(answers, "6", occupation_)}}},
      {"target_system_selected", devices},
      {"address1", textOf(address1_)},
      {"address2", textOf(address2_)},
      {"city", textOf(city_)},
      {"state", textOf(state_)},
      {"zip", textOf(zip_)},
      {"country", country},
      {"first_name", textOf(firstname_)},
      {"last_name", textOf(lastname_)},
      {"email", textOf(email_)},
  };
}

}  // namespace tavrin
