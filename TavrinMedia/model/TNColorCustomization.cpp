/*
 * Stores a publisher's look as independent optional fields, each with a getter that returns a
 * reference to the member and a setter that replaces it whole. No field is checked, defaulted or
 * derived from another, so a reader has to test for absence and bring its own fallback. Nothing
 * here locks: the setters must be finished before the object is handed to the thread that reads
 * it. Copying is disabled, so its users share one instance by pointer or reference.
 */
#include "TavrinMedia/model/TNColorCustomization.h"

#include <utility>

namespace tavrin {

// The reference follows the member: if it is kept and the setter is then called with std::nullopt,
// it reads as absent. Copy the optional to hold on to an earlier value, and do not use the
// reference after the object is gone.
const std::optional<kit::Color>& TNColorCustomization::headerBGColor() const { return headerBGColor_; }
// Taking the optional by value lets a caller pass a plain colour, an optional or std::nullopt; the
// move then avoids a second copy. Inside the setter the bare name is the parameter, which hides
// the getter of the same name.
void TNColorCustomization::setHeaderBGColor(std::optional<kit::Color> headerBGColor) { headerBGColor_ = std::move(headerBGColor); }

const std::optional<kit::Color>& TNColorCustomization::headerTextColor() const { return headerTextColor_; }
void TNColorCustomization::setHeaderTextColor(std::optional<kit::Color> headerTextColor) { headerTextColor_ = std::move(headerTextColor); }

const std::optional<kit::Color>& TNColorCustomization::headermenuIconColorStatic() const { return headermenuIconColorStatic_; }
void TNColorCustomization::setHeadermenuIconColorStatic(std::optional<kit::Color> headermenuIconColorStatic) { headermenuIconColorStatic_ = std::move(headermenuIconColorStatic); }

// Setting the static colour leaves this one untouched, so one of the pair can be present while the
// other is absent.
const std::optional<kit::Color>& TNColorCustomization::headermenuIconColorOnPress() const { return headermenuIconColorOnPress_; }
void TNColorCustomization::setHeadermenuIconColorOnPress(std::optional<kit::Color> headermenuIconColorOnPress) { headermenuIconColorOnPress_ = std::move(headermenuIconColorOnPress); }

const std::optional<kit::Color>& TNColorCustomization::supportTabBGStatic() const { return supportTabBGStatic_; }
void TNColorCustomization::setSupportTabBGStatic(std::optional<kit::Color> supportTabBGStatic) { supportTabBGStatic_ = std::move(supportTabBGStatic); }

const std::optional<kit::Color>& TNColorCustomization::supportTabBGOnPress() const { return supportTabBGOnPress_; }
void TNColorCustomization::setSupportTabBGOnPress(std::optional<kit::Color> supportTabBGOnPress) { supportTabBGOnPress_ = std::move(supportTabBGOnPress); }

// One value serves both text and border, so the two cannot be given different colours through this
// class.
const std::optional<kit::Color>& TNColorCustomization::supportTabTextOrBorderColorStatic() const { return supportTabTextOrBorderColorStatic_; }
void TNColorCustomization::setSupportTabTextOrBorderColorStatic(std::optional<kit::Color> supportTabTextOrBorderColorStatic) { supportTabTextOrBorderColorStatic_ = std::move(supportTabTextOrBorderColorStatic); }

// The four credits-button colours are stored separately. A reply that supplies only the background
// leaves the title colours absent, and a reader must cope with that mix.
const std::optional<kit::Color>& TNColorCustomization::owCreditBtnBGStatic() const { return owCreditBtnBGStatic_; }
void TNColorCustomization::setOwCreditBtnBGStatic(std::optional<kit::Color> owCreditBtnBGStatic) { owCreditBtnBGStatic_ = std::move(owCreditBtnBGStatic); }

const std::optional<kit::Color>& TNColorCustomization::owCreditBtnBGOnPress() const { return owCreditBtnBGOnPress_; }
void TNColorCustomization::setOwCreditBtnBGOnPress(std::optional<kit::Color> owCreditBtnBGOnPress) { owCreditBtnBGOnPress_ = std::move(owCreditBtnBGOnPress); }

const std::optional<kit::Color>& TNColorCustomization::owCreditBtnTextStatic() const { return owCreditBtnTextStatic_; }
void TNColorCustomization::setOwCreditBtnTextStatic(std::optional<kit::Color> owCreditBtnTextStatic) { owCreditBtnTextStatic_ = std::move(owCreditBtnTextStatic); }

const std::optional<kit::Color>& TNColorCustomization::owCreditBtnTextOnPress() const { return owCreditBtnTextOnPress_; }
void TNColorCustomization::setOwCreditBtnTextOnPress(std::optional<kit::Color> owCreditBtnTextOnPress) { owCreditBtnTextOnPress_ = std::move(owCreditBtnTextOnPress); }

const std::optional<kit::Color>& TNColorCustomization::owSpecialOfferHeaderBG() const { return owSpecialOfferHeaderBG_; }
void TNColorCustomization::setOwSpecialOfferHeaderBG(std::optional<kit::Color> owSpecialOfferHeaderBG) { owSpecialOfferHeaderBG_ = std::move(owSpecialOfferHeaderBG); }

const std::optional<kit::Color>& TNColorCustomization::owSpecialOfferHeaderText() const { return owSpecialOfferHeaderText_; }
void TNColorCustomization::setOwSpecialOfferHeaderText(std::optional<kit::Color> owSpecialOfferHeaderText) { owSpecialOfferHeaderText_ = std::move(owSpecialOfferHeaderText); }

const std::optional<kit::Color>& TNColorCustomization::owOfferNameText() const { return owOfferNameText_; }
void TNColorCustomization::setOwOfferNameText(std::optional<kit::Color> owOfferNameText) { owOfferNameText_ = std::move(owOfferNameText); }

// Independent of owBgUrl: both may be present at once, and nothing here ranks the colour against
// the image.
const std::optional<kit::Color>& TNColorCustomization::owBGColor() const { return owBGColor_; }
void TNColorCustomization::setOwBGColor(std::optional<kit::Color> owBGColor) { owBGColor_ = std::move(owBGColor); }

// An empty string counts as present: after setOwBGPosition("") has_value() is true, and only
// std::nullopt makes the field absent.
const std::optional<std::string>& TNColorCustomization::owBGPosition() const { return owBGPosition_; }
void TNColorCustomization::setOwBGPosition(std::optional<std::string> owBGPosition) { owBGPosition_ = std::move(owBGPosition); }

// The text is kept exactly as given, without being parsed as an address, so a reader has to handle
// one that does not load.
const std::optional<std::string>& TNColorCustomization::owBgUrl() const { return owBgUrl_; }
void TNColorCustomization::setOwBgUrl(std::optional<std::string> owBgUrl) { owBgUrl_ = std::move(owBgUrl); }

const std::optional<kit::Color>& TNColorCustomization::generalSaveStatic() const { return generalSaveStatic_; }
void TNColorCustomization::setGeneralSaveStatic(std::optional<kit::Color> generalSaveStatic) { generalSaveStatic_ = std::move(generalSaveStatic); }

const std::optional<kit::Color>& TNColorCustomization::generalSaveOnPress() const { return generalSaveOnPress_; }
void TNColorCustomization::setGeneralSaveOnPress(std::optional<kit::Color> generalSaveOnPress) { generalSaveOnPress_ = std::move(generalSaveOnPress); }

// Dereferencing an absent optional is undefined behaviour, so test it or use value_or before
// taking the colour, here as with the other getters.
const std::optional<kit::Color>& TNColorCustomization::generalEmailSendStatic() const { return generalEmailSendStatic_; }
void TNColorCustomization::setGeneralEmailSendStatic(std::optional<kit::Color> generalEmailSendStatic) { generalEmailSendStatic_ = std::move(generalEmailSendStatic); }

const std::optional<kit::Color>& TNColorCustomization::generalEmailSendOnPress() const { return generalEmailSendOnPress_; }
void TNColorCustomization::setGeneralEmailSendOnPress(std::optional<kit::Color> generalEmailSendOnPress) { generalEmailSendOnPress_ = std::move(generalEmailSendOnPress); }

}  // namespace tavrin
