#pragma once
// The publisher's colours and offer-wall background. Each field stays absent
// unless the publisher-details reply gives it a usable value.
//
// Threading: filled on the connection queue before its request's callback is
// posted, then read on the main thread.
#include <optional>
#include <string>

#include "kit/ui/Color.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNColorCustomization {
 public:
  TNColorCustomization() = default;
  TNColorCustomization(const TNColorCustomization&) = delete;
  TNColorCustomization& operator=(const TNColorCustomization&) = delete;

  // Background of the offer wall's header.
  const std::optional<kit::Color>& headerBGColor() const;
  void setHeaderBGColor(std::optional<kit::Color> headerBGColor);
  // Text of the offer wall's header.
  const std::optional<kit::Color>& headerTextColor() const;
  void setHeaderTextColor(std::optional<kit::Color> headerTextColor);
  // The header's menu icons.
  const std::optional<kit::Color>& headermenuIconColorStatic() const;
  void setHeadermenuIconColorStatic(std::optional<kit::Color> headermenuIconColorStatic);
  // The header's menu icons while pressed; nothing reads it.
  const std::optional<kit::Color>& headermenuIconColorOnPress() const;
  void setHeadermenuIconColorOnPress(std::optional<kit::Color> headermenuIconColorOnPress);
  // Background of the support tabs.
  const std::optional<kit::Color>& supportTabBGStatic() const;
  void setSupportTabBGStatic(std::optional<kit::Color> supportTabBGStatic);
  // Background of a pressed support tab; nothing reads it.
  const std::optional<kit::Color>& supportTabBGOnPress() const;
  void setSupportTabBGOnPress(std::optional<kit::Color> supportTabBGOnPress);
  // Text and border of the support tabs.
  const std::optional<kit::Color>& supportTabTextOrBorderColorStatic() const;
  void setSupportTabTextOrBorderColorStatic(std::optional<kit::Color> supportTabTextOrBorderColorStatic);
  // Background of a credits button.
  const std::optional<kit::Color>& owCreditBtnBGStatic() const;
  void setOwCreditBtnBGStatic(std::optional<kit::Color> owCreditBtnBGStatic);
  // Background of a credits button while pressed.
  const std::optional<kit::Color>& owCreditBtnBGOnPress() const;
  void setOwCreditBtnBGOnPress(std::optional<kit::Color> owCreditBtnBGOnPress);
  // Title of a credits button.
  const std::optional<kit::Color>& owCreditBtnTextStatic() const;
  void setOwCreditBtnTextStatic(std::optional<kit::Color> owCreditBtnTextStatic);
  // Title of a credits button while pressed.
  const std::optional<kit::Color>& owCreditBtnTextOnPress() const;
  void setOwCreditBtnTextOnPress(std::optional<kit::Color> owCreditBtnTextOnPress);
  // Background of the header of a video-offer card.
  const std::optional<kit::Color>& owSpecialOfferHeaderBG() const;
  void setOwSpecialOfferHeaderBG(std::optional<kit::Color> owSpecialOfferHeaderBG);
  // Text of the header of a video-offer card.
  const std::optional<kit::Color>& owSpecialOfferHeaderText() const;
  void setOwSpecialOfferHeaderText(std::optional<kit::Color> owSpecialOfferHeaderText);
  // The offer's name on a card.
  const std::optional<kit::Color>& owOfferNameText() const;
  void setOwOfferNameText(std::optional<kit::Color> owOfferNameText);
  // Background of the offer wall.
  const std::optional<kit::Color>& owBGColor() const;
  void setOwBGColor(std::optional<kit::Color> owBGColor);
  // Position of the background image; nothing reads it.
  const std::optional<std::string>& owBGPosition() const;
  void setOwBGPosition(std::optional<std::string> owBGPosition);
  // Address of the offer wall's background image.
  const std::optional<std::string>& owBgUrl() const;
  void setOwBgUrl(std::optional<std::string> owBgUrl);
  // The Save button of the filters.
  const std::optional<kit::Color>& generalSaveStatic() const;
  void setGeneralSaveStatic(std::optional<kit::Color> generalSaveStatic);
  // The Save button of the filters while pressed.
  const std::optional<kit::Color>& generalSaveOnPress() const;
  void setGeneralSaveOnPress(std::optional<kit::Color> generalSaveOnPress);
  // The Send button of the ticket form.
  const std::optional<kit::Color>& generalEmailSendStatic() const;
  void setGeneralEmailSendStatic(std::optional<kit::Color> generalEmailSendStatic);
  // The Send button of the ticket form while pressed.
  const std::optional<kit::Color>& generalEmailSendOnPress() const;
  void setGeneralEmailSendOnPress(std::optional<kit::Color> generalEmailSendOnPress);

 private:
  std::optional<kit::Color> headerBGColor_;
  std::optional<kit::Color> headerTextColor_;
  std::optional<kit::Color> headermenuIconColorStatic_;
  std::optional<kit::Color> headermenuIconColorOnPress_;
  std::optional<kit::Color> supportTabBGStatic_;
  std::optional<kit::Color> supportTabBGOnPress_;
  std::optional<kit::Color> supportTabTextOrBorderColorStatic_;
  std::optional<kit::Color> owCreditBtnBGStatic_;
  std::optional<kit::Color> owCreditBtnBGOnPress_;
  std::optional<kit::Color> owCreditBtnTextStatic_;
  std::optional<kit::Color> owCreditBtnTextOnPress_;
  std::optional<kit::Color> owSpecialOfferHeaderBG_;
  std::optional<kit::Color> owSpecialOfferHeaderText_;
  std::optional<kit::Color> owOfferNameText_;
  std::optional<kit::Color> owBGColor_;
  std::optional<std::string> owBGPosition_;
  std::optional<std::string> owBgUrl_;
  std::optional<kit::Color> generalSaveStatic_;
  std::optional<kit::Color> generalSaveOnPress_;
  std::optional<kit::Color> generalEmailSendStatic_;
  std::optional<kit::Color> generalEmailSendOnPress_;
};

}  // namespace tavrin
