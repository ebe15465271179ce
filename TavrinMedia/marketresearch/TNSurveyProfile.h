#pragma once
// The answers of the survey-profile questionnaire, in memory only. The
// market-research flow keeps one for the whole process; its screens write
// into it, the flow asks it where the questionnaire resumes, and the
// submission screen turns it into the create-profile request body.
//
// Every property is also reached by name (valueForKey / setValue), which is
// how the flow stores and reads the choice answers; a Value holds the
// property's own kind, or nothing for an absent one.
//
// Threading: main thread only; no locking.
//
//   auto profile = std::make_shared<TNSurveyProfile>();
//   profile->setValue(kit::IndexPath::forItem(1, 0), "gender");
//   auto body = profile->asParams(answersTable, questionsList);
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/Dates.h"
#include "kit/ui/IndexPath.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNSurveyProfile {
 public:
  using Answer = kit::IndexPath;                 // section 0, item = the answer's position
  using AnswerList = std::vector<kit::IndexPath>;  // an empty list is an answer
  // An entry of the "countries" list: the texts "name" and "code".
  using Country = nlohmann::json;
  // One property's value by name; monostate: absent.
  using Value = std::variant<std::monostate, Answer, AnswerList, kit::Date, std::string, Country>;

  // --- by name -----------------------------------------------------------------
  // Absent (monostate) for an absent property and for a name that is none.
  Value valueForKey(const std::string& key) const;
  // Stores the value, or clears the property with monostate. False, with a
  // log line naming the cause, for an unknown name or a value of another
  // kind than the property's; nothing changes then.
  bool setValue(const Value& value, const std::string& key);

  // --- what the questionnaire asks ------------------------------------------------
  // The flow's view index at which the questionnaire resumes: 0 without a
  // gender, else 2 plus one for each answered group (a count, not a search
  // for the first gap); 19, the submission screen, for a complete profile.
  std::size_t lastFilledViewIndex() const;
  // The create-profile request body. Every key is always present: an
  // absent text or date is "", an absent answer gives "" ("gender") or an
  // empty list, and an answer that points outside its question's list in
  // `answers` gives no code. `questions` is not read.
  nlohmann::json asParams(const nlohmann::json& answers, const nlohmann::json& questions) const;

  // --- the 23 properties ----------------------------------------------------------
  const std::optional<Answer>& gender() const { return gender_; }
  void setGender(std::optional<Answer> value) { gender_ = std::move(value); }
  const std::optional<kit::Date>& dob() const { return dob_; }
  void setDob(std::optional<kit::Date> value) { dob_ = value; }
  // Absent when the chosen children answer needs no child's date.
  const std::optional<kit::Date>& dob_child() const { return dob_child_; }
  void setDob_child(std::optional<kit::Date> value) { dob_child_ = value; }
  const std::optional<Answer>& marital() const { return marital_; }
  void setMarital(std::optional<Answer> value) { marital_ = std::move(value); }
  const std::optional<Answer>& children() const { return children_; }
  void setChildren(std::optional<Answer> value) { children_ = std::move(value); }
  const std::optional<Answer>& hispanic() const { return hispanic_; }
  void setHispanic(std::optional<Answer> value) { hispanic_ = std::move(value); }
  const std::optional<Answer>& ethnic() const { return ethnic_; }
  void setEthnic(std::optional<Answer> value) { ethnic_ = std::move(value); }
  const std::optional<AnswerList>& pets() const { return pets_; }
  void setPets(std::optional<AnswerList> value) { pets_ = std::move(value); }
  const std::optional<Answer>& employment() const { return employment_; }
  void setEmployment(std::optional<Answer> value) { employment_ = std::move(value); }
  const std::optional<Answer>& education() const { return education_; }
  void setEducation(std::optional<Answer> value) { education_ = std::move(value); }
  const std::optional<Answer>& pretax() const { return pretax_; }
  void setPretax(std::optional<Answer> value) { pretax_ = std::move(value); }
  const std::optional<Answer>& residence() const { return residence_; }
  void setResidence(std::optional<Answer> value) { residence_ = std::move(value); }
  const std::optional<Answer>& occupation() const { return occupation_; }
  void setOccupation(std::optional<Answer> value) { occupation_ = std::move(value); }
  const std::optional<AnswerList>& devices() const { return devices_; }
  void setDevices(std::optional<AnswerList> value) { devices_ = std::move(value); }
  const std::optional<std::string>& address1() const { return address1_; }
  void setAddress1(std::optional<std::string> value) { address1_ = std::move(value); }
  const std::optional<std::string>& address2() const { return address2_; }
  void setAddress2(std::optional<std::string> value) { address2_ = std::move(value); }
  const std::optional<std::string>& city() const { return city_; }
  void setCity(std::optional<std::string> value) { city_ = std::move(value); }
  const std::optional<std::string>& state() const { return state_; }
  void setState(std::optional<std::string> value) { state_ = std::move(value); }
  const std::optional<std::string>& zip() const { return zip_; }
  void setZip(std::optional<std::string> value) { zip_ = std::move(value); }
  const std::optional<Country>& country() const { return country_; }
  void setCountry(std::optional<Country> value) { country_ = std::move(value); }
  const std::optional<std::string>& firstname() const { return firstname_; }
  void setFirstname(std::optional<std::string> value) { firstname_ = std::move(value); }
  const std::optional<std::string>& lastname() const { return lastname_; }
  void setLastname(std::optional<std::string> value) { lastname_ = std::move(value); }
  // Trimmed and valid (the e-mail screen stores only such).
  const std::optional<std::string>& email() const { return email_; }
  void setEmail(std::optional<std::string> value) { email_ = std::move(value); }

 private:
  std::optional<Answer> gender_;
  std::optional<kit::Date> dob_;
  std::optional<kit::Date> dob_child_;
  std::optional<Answer> marital_;
  std::optional<Answer> children_;
  std::optional<Answer> hispanic_;
  std::optional<Answer> ethnic_;
  std::optional<AnswerList> pets_;
  std::optional<Answer> employment_;
  std::optional<Answer> education_;
  std::optional<Answer> pretax_;
  std::optional<Answer> residence_;
  std::optional<Answer> occupation_;
  std::optional<AnswerList> devices_;
  std::optional<std::string> address1_;
  std::optional<std::string> address2_;
  std::optional<std::string> city_;
  std::optional<std::string> state_;
  std::optional<std::string> zip_;
  std::optional<Country> country_;
  std::optional<std::string> firstname_;
  std::optional<std::string> lastname_;
  std::optional<std::string> email_;
};

}  // namespace tavrin
