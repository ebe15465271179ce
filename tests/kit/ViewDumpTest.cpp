/*
 * Pins down the exact text that a view tree dumps to, then drives a small screen through the test
 * helper, whose own dump uses the same line format. The first two tests compare whole strings, so
 * a change of spacing, number format or escaping shows up at once. The last test builds a button
 * and an alert by hand, finds them by outlet or text, taps them and reads back what their actions
 * did.
 */
#include <gtest/gtest.h>

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewDump.h"
#include "tests/support/ScreenHelper.h"

namespace {

TEST(ViewDumpTest, OneIndentedLinePerViewWithOutletFrameTextAndHidden) {
  kit::registerUIClasses();
  // In the raw string literal the backslashes reach the JSON parser untouched, so the label's text
  // holds real quotes and a real newline, which the dump has to escape again.
  auto nib = kit::Nib::nibWithJSON("Dump", nlohmann::json::parse(R"({"objects": [
      {"class": "View", "frame": [0, 0, 320, 100], "subviews": [
        {"class": "Label", "frame": [10, 5.5, 200, 20], "text": "Say \"hi\"\nnow"},
        {"class": "View", "hidden": true, "frame": [0, 50, 10, 10], "subviews": [
          {"class": "Label", "frame": [0, 0, 5, 5]}]}]}]})"),
                                   kit::Bundle::bundleForClass());
  auto root = nib->instantiateFirstAs<kit::View>();
  root->subviews()[0]->setNibOutletName("nameLabel");  // as an owner's nib would
  EXPECT_EQ(kit::dumpViewTree(*root),
            "View {0, 0, 320, 100}\n"
            "  Label 'nameLabel' {10, 5.5, 200, 20} \"Say \\\"hi\\\"\\nnow\"\n"
            "  View {0, 50, 10, 10} hidden\n"
            "    Label {0, 0, 5, 5} \"\"\n");
}

TEST(ViewDumpTest, ButtonsShowTheCurrentTitleAndOtherPartsAddTheirText) {
  kit::Button button(kit::Rect{0, 0, 50, 20});
  button.setTitle("Go", kit::ControlState::Normal);
  EXPECT_EQ(kit::describeViewForDump(button), "Button {0, 0, 50, 20} \"Go\"");
  // A callback that returns nullopt adds no text. This one captures nothing and matches tag 42
  // alone, so it can stay registered after the test ends without changing the dump of untagged
  // views.
  kit::addViewDumpText([](const kit::View& view) -> std::optional<std::string> {
    if (view.tag() == 42) return "custom";
    return std::nullopt;
  });
  kit::View tagged(kit::Rect{1, 2, 3, 4});
  tagged.setTag(42);
  EXPECT_EQ(kit::describeViewForDump(tagged), "View {1, 2, 3, 4} \"custom\"");
}

TEST(ScreenHelperTest, FindsByOutletAndTextTapsAndReadsAlertsAndURLs) {
  tavrin::testing::ScreenHelper screen;
  auto controller = std::make_shared<kit::ViewController>();
  screen.showRoot(controller);
  auto button = std::make_shared<kit::Button>(kit::Rect{10, 10, 100, 40});
  button->setTitle("Open", kit::ControlState::Normal);
  button->setNibOutletName("openBtn");
  button->addAction([](kit::Object*) { kit::Application::shared().openURL("https://example.com/x"); },
                    kit::ControlEvent::TouchUpInside);
  controller->view()->addSubview(button);
  EXPECT_EQ(screen.findByOutlet("openBtn"), button);
  EXPECT_EQ(screen.findByText("Open"), button);  // the button, not its title label
  EXPECT_FALSE(screen.findByText("Shut"));
  EXPECT_TRUE(screen.tapText("Open"));
  EXPECT_EQ(screen.openedURLs(), (std::vector<std::string>{"https://example.com/x"}));

  bool handled = false;
  auto alert = kit::AlertController::alertControllerWithTitle("Title", "Message", kit::AlertStyle::Alert);
  // The handler writes to a local by reference, so the action has to run before the test returns.
  alert->addAction(std::make_shared<kit::AlertAction>("OK", kit::AlertActionStyle::Default,
                                                      [&](kit::AlertAction&) { handled = true; }));
  ASSERT_TRUE(screen.present(alert));
  ASSERT_EQ(screen.presentedAlert(), alert);
  // An unknown title must leave the alert up, because the next tap still needs it.
  EXPECT_FALSE(screen.tapAlertAction("Nope"));
  EXPECT_TRUE(screen.tapAlertAction("OK"));
  EXPECT_TRUE(handled);
  EXPECT_FALSE(screen.presentedAlert());
  EXPECT_NE(screen.dump().find("Button 'openBtn' {10, 10, 100, 40} \"Open\""), std::string::npos) << screen.dump();
}

}  // namespace
