#pragma once
// The row of one paid survey: name, length and a credits button with the
// reward. The cell keeps no survey, only the click address it reports to
// its delegate (the survey list or the offer wall) when the button is tapped.
//
// Threading: main thread only.
//
//   surveyCell->nameLabel()->setText(survey->name().value_or(""));
//   surveyCell->setClickURL(survey->clickURL());
//   surveyCell->setDelegate(screen);
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;

class TAVRIN_EXPORT TNSurveyUICollectionViewCellDelegate {
 public:
  virtual ~TNSurveyUICollectionViewCellDelegate() = default;
  // The survey's click address; absent when the cell was never given one.
  virtual void onCreditsPressed(const std::optional<std::string>& clickURL) = 0;
};

class TAVRIN_EXPORT TNSurveyCollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNSurveyCollectionViewCell"; }

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void awakeFromNib() override;
  // The publisher's button colours; nothing changes without a colour
  // customization. Labels and container keep their nib look.
  void setCustomizationForProfile(const TNProfile* profile);
  // The credits button's action; the sender is not read.
  void onCreditsBtnPressed(kit::Object* sender);

  std::shared_ptr<TNSurveyUICollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNSurveyUICollectionViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::optional<std::string>& clickURL() const { return clickURL_; }
  void setClickURL(std::optional<std::string> clickURL) { clickURL_ = std::move(clickURL); }

  std::shared_ptr<kit::Label> nameLabel() const { return nameLabel_.lock(); }
  std::shared_ptr<kit::Label> minutesLabel() const { return minutesLabel_.lock(); }
  std::shared_ptr<kit::Button> creditsBtn() const { return creditsBtn_.lock(); }
  std::shared_ptr<kit::View> containerView() const { return containerView_.lock(); }

 private:
  std::weak_ptr<TNSurveyUICollectionViewCellDelegate> delegate_;
  std::optional<std::string> clickURL_;
  std::weak_ptr<kit::Label> nameLabel_;
  std::weak_ptr<kit::Label> minutesLabel_;
  std::weak_ptr<kit::Button> creditsBtn_;
  std::weak_ptr<kit::View> containerView_;
};

}  // namespace tavrin
