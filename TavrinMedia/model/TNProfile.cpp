/*
 * Plain storage for the settings of an ad wall: a setter replaces its field without check or lock,
 * so filling must be finished before another thread reads.
 */
#include "TavrinMedia/model/TNProfile.h"

#include <utility>

namespace tavrin {

bool TNProfile::showCurrency() const { return showCurrency_; }
void TNProfile::setShowCurrency(bool showCurrency) { showCurrency_ = showCurrency; }

const std::optional<std::string>& TNProfile::currencyName() const { return currencyName_; }
void TNProfile::setCurrencyName(std::optional<std::string> currencyName) { currencyName_ = std::move(currencyName); }

bool TNProfile::isProfileSurveys() const { return isProfileSurveys_; }
void TNProfile::setIsProfileSurveys(bool isProfileSurveys) { isProfileSurveys_ = isProfileSurveys; }

// Returns a reference to the shared pointer itself; copy it to keep the customization alive past a
// later setColorCustomization.
const std::shared_ptr<TNColorCustomization>& TNProfile::colorCustomization() const { return colorCustomization_; }
void TNProfile::setColorCustomization(std::shared_ptr<TNColorCustomization> colorCustomization) { colorCustomization_ = std::move(colorCustomization); }

}  // namespace tavrin
