#pragma once
// What the cell tests share: a cell made from the nib of its identifier, a
// screen that shows one cell where taps reach it, a button's four colours as
// one value, and a profile with a colour customization.
//
//   auto cell = tavrin::testing::loadCell<TNOfferUICollectionViewCell>();
//   tavrin::testing::CellOnScreen shown(cell);
//   EXPECT_TRUE(shown.tap(cell->creditsBtn()));
//   EXPECT_EQ(lookOf(*cell->creditsBtn()), (ButtonLook{white, white, green, darkGreen}));
#include <memory>
#include <optional>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin::testing {

// None when the nib makes no such cell.
template <class Cell>
std::shared_ptr<Cell> loadCell() {
  registerFrameworkClasses();
  kit::settings::clear("KIT_RESOURCE_DIR");
  auto nib = kit::Nib::nibWithNibName(Cell::identifier(), kit::Bundle::bundleForClass());
  return nib ? nib->template instantiateFirstAs<Cell>() : nullptr;
}

// One cell at the top of a screen, as the wall's first row would be.
class CellOnScreen {
 public:
  explicit CellOnScreen(const std::shared_ptr<kit::View>& cell) {
    auto root = std::make_shared<kit::ViewController>();
    screen.showRoot(root);
    root->view()->addSubview(cell);
    screen.pump();
  }
  bool tap(const std::shared_ptr<kit::View>& view) { return screen.tap(view); }

  ScreenHelper screen;
};

// A button's title colours and one-colour backgrounds, normal and highlighted.
struct ButtonLook {
  kit::Color titleNormal, titleHighlighted;
  std::optional<kit::Color> backgroundNormal, backgroundHighlighted;
  bool operator==(const ButtonLook&) const = default;
};

inline std::optional<kit::Color> backgroundOf(const kit::Button& button, kit::ControlState state) {
  auto image = button.backgroundImageForState(state);
  return image ? image->colorAt(0, 0) : std::nullopt;
}

inline ButtonLook lookOf(const kit::Button& button) {
  return {button.titleColorForState(kit::ControlState::Normal),
          button.titleColorForState(kit::ControlState::Highlighted),
          backgroundOf(button, kit::ControlState::Normal), backgroundOf(button, kit::ControlState::Highlighted)};
}

// The cells' name and credits-button colours, each its own, and two keys
// of other screens that must not leak into a cell.
inline const kit::Color kCellName = *colorFromHex("#112233");
inline const kit::Color kCreditTextStatic = *colorFromHex("#445566");
inline const kit::Color kCreditTextOnPress = *colorFromHex("#778899");
inline const kit::Color kCreditBGStatic = *colorFromHex("#AA1020");
inline const kit::Color kCreditBGOnPress = *colorFromHex("#30C040");

inline std::shared_ptr<TNColorCustomization> cellCustomization() {
  auto colors = std::make_shared<TNColorCustomization>();
  colors->setOwOfferNameText(kCellName);
  colors->setOwCreditBtnTextStatic(kCreditTextStatic);
  colors->setOwCreditBtnTextOnPress(kCreditTextOnPress);
  colors->setOwCreditBtnBGStatic(kCreditBGStatic);
  colors->setOwCreditBtnBGOnPress(kCreditBGOnPress);
  colors->setOwBGColor(*colorFromHex("#010101"));
  colors->setHeaderTextColor(*colorFromHex("#020202"));
  return colors;
}

inline std::shared_ptr<TNProfile> profileWith(std::shared_ptr<TNColorCustomization> colors) {
  auto profile = std::make_shared<TNProfile>();
  profile->setColorCustomization(std::move(colors));
  return profile;
}

}  // namespace tavrin::testing
