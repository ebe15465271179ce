#pragma once
// A control with a title, title colour, image and background image per
// control state. A state without its own value shows the normal state's.
// titleLabel() shows the current state's title and colour and follows every
// change of state or value.
//
// Threading: main thread only.
//
//   button->setTitle("Save", kit::ControlState::Normal);
//   button->setTitleColor(kit::Color::grayColor(), kit::ControlState::Highlighted);
//   button->setHighlighted(true);   // titleLabel() now shows the grey title
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit {

class KIT_EXPORT Button : public Control {
 public:
  using Control::Control;
  std::string className() const override { return "Button"; }

  void setTitle(std::optional<std::string> title, ControlState state);
  void setTitleColor(std::optional<Color> color, ControlState state);
  void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
  void setImage(std::shared_ptr<Image> image, ControlState state);

  std::optional<std::string> titleForState(ControlState state) const;
  Color titleColorForState(ControlState state) const;  // white when none is set
  std::shared_ptr<Image> backgroundImageForState(ControlState state) const;
  std::shared_ptr<Image> imageForState(ControlState state) const;

  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }
  std::shared_ptr<Image> currentImage() const { return imageForState(state()); }

  // Made on first use, filling the button.
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  void layoutSubviews() override;

 protected:
  void stateDidChange() override;

 private:
  template <class T>
  static std::optional<T> lookup(const std::map<std::uint32_t, T>& values, ControlState state);
  void updateShown();

  std::map<std::uint32_t, std::string> titles_;
  std::map<std::uint32_t, Color> titleColors_;
  std::map<std::uint32_t, std::shared_ptr<Image>> backgroundImages_;
  std::map<std::uint32_t, std::shared_ptr<Image>> images_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
};

}  // namespace kit
