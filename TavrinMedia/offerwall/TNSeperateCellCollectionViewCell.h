#pragma once
// The survey-profile card: the first row of the offer wall when it invites
// the user to create a survey profile. Its button sits centred in the card
// at a width that follows its title; a tap asks the delegate (the wall) to
// open the questionnaire.
//
// Threading: main thread only.
//
//   card->setDelegate(wall);
//   card->creditsBtn()->setTitle("Create a Survey Profile", kit::ControlState::Normal);
//   card->adjustSize();
//   card->setCustomizationForProfile(profile.get());
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;

class TAVRIN_EXPORT TNSeperateCellCollectionViewCellDelegate {
 public:
  virtual ~TNSeperateCellCollectionViewCellDelegate() = default;
  // The card's clickURL, which nothing sets: the wall does not need it.
  virtual void onAdditonalCreditsPressed(const std::optional<std::string>& clickURL) = 0;
};

class TAVRIN_EXPORT TNSeperateCellCollectionViewCell : public kit::CollectionViewCell {
 public:
  using kit::CollectionViewCell::CollectionViewCell;
  std::string className() const override { return "TNSeperateCellCollectionViewCell"; }

  static constexpr double kTitleFontSize = 15.0;
  static constexpr double kTitlePadding = 50.0;
  static constexpr double kMinimumButtonWidth = 150.0;

  // The nib name and the reuse identifier.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  void awakeFromNib() override;
  // Sizes the button after its title and centres it in the card's width,
  // keeping its y and height.
  void adjustSize();
  // The publisher's colours; nothing changes without a colour customization.
  void setCustomizationForProfile(const TNProfile* profile);
  // The button's action; the sender is not read.
  void didSelectCreditsBtn(kit::Object* sender);

  std::shared_ptr<TNSeperateCellCollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNSeperateCellCollectionViewCellDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::optional<std::string>& clickURL() const { return clickURL_; }
  void setClickURL(std::optional<std::string> clickURL) { clickURL_ = std::move(clickURL); }

  const std::shared_ptr<kit::View>& containerView() const { return containerView_; }
  const std::shared_ptr<kit::Label>& lblCreateSurveyProfile() const { return lblCreateSurveyProfile_; }
  const std::shared_ptr<kit::Label>& lblUnlockSurvey() const { return lblUnlockSurvey_; }
  const std::shared_ptr<kit::Button>& creditsBtn() const { return creditsBtn_; }
  std::shared_ptr<kit::LayoutConstraint> centerConst() const { return centerConst_.lock(); }

 private:
  std::optional<std::string> clickURL_;
  std::weak_ptr<TNSeperateCellCollectionViewCellDelegate> delegate_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::Label> lblCreateSurveyProfile_;
  std::shared_ptr<kit::Label> lblUnlockSurvey_;
  std::shared_ptr<kit::Button> creditsBtn_;
  std::weak_ptr<kit::LayoutConstraint> centerConst_;
};

}  // namespace tavrin
