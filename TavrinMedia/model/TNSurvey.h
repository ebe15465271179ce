#pragma once
// One paid survey, as the survey list and the offer wall show it in a survey
// cell.
//
// Threading: filled on the connection queue before its request's callback is
// posted, then read on the main thread.
#include <optional>
#include <string>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNSurvey {
 public:
  TNSurvey() = default;
  TNSurvey(const TNSurvey&) = delete;
  TNSurvey& operator=(const TNSurvey&) = delete;

  // The survey's name.
  const std::optional<std::string>& name() const;
  void setName(std::optional<std::string> name);
  // Its length in minutes.
  const std::optional<std::string>& minutes() const;
  void setMinutes(std::optional<std::string> minutes);
  // Its reward in the host app's currency.
  const std::optional<std::string>& currencyCount() const;
  void setCurrencyCount(std::optional<std::string> currencyCount);
  // The address that the survey cell's button opens.
  const std::optional<std::string>& clickURL() const;
  void setClickURL(std::optional<std::string> clickURL);

 private:
  std::optional<std::string> name_;
  std::optional<std::string> minutes_;
  std::optional<std::string> currencyCount_;
  std::optional<std::string> clickURL_;
};

}  // namespace tavrin
