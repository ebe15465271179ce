// The cells of the offer wall as they come out of their nibs: outlets,
// rounding, the publisher's colours, the taps their delegates receive, the
// card's button width, and the layout at the widths the wall gives them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Font.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/offerwall/TNOfferDateCompletedView.h"
#include "TavrinMedia/offerwall/TNOfferTimeCompletedView.h"
#include "TavrinMedia/offerwall/TNOfferUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNSeperateCellCollectionViewCell.h"
#include "tests/support/CellTestSupport.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin {
namespace {

using kit::ControlState;
using testing::ButtonLook;
using testing::CellOnScreen;
using testing::loadCell;
using testing::lookOf;
using testing::profileWith;

// What every cell shares, read through one shape so the tables below can
// treat the three alike.
struct CellUnderTest {
  std::string identifier;
  std::shared_ptr<kit::View> cell;
  std::vector<std::pair<std::string, std::shared_ptr<kit::View>>> outlets;
  std::vector<std::shared_ptr<kit::View>> rounded;
  std::shared_ptr<kit::View> container;
  std::shared_ptr<kit::Button> creditsBtn;
  std::vector<std::shared_ptr<kit::Label>> nameColoured;  // labels that take owOfferNameText
  std::vector<std::shared_ptr<kit::Label>> untouched;     // labels the colours leave alone
  std::function<void(const TNProfile*)> customize;
};

CellUnderTest offerCell() {
  auto cell = loadCell<TNOfferUICollectionViewCell>();
  if (!cell) return {};
  return {TNOfferUICollectionViewCell::identifier(),
          cell,
          {{"thumbImage", cell->thumbImage()},
           {"nameLabel", cell->nameLabel()},
           {"descriptionLabel", cell->descriptionLabel()},
           {"creditsBtn", cell->creditsBtn()},
           {"containerView", cell->containerView()}},
          {cell->containerView(), cell->creditsBtn()},
          cell->containerView(),
          cell->creditsBtn(),
          {cell->nameLabel()},
          {cell->descriptionLabel()},
          [cell](const TNProfile* profile) { cell->setCustomizationForProfile(profile); }};
}

CellUnderTest cardCell() {
  auto cell = loadCell<TNSeperateCellCollectionViewCell>();
  if (!cell) return {};
  return {TNSeperateCellCollectionViewCell::identifier(),
          cell,
          {{"containerView", cell->containerView()},
           {"lblCreateSurveyProfile", cell->lblCreateSurveyProfile()},
           {"lblUnlockSurvey", cell->lblUnlockSurvey()},
           {"creditsBtn", cell->creditsBtn()}},
          {cell->containerView(), cell->creditsBtn()},
          cell->containerView(),
          cell->creditsBtn(),
          {cell->lblCreateSurveyProfile(), cell->lblUnlockSurvey()},
          {},
          [cell](const TNProfile* profile) { cell->setCustomizationForProfile(profile); }};
}

CellUnderTest surveyCell() {
  auto cell = loadCell<TNSurveyCollectionViewCell>();
  if (!cell) return {};
  return {TNSurveyCollectionViewCell::identifier(),
          cell,
          {{"nameLabel", cell->nameLabel()},
           {"minutesLabel", cell->minutesLabel()},
           {"creditsBtn", cell->creditsBtn()},
           {"containerView", cell->containerView()}},
          {cell->creditsBtn(), cell->containerView()},
          cell->containerView(),
          cell->creditsBtn(),
          {},
          {cell->nameLabel(), cell->minutesLabel()},
          [cell](const TNProfile* profile) { cell->setCustomizationForProfile(profile); }};
}

std::vector<CellUnderTest> everyCell() { return {offerCell(), cardCell(), surveyCell()}; }

TEST(OfferCellsTest, EachCellComesFromTheNibOfItsClassNameWithEveryOutletAndRoundedCorners) {
  const std::vector<std::string> names = {"TNOfferUICollectionViewCell", "TNSeperateCellCollectionViewCell",
                                          "TNSurveyCollectionViewCell"};
  auto cells = everyCell();
  ASSERT_EQ(cells.size(), names.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(cells[i].cell) << "the nib makes no cell of its class";
    EXPECT_EQ(cells[i].identifier, names[i]);
    EXPECT_EQ(cells[i].cell->className(), names[i]);
    for (const auto& [outlet, view] : cells[i].outlets) {
      ASSERT_TRUE(view) << outlet;
      EXPECT_EQ(view->nibOutletName(), outlet);
      EXPECT_TRUE(view->isDescendantOfView(cells[i].cell.get())) << outlet;
    }
    for (const auto& view : cells[i].rounded) {
      EXPECT_EQ(view->layer().cornerRadius, 6.0) << view->nibOutletName();
      EXPECT_EQ(view->layer().borderColor, kit::Color::clearColor()) << view->nibOutletName();
    }
  }
}

// --- colours ----------------------------------------------------------------

const kit::Color& kName = testing::kCellName;
const kit::Color& kTextStatic = testing::kCreditTextStatic;
const kit::Color& kTextOnPress = testing::kCreditTextOnPress;
const kit::Color& kBGStatic = testing::kCreditBGStatic;
const kit::Color& kBGOnPress = testing::kCreditBGOnPress;
using testing::cellCustomization;

TEST(OfferCellsTest, ColoursChangeNothingWithoutACustomization) {
  for (auto& cell : everyCell()) {
    SCOPED_TRACE(cell.identifier);
    ASSERT_TRUE(cell.creditsBtn);
    const auto before = lookOf(*cell.creditsBtn);
    std::vector<kit::Color> labelColours;
    for (const auto& label : cell.nameColoured) labelColours.push_back(label->textColor());

    cell.customize(nullptr);
    cell.customize(profileWith(nullptr).get());

    EXPECT_EQ(lookOf(*cell.creditsBtn), before);
    for (size_t i = 0; i < cell.nameColoured.size(); ++i)
      EXPECT_EQ(cell.nameColoured[i]->textColor(), labelColours[i]) << cell.nameColoured[i]->nibOutletName();
  }
}

TEST(OfferCellsTest, ACustomizationColoursTheNameAndTheCreditsButtonInEveryState) {
  for (auto& cell : everyCell()) {
    SCOPED_TRACE(cell.identifier);
    ASSERT_TRUE(cell.creditsBtn);
    std::vector<kit::Color> untouched;
    for (const auto& label : cell.untouched) untouched.push_back(label->textColor());
    const auto containerBackground = cell.container->backgroundColor();

    cell.customize(profileWith(nullptr).get());  // a first fill without colours does not block a later one
    cell.customize(profileWith(cellCustomization()).get());

    EXPECT_EQ(lookOf(*cell.creditsBtn), (ButtonLook{kTextStatic, kTextOnPress, kBGStatic, kBGOnPress}));
    for (const auto& label : cell.nameColoured) EXPECT_EQ(label->textColor(), kName) << label->nibOutletName();
    for (size_t i = 0; i < cell.untouched.size(); ++i)
      EXPECT_EQ(cell.untouched[i]->textColor(), untouched[i]) << cell.untouched[i]->nibOutletName();
    EXPECT_EQ(cell.container->backgroundColor(), containerBackground);

    // Held down, the button shows the pressed title over the pressed background.
    cell.creditsBtn->setHighlighted(true);
    EXPECT_EQ(cell.creditsBtn->currentTitleColor(), kTextOnPress);
    ASSERT_TRUE(cell.creditsBtn->currentBackgroundImage());
    EXPECT_EQ(cell.creditsBtn->currentBackgroundImage()->colorAt(0, 0), kBGOnPress);
  }
}

TEST(OfferCellsTest, AKeyTheCustomizationLacksStillReplacesTheNibColour) {
  for (auto& cell : everyCell()) {
    SCOPED_TRACE(cell.identifier);
    ASSERT_TRUE(cell.creditsBtn);
    cell.customize(profileWith(std::make_shared<TNColorCustomization>()).get());
    // The button's default title colour and a clear background, as the platform gives for no colour.
    EXPECT_EQ(lookOf(*cell.creditsBtn), (ButtonLook{kit::Color::whiteColor(), kit::Color::whiteColor(),
                                                    kit::Color::clearColor(), kit::Color::clearColor()}));
    for (const auto& label : cell.nameColoured) EXPECT_EQ(label->textColor(), kit::Color::blackColor());
  }
}

// --- taps -------------------------------------------------------------------

struct RecordingWall : TNOfferUICollectionViewCellDelegate,
                       TNSeperateCellCollectionViewCellDelegate,
                       TNSurveyUICollectionViewCellDelegate {
  void onCreditsPressed(const std::optional<std::string>& clickURL) override { credits.push_back(clickURL); }
  void onAdditonalCreditsPressed(const std::optional<std::string>& clickURL) override {
    additional.push_back(clickURL);
  }
  std::vector<std::optional<std::string>> credits;
  std::vector<std::optional<std::string>> additional;
};

std::shared_ptr<TNOffer> offerWithClickURL(const std::string& url) {
  auto offer = std::make_shared<TNOffer>();
  offer->setClickURL(url);
  return offer;
}

TEST(OfferCellsTest, TheOfferCellsButtonSendsTheClickAddressOfTheOfferSetLast) {
  auto cell = loadCell<TNOfferUICollectionViewCell>();
  ASSERT_TRUE(cell);
  auto wall = std::make_shared<RecordingWall>();
  CellOnScreen screen(cell);

  EXPECT_TRUE(screen.tap(cell->creditsBtn()));  // no delegate yet: nothing to tell
  cell->setDelegate(wall);
  EXPECT_TRUE(screen.tap(cell->creditsBtn()));  // no offer: no address
  cell->setOffer(offerWithClickURL("https://offers.example/click/1"));
  EXPECT_TRUE(screen.tap(cell->creditsBtn()));
  cell->setOffer(offerWithClickURL("https://offers.example/click/2"));  // reused for another row
  EXPECT_TRUE(screen.tap(cell->creditsBtn()));

  const std::vector<std::optional<std::string>> expected = {
      std::nullopt, "https://offers.example/click/1", "https://offers.example/click/2"};
  EXPECT_EQ(wall->credits, expected);
  EXPECT_TRUE(wall->additional.empty());
}

TEST(OfferCellsTest, TheCardsButtonAsksTheWallForTheQuestionnaireWithNoAddress) {
  auto cell = loadCell<TNSeperateCellCollectionViewCell>();
  ASSERT_TRUE(cell);
  auto wall = std::make_shared<RecordingWall>();
  cell->setDelegate(wall);
  CellOnScreen screen(cell);

  EXPECT_TRUE(screen.tap(cell->creditsBtn()));
  const std::vector<std::optional<std::string>> expected = {std::nullopt};
  EXPECT_EQ(wall->additional, expected);
  EXPECT_TRUE(wall->credits.empty());
}

TEST(OfferCellsTest, TheSurveyCellsButtonSendsItsClickAddress) {
  auto cell = loadCell<TNSurveyCollectionViewCell>();
  ASSERT_TRUE(cell);
  auto wall = std::make_shared<RecordingWall>();
  cell->setDelegate(wall);
  CellOnScreen screen(cell);

  EXPECT_TRUE(screen.tap(cell->creditsBtn()));  // never given an address
  cell->setClickURL("https://surveys.example/s/7");
  EXPECT_TRUE(screen.tap(cell->creditsBtn()));
  const std::vector<std::optional<std::string>> expected = {std::nullopt, "https://surveys.example/s/7"};
  EXPECT_EQ(wall->credits, expected);
}

// A wall whose messages land in a log that outlives it.
struct LoggingWall : TNOfferUICollectionViewCellDelegate,
                     TNSeperateCellCollectionViewCellDelegate,
                     TNSurveyUICollectionViewCellDelegate {
  explicit LoggingWall(std::shared_ptr<std::vector<std::string>> log) : heard(std::move(log)) {}
  void onCreditsPressed(const std::optional<std::string>& clickURL) override {
    heard->push_back("credits " + clickURL.value_or("(none)"));
  }
  void onAdditonalCreditsPressed(const std::optional<std::string>&) override { heard->push_back("card"); }
  std::shared_ptr<std::vector<std::string>> heard;
};

TEST(OfferCellsTest, ACellWhoseDelegateIsGoneSendsNothing) {
  auto offer = loadCell<TNOfferUICollectionViewCell>();
  auto card = loadCell<TNSeperateCellCollectionViewCell>();
  auto survey = loadCell<TNSurveyCollectionViewCell>();
  ASSERT_TRUE(offer && card && survey);
  offer->setOffer(offerWithClickURL("https://offers.example/click/1"));
  survey->setClickURL(std::string("https://offers.example/survey/1"));
  auto heard = std::make_shared<std::vector<std::string>>();
  auto pressAll = [&] {
    offer->onCreditsBtnPressed(nullptr);
    card->didSelectCreditsBtn(nullptr);
    survey->onCreditsBtnPressed(nullptr);
  };
  auto wall = std::make_shared<LoggingWall>(heard);
  offer->setDelegate(wall);
  card->setDelegate(wall);
  survey->setDelegate(wall);
  pressAll();
  const std::vector<std::string> whileThere = {"credits https://offers.example/click/1", "card",
                                               "credits https://offers.example/survey/1"};
  ASSERT_EQ(*heard, whileThere);

  wall.reset();  // the cells hold it weakly: it goes
  pressAll();
  EXPECT_EQ(*heard, whileThere);
  EXPECT_FALSE(offer->delegate());
  EXPECT_FALSE(card->delegate());
  EXPECT_FALSE(survey->delegate());
}

// --- the card's button width --------------------------------------------------

double titleWidth(const std::string& title) {
  return kit::sizeWithAttributes(title, kit::Font::systemFontOfSize(15)).width;
}

TEST(OfferCellsTest, TheCardsButtonTakesItsTitlesWidthAndStaysCentredInTheCard) {
  struct Case {
    std::string title;
    double cardWidth;
  };
  const std::string longTitle = "Create a Survey Profile and earn rewards on every paid survey you finish today";
  ASSERT_GT(titleWidth(longTitle) + 50, 512) << "the long title must be wider than any card";
  const std::vector<Case> cases = {
      {"", 320}, {"Earn +2,500", 320}, {"Create a Survey Profile", 320}, {"Create a Survey Profile", 512},
      {longTitle, 320}, {longTitle, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " in a cell " + std::to_string(int(c.cardWidth)) + " wide");
    auto cell = loadCell<TNSeperateCellCollectionViewCell>();
    ASSERT_TRUE(cell);
    cell->setFrame({0, 0, c.cardWidth, 150});
    const auto before = cell->creditsBtn()->frame();
    cell->creditsBtn()->setFrame({{3, before.origin.y}, before.size});  // wherever it stood

    cell->creditsBtn()->setTitle(c.title, ControlState::Normal);
    cell->adjustSize();

    const auto frame = cell->creditsBtn()->frame();
    const double expectedWidth = c.title.empty() ? 150 : std::max(titleWidth(c.title) + 50, 150.0);
    EXPECT_DOUBLE_EQ(frame.size.width, expectedWidth);
    EXPECT_DOUBLE_EQ(frame.origin.x, (cell->containerView()->frame().size.width - expectedWidth) / 2);
    EXPECT_EQ(frame.origin.y, before.origin.y);
    EXPECT_EQ(frame.size.height, before.size.height);
  }
}

TEST(OfferCellsTest, TheCardsButtonIsSizedOnceItComesOutOfItsNib) {
  auto cell = loadCell<TNSeperateCellCollectionViewCell>();
  ASSERT_TRUE(cell);
  const auto title = cell->creditsBtn()->currentTitle().value_or("");
  ASSERT_GT(titleWidth(title) + 50, 150) << "the nib's title is wider than the smallest button";
  const auto frame = cell->creditsBtn()->frame();
  EXPECT_DOUBLE_EQ(frame.size.width, titleWidth(title) + 50);
  EXPECT_DOUBLE_EQ(frame.midX(), cell->containerView()->bounds().size.width / 2);
}

// --- layout at the wall's widths ----------------------------------------------

bool inside(const kit::Rect& inner, const kit::Rect& outer) {
  return inner.minX() >= 0 && inner.minY() >= 0 && inner.maxX() <= outer.size.width &&
         inner.maxY() <= outer.size.height;
}

bool overlap(const kit::Rect& a, const kit::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// One column of 140-point rows up to 600 wide, two columns of 150 beyond.
TEST(OfferCellsTest, EveryCellLaysOutTidilyAtTheItemSizesOfTheWall) {
  const std::vector<kit::Size> itemSizes = {{320, 140}, {600, 140}, {512, 150}, {1024, 140}};
  for (const auto& size : itemSizes) {
    for (auto& cell : everyCell()) {
      SCOPED_TRACE(cell.identifier + " at " + std::to_string(int(size.width)) + "×" +
                   std::to_string(int(size.height)));
      ASSERT_TRUE(cell.cell);
      const double rightMargin = cell.container->bounds().size.width - cell.creditsBtn->frame().maxX();
      auto card = std::dynamic_pointer_cast<TNSeperateCellCollectionViewCell>(cell.cell);
      cell.cell->setFrame({0, 0, size.width, size.height});
      if (card) card->adjustSize();
      const auto container = cell.container->frame();
      // The button stays centred on the card, else at the trailing corner.
      if (card) {
        EXPECT_DOUBLE_EQ(cell.creditsBtn->frame().midX(), cell.container->bounds().size.width / 2);
      } else {
        EXPECT_DOUBLE_EQ(cell.container->bounds().size.width - cell.creditsBtn->frame().maxX(), rightMargin);
      }
      EXPECT_TRUE(inside(container, cell.cell->bounds()));
      EXPECT_GE(container.size.width, size.width - 20) << "the card spans the row";
      std::vector<std::shared_ptr<kit::View>> content;
      for (const auto& [outlet, view] : cell.outlets)
        if (view != cell.container) content.push_back(view);
      for (size_t i = 0; i < content.size(); ++i) {
        EXPECT_TRUE(inside(content[i]->frame(), cell.container->bounds())) << content[i]->nibOutletName();
        EXPECT_GT(content[i]->frame().size.width, 0) << content[i]->nibOutletName();
        for (size_t j = i + 1; j < content.size(); ++j)
          EXPECT_FALSE(overlap(content[i]->frame(), content[j]->frame()))
              << content[i]->nibOutletName() << " and " << content[j]->nibOutletName();
      }
    }
  }
}

// --- the two form rows ------------------------------------------------------

template <class V>
std::shared_ptr<V> loadFromJSON(const std::string& name, const char* json) {
  registerFrameworkClasses();
  kit::settings::clear("KIT_RESOURCE_DIR");
  auto nib = kit::Nib::nibWithJSON(name, nlohmann::json::parse(json), kit::Bundle::bundleForClass());
  return nib->template instantiateFirstAs<V>();
}

TEST(OfferCellsTest, TheDateRowShowsTheErrorIconWhileNotValid) {
  auto row = loadFromJSON<TNOfferDateCompletedView>("DateRow", R"({"objects": [
      {"class": "TNOfferDateCompletedView", "frame": [0, 0, 320, 44], "subviews": [
        {"class": "Button", "outlet": "dateBtn", "frame": [0, 0, 280, 44]},
        {"class": "ImageView", "outlet": "dateIcon", "frame": [288, 10, 24, 24]}]}]})");
  ASSERT_TRUE(row && row->dateBtn() && row->dateIcon());
  EXPECT_EQ(TNOfferDateCompletedView::identifier(), "TNOfferDateCompletedView");

  row->notValid();
  ASSERT_TRUE(row->dateIcon()->image());
  EXPECT_EQ(row->dateIcon()->image()->name(), "date_field_error");
  row->dateValidated();
  ASSERT_TRUE(row->dateIcon()->image());
  EXPECT_EQ(row->dateIcon()->image()->name(), "date_field_icon");
}

struct RecordingChoice : TNOfferTimeCompletedViewDelegate {
  void onChoiceChange(const std::shared_ptr<kit::Button>& button) override { pressed.push_back(button); }
  std::vector<std::shared_ptr<kit::Button>> pressed;
};

TEST(OfferCellsTest, TheYesNoRowMovesItsCheckmarkOnlyToTheOtherAnswer) {
  auto row = loadFromJSON<TNOfferTimeCompletedView>("YesNoRow", R"({"objects": [
      {"class": "TNOfferTimeCompletedView", "frame": [0, 0, 320, 44], "subviews": [
        {"class": "Button", "outlet": "yesButton", "frame": [0, 0, 120, 44], "title": "Yes",
         "actions": {"touchUpInside": "onSelectionChange:"}},
        {"class": "ImageView", "outlet": "yesCheckmark", "frame": [124, 10, 24, 24]},
        {"class": "Button", "outlet": "noButton", "frame": [160, 0, 120, 44], "title": "No",
         "actions": {"touchUpInside": "onSelectionChange:"}},
        {"class": "ImageView", "outlet": "noCheckmark", "frame": [284, 10, 24, 24]}]}]})");
  ASSERT_TRUE(row && row->yesButton() && row->noButton() && row->yesCheckmark() && row->noCheckmark());
  auto choice = std::make_shared<RecordingChoice>();
  row->setDelegate(choice);
  row->clearSelection();
  EXPECT_TRUE(row->yesCheckmark()->isHidden());
  EXPECT_TRUE(row->noCheckmark()->isHidden());

  struct Step {
    std::shared_ptr<kit::Button> press;
    bool yesShows, noShows, told;
  };
  const std::vector<Step> steps = {
      {row->yesButton(), true, false, true},
      {row->yesButton(), true, false, false},  // already chosen
      {row->noButton(), false, true, true},
      {row->noButton(), false, true, false},
      {row->yesButton(), true, false, true},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i));
    const size_t toldBefore = choice->pressed.size();
    steps[i].press->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(!row->yesCheckmark()->isHidden(), steps[i].yesShows);
    EXPECT_EQ(!row->noCheckmark()->isHidden(), steps[i].noShows);
    ASSERT_EQ(choice->pressed.size(), toldBefore + (steps[i].told ? 1 : 0));
    if (steps[i].told) {
      EXPECT_EQ(choice->pressed.back(), steps[i].press);
    }
  }
  row->onSelectionChange(nullptr);  // not one of its buttons
  row->onSelectionChange(row.get());
  EXPECT_EQ(choice->pressed.size(), 3u);
}

}  // namespace
}  // namespace tavrin
