#include "examples/host/MarketResearchDemo.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "examples/host/ScreenText.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/common/FrameworkClasses.h"
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"
#include "TavrinMedia/marketresearch/TNCountryViewController.h"
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNNameViewController.h"

namespace host {

namespace {

using namespace std::chrono_literals;
using tavrin::TNMarketResearchViewController;

constexpr auto kScreenDeadline = 30s;

// The host app's side of the flow: close dismisses it.
class FlowHost : public tavrin::TNMarketResearchVCDelegate {
 public:
  void onCloseMarketResearchVCPressed() override {
    std::cout << "  host: the user closed market research\n";
    if (auto root = kit::Application::shared().keyWindow()->rootViewController()) root->dismiss(false, nullptr);
  }
};

// Runs the main loop a little, then the layout pass, so fades and replies land.
void letRun() {
  kit::RunLoop::main().runFor(0.05s);
  kit::Application::shared().keyWindow()->layoutIfNeeded();
}

bool untilShown(const std::shared_ptr<TNMarketResearchViewController>& flow, long index) {
  const bool shown = kit::RunLoop::main().runUntil(
      [&] { return flow->visibleChildVC() && long(flow->visibleChildVC()->index()) == index; }, kScreenDeadline);
  kit::RunLoop::main().runFor(0.3s);  // the fade
  letRun();
  if (!shown) std::cout << "  screen " << index << " did not show\n";
  return shown;
}

bool press(const std::shared_ptr<kit::View>& view, const std::string& what) {
  if (view && kit::tap(view)) {
    letRun();
    return true;
  }
  std::cout << "  " << what << " could not be tapped\n";
  return false;
}

bool type(const std::shared_ptr<kit::TextField>& field, const std::string& text) {
  if (field && kit::typeText(field, text)) return true;
  std::cout << "  \"" << text << "\" could not be typed\n";
  return false;
}

// Taps the answers of a choice screen (scrolling to them), then Next at
// the end of the list.
bool choose(const std::shared_ptr<tavrin::TNAnswersViewController>& screen, const std::vector<long>& rows) {
  auto list = screen->collectionView();
  std::string chosen;
  for (long row : rows) {
    list->scrollToItemAtIndexPath(kit::IndexPath::forItem(row, 0), kit::CollectionViewScrollPosition::None, false);
    letRun();
    if (!press(list->cellForItemAtIndexPath(kit::IndexPath::forItem(row, 0)), "answer " + std::to_string(row)))
      return false;
    chosen += (chosen.empty() ? "" : ", ") + screen->datasource()[size_t(row)];
  }
  std::cout << "  chooses: " << chosen << "\n";
  if (screen->dateRowIndex() >= 0 && rows.back() != screen->dateRowIndex()) {
    list->scrollToBottom();
    letRun();
    if (!press(screen->dateBtn(), "the child's date")) return false;
    kit::RunLoop::main().runFor(0.25s);
    kit::pickDate(screen->uiDatePicker(), kit::dateFrom({2016, 9, 1, 12, 0, 0}));
    if (!press(findButton(screen->datePickerView(), "Done"), "Done")) return false;
    kit::RunLoop::main().runFor(0.25s);
    std::cout << "  child's date of birth: " << screen->dateBtn()->currentTitle().value_or("") << "\n";
  }
  list->scrollToBottom();
  letRun();
  return press(screen->nextBtn(), "Next");
}

bool answer(const std::shared_ptr<TNMarketResearchViewController>& flow, long index) {
  auto child = flow->visibleChildVC();
  std::cout << "\n" << (flow->subHeading() ? flow->subHeading()->text() : "") << ": "
            << child->questionText().value_or("") << "\n";
  if (auto choices = std::dynamic_pointer_cast<tavrin::TNAnswersViewController>(child)) {
    if (index == tavrin::kPetsViewIndex) return choose(choices, {0, 1});
    if (index == tavrin::kDevicesViewIndex) return choose(choices, {0, 1, 2});
    return choose(choices, {0});
  }
  if (auto dob = std::dynamic_pointer_cast<tavrin::TNDateOfBirthViewController>(child)) {
    if (!press(dob->dateBtn(), "the date")) return false;
    kit::RunLoop::main().runFor(0.25s);
    kit::pickDate(dob->uiDatePicker(), kit::dateFrom({1988, 5, 17, 12, 0, 0}));
    if (!press(findButton(dob->datePickerView(), "Done"), "Done")) return false;
    kit::RunLoop::main().runFor(0.25s);
    std::cout << "  picks: " << dob->dateBtn()->currentTitle().value_or("") << "\n";
  } else if (auto address = std::dynamic_pointer_cast<tavrin::TNMailingAddressViewController>(child)) {
    if (!type(address->address1(), " 742 Evergreen Terrace ") || !type(address->city(), "Springfield") ||
        !type(address->state(), "OR") || !type(address->zip(), "97403"))
      return false;
    std::cout << "  types: 742 Evergreen Terrace, Springfield, OR 97403\n";
  } else if (auto country = std::dynamic_pointer_cast<tavrin::TNCountryViewController>(child)) {
    if (!press(country->inputField(), "the country field") || !type(country->inputField(), "ger")) return false;
    letRun();
    std::cout << "  types \"ger\", the list shows:";
    for (const auto& cell : country->tableView()->visibleCells()) std::cout << " " << cell->textLabel()->text();
    std::cout << "\n";
    if (country->tableView()->visibleCells().empty() ||
        !press(country->tableView()->visibleCells().front(), "the first country"))
      return false;
    std::cout << "  picks: " << country->inputField()->text() << "\n";
  } else if (auto name = std::dynamic_pointer_cast<tavrin::TNNameViewController>(child)) {
    if (!type(name->firstname(), "Lisa") || !type(name->lastname(), "Simpson")) return false;
    std::cout << "  types: Lisa Simpson\n";
  } else if (auto email = std::dynamic_pointer_cast<tavrin::TNEnterEmailViewController>(child)) {
    if (!type(email->email(), "lisa@example.com")) return false;
    std::cout << "  types: lisa@example.com\n";
  }
  kit::Application::shared().keyWindow()->endEditing(true);
  letRun();
  return press(child->nextBtn(), "Next");
}

}  // namespace

bool runMarketResearchDemo(const RequestLog& requests) {
  tavrin::registerFrameworkClasses();
  auto& app = kit::Application::shared();
  auto root = std::make_shared<kit::ViewController>();
  app.keyWindow()->setRootViewController(root);
  letRun();

  std::cout << "\nMarket research: the host presents the stand-alone flow for a user without a survey profile\n";
  auto host = std::make_shared<FlowHost>();
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId("1001", "3003", "noprofile-demo", host);
  const size_t seen = requests().size();
  root->present(flow, true, nullptr);
  // The survey list finds no profile and hands over to the questionnaire.
  for (long index = 0; index <= 18; ++index) {
    if (!untilShown(flow, index)) return false;
    if (index < 2) {
      std::cout << "\n" << (flow->mainHeading() ? flow->mainHeading()->text() : "") << ": the user presses Next\n";
      if (!press(flow->visibleChildVC()->nextBtn(), "Next")) return false;
      continue;
    }
    if (!answer(flow, index)) return false;
  }
  if (!untilShown(flow, tavrin::kSuccessViewIndex)) return false;
  std::cout << "\n" << (flow->mainHeading() ? flow->mainHeading()->text() : "") << "\n";

  const auto all = requests();
  for (size_t i = seen; i < all.size(); ++i) {
    if (all[i].rfind("POST ", 0) != 0 || all[i].find("/user-profile/") == std::string::npos) continue;
    const auto split = all[i].find("\n    body: ");
    std::cout << "  service received: " << all[i].substr(0, split) << "\n";
    if (split == std::string::npos) continue;
    const auto body = nlohmann::json::parse(all[i].substr(split + 11), nullptr, false);
    std::cout << (body.is_discarded() ? all[i].substr(split + 11) : body.dump(2)) << "\n";
  }

  std::cout << "\nThe user presses Close\n";
  if (!press(findButton(flow->view(), "Close"), "Close")) return false;
  return kit::RunLoop::main().runUntil([&] { return root->presentedViewController() == nullptr; }, kScreenDeadline);
}

}  // namespace host
