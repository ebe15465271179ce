#pragma once
// The publisher's settings for one ad wall. The offer wall keeps it for its
// lifetime and hands it to the screens and cells that apply its colours.
//
// Threading: filled on the connection queue before its request's callback is
// posted, then read on the main thread.
#include <memory>
#include <optional>
#include <string>

#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNProfile {
 public:
  TNProfile() = default;
  TNProfile(const TNProfile&) = delete;
  TNProfile& operator=(const TNProfile&) = delete;

  // Whether the currency is visible; nothing reads it.
  bool showCurrency() const;
  void setShowCurrency(bool showCurrency);
  // The name of the host app's currency.
  const std::optional<std::string>& currencyName() const;
  void setCurrencyName(std::optional<std::string> currencyName);
  // The publisher has profile surveys switched on.
  bool isProfileSurveys() const;
  void setIsProfileSurveys(bool isProfileSurveys);
  // Absent when the reply carries no customization: every screen then keeps the colours of its nib.
  const std::shared_ptr<TNColorCustomization>& colorCustomization() const;
  void setColorCustomization(std::shared_ptr<TNColorCustomization> colorCustomization);

 private:
  bool showCurrency_ = false;
  std::optional<std::string> currencyName_;
  bool isProfileSurveys_ = false;
  std::shared_ptr<TNColorCustomization> colorCustomization_;
};

}  // namespace tavrin
