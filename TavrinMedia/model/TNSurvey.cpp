/*
 * Stores a survey's texts as given; length and reward stay text too, and nothing here parses or
 * checks them.
 */
#include "TavrinMedia/model/TNSurvey.h"

#include <utility>

namespace tavrin {

// Absent and empty are different states: nullopt means there is no text, while an empty string is
// kept as a value.
const std::optional<std::string>& TNSurvey::name() const { return name_; }
void TNSurvey::setName(std::optional<std::string> name) { name_ = std::move(name); }

const std::optional<std::string>& TNSurvey::minutes() const { return minutes_; }
void TNSurvey::setMinutes(std::optional<std::string> minutes) { minutes_ = std::move(minutes); }

const std::optional<std::string>& TNSurvey::currencyCount() const { return currencyCount_; }
void TNSurvey::setCurrencyCount(std::optional<std::string> currencyCount) { currencyCount_ = std::move(currencyCount); }

const std::optional<std::string>& TNSurvey::clickURL() const { return clickURL_; }
void TNSurvey::setClickURL(std::optional<std::string> clickURL) { clickURL_ = std::move(clickURL); }

}  // namespace tavrin
