/*
 * Stores titles, colours and images in maps keyed by the number of the control state, and copies
 * the current state's values into subviews made on demand. Title, colour, image and state changes
 * all go through updateShown; a background image only asks for a redraw.
 */
#include "kit/ui/Button.h"

namespace kit {

// Tries the exact state number, then Normal, then gives up. A combination of states is not split
// into its parts.
template <class T>
std::optional<T> Button::lookup(const std::map<std::uint32_t, T>& values, ControlState state) {
  auto it = values.find(std::uint32_t(state));
  if (it == values.end()) it = values.find(std::uint32_t(ControlState::Normal));
  if (it == values.end()) return std::nullopt;
  return it->second;
}

namespace {
// An empty optional removes the entry, so the state falls back to Normal's value. An empty string
// is a value of its own and shows a blank title.
template <class Map, class Value>
void store(Map& values, ControlState state, Value value) {
  if (value)
    values[std::uint32_t(state)] = *value;
  else
    values.erase(std::uint32_t(state));
}
}  // namespace

void Button::setTitle(std::optional<std::string> title, ControlState state) {
  store(titles_, state, std::move(title));
  updateShown();
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  store(titleColors_, state, color);
  updateShown();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
  if (image)
    backgroundImages_[std::uint32_t(state)] = std::move(image);
  else
    backgroundImages_.erase(std::uint32_t(state));
  setNeedsDisplay();
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
  if (image)
    images_[std::uint32_t(state)] = std::move(image);
  else
    images_.erase(std::uint32_t(state));
  updateShown();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

Color Button::titleColorForState(ControlState state) const {
  return lookup(titleColors_, state).value_or(Color::whiteColor());
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
  return lookup(backgroundImages_, state).value_or(nullptr);
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
  return lookup(images_, state).value_or(nullptr);
}

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>(Rect{{0, 0}, bounds().size});
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(Font::systemFontOfSize(15));
    addSubview(titleLabel_);
    // updateShown calls titleLabel() again; that ends at once only because titleLabel_ is already
    // assigned. Assigning it later would recurse without end. imageView() relies on the same
    // order.
    updateShown();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>(Rect{{0, 0}, bounds().size});
    // Index 0 puts the image behind the title label, whichever of the two was made first.
    insertSubview(imageView_, 0);
    updateShown();
  }
  return imageView_;
}

void Button::layoutSubviews() {
  if (titleLabel_) titleLabel_->setFrame({{0, 0}, bounds().size});
  if (imageView_) imageView_->setFrame({{0, 0}, bounds().size});
}

void Button::stateDidChange() { updateShown(); }

void Button::updateShown() {
  auto label = titleLabel();
  label->setText(currentTitle().value_or(""));
  label->setTextColor(currentTitleColor());
  // No image view is made until some state has an image. Once it exists it is updated every time,
  // so removing the last image clears the one on show.
  if (imageView_ || !images_.empty()) imageView()->setImage(currentImage());
  setNeedsDisplay();
}

}  // namespace kit
