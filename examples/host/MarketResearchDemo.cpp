#include "examples/host/MarketResearchDemo.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "examples/host/ScreenText.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"
#include "TavrinMedia/marketresearch/TNCountryViewController.h"
#include "TavrinMedia/marketresearch/TNDateOfBirthViewController.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNMailingAddressViewController.h"
#include "TavrinMedia/marketresearch/TNMarketResearchViewController.h"
#include "TavrinMedia/marketresearch/TNNameViewController.h"
#include "TavrinMedia/marketresearch/TNProcessProfileViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/marketresearch/TNSurveyListViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "TavrinMedia/offerwall/TNSeperateCellCollectionViewCell.h"

namespace host {

namespace {

using namespace std::chrono_literals;
using tavrin::TNMarketResearchViewController;
constexpr auto kDeadline = 30s;

// Users the stand-in knows no profile for, so that creating one succeeds:
// one for the flow on its own, one for the flow inside the offer wall.
constexpr const char* kUser = "noprofile-demo-user";
constexpr const char* kWallUser = "noprofile-wall-user";

bool waitFor(const std::function<bool()>& done) {
  if (done()) return true;
  return kit::RunLoop::main().runUntil(done, kDeadline);
}

// Lets the screens' fade (a quarter second) end and the layout pass run.
void letFade() {
  kit::RunLoop::main().runFor(0.3s);
  kit::Application::shared().keyWindow()->layoutIfNeeded();
}

// The host app's side of the flow: Close dismisses it.
class FlowHost : public tavrin::TNMarketResearchVCDelegate {
 public:
  void onCloseMarketResearchVCPressed() override {
    std::cout << "  host: the user closed market research\n";
    if (auto root = kit::Application::shared().keyWindow()->rootViewController()) root->dismiss(false, nullptr);
  }
};

void printHeadings(const TNMarketResearchViewController& flow) {
  auto shown = flow.visibleChildVC();
  std::cout << "  [" << (shown ? std::to_string(shown->index()) : "-") << "] " << flow.mainHeading()->text();
  if (!flow.subHeading()->text().empty()) std::cout << " | " << flow.subHeading()->text();
  std::cout << "   (" << (shown ? shown->className() : "no screen") << ")\n";
}

// A finger on the view, then the layout pass; false, with the reason, when
// it takes no tap.
bool press(const std::shared_ptr<kit::View>& view, const std::string& what) {
  if (view && kit::tap(view)) {
    kit::Application::shared().keyWindow()->layoutIfNeeded();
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

// The date button, the wheels, Done: the picker panel fades in and out.
bool pickDate(const std::shared_ptr<kit::Button>& dateBtn, const std::shared_ptr<kit::View>& panel,
              const std::shared_ptr<kit::DatePicker>& picker, const kit::DateFields& date) {
  if (!press(dateBtn, "the date button")) return false;
  kit::RunLoop::main().runFor(0.25s);
  kit::pickDate(picker, kit::dateFrom(date).value());
  if (!press(findButton(panel, "Done"), "Done")) return false;
  kit::RunLoop::main().runFor(0.25s);
  return true;
}

// Taps the answers (scrolled into view), and on the children question the
// child's date; Next waits at the end of the list.
bool choose(const std::shared_ptr<tavrin::TNAnswersViewController>& screen, const std::vector<long>& rows) {
  auto list = screen->collectionView();
  std::string chosen;
  for (long row : rows) {
    const auto path = kit::IndexPath::forItem(row, 0);
    list->scrollToItemAtIndexPath(path, kit::CollectionViewScrollPosition::None, false);
    kit::Application::shared().keyWindow()->layoutIfNeeded();
    if (!press(list->cellForItemAtIndexPath(path), "answer " + std::to_string(row))) return false;
    chosen += (chosen.empty() ? "" : ", ") + screen->datasource()[size_t(row)];
  }
  std::cout << "  the user chooses " << chosen << "\n";
  list->scrollToBottom();
  kit::Application::shared().keyWindow()->layoutIfNeeded();
  if (screen->dateRowIndex() >= 0 && rows.back() != screen->dateRowIndex()) {
    if (!pickDate(screen->dateBtn(), screen->datePickerView(), screen->uiDatePicker(), {2016, 9, 3, 12, 0, 0}))
      return false;
    std::cout << "  and the child's date of birth " << screen->dateBtn()->currentTitle().value_or("") << "\n";
  }
  return true;
}

// What the user does on each question screen before pressing its Next.
bool answer(const std::shared_ptr<tavrin::TNProfileBaseViewController>& shown) {
  if (auto choices = std::dynamic_pointer_cast<tavrin::TNAnswersViewController>(shown)) {
    if (shown->index() == std::size_t(tavrin::kPetsViewIndex)) return choose(choices, {0, 1});
    if (shown->index() == std::size_t(tavrin::kDevicesViewIndex)) return choose(choices, {0, 1, 2});
    return choose(choices, {1});
  }
  if (auto dob = std::dynamic_pointer_cast<tavrin::TNDateOfBirthViewController>(shown)) {
    if (!pickDate(dob->dateBtn(), dob->datePickerView(), dob->uiDatePicker(), {1988, 4, 12, 12, 0, 0}))
      return false;
    std::cout << "  the user picks " << dob->dateBtn()->currentTitle().value_or("") << "\n";
  } else if (auto address = std::dynamic_pointer_cast<tavrin::TNMailingAddressViewController>(shown)) {
    if (!type(address->address1(), " 12 Harbour Street ") || !type(address->city(), "Portland") ||
        !type(address->state(), "ME") || !type(address->zip(), "04101"))
      return false;
    std::cout << "  the user types \" 12 Harbour Street \", Portland, ME, 04101\n";
  } else if (auto country = std::dynamic_pointer_cast<tavrin::TNCountryViewController>(shown)) {
    if (!press(country->inputField(), "the country field") || !type(country->inputField(), "united s")) return false;
    kit::Application::shared().keyWindow()->layoutIfNeeded();
    std::cout << "  the user types \"united s\"; the list shows";
    const auto rows = country->tableView()->visibleCells();
    for (const auto& row : rows) std::cout << " | " << row->textLabel()->text();
    std::cout << "\n";
    if (rows.empty() || !press(rows.front(), "the first country")) return false;
    std::cout << "  the user picks " << country->inputField()->text() << "\n";
  } else if (auto name = std::dynamic_pointer_cast<tavrin::TNNameViewController>(shown)) {
    if (!type(name->firstname(), "Ann") || !type(name->lastname(), "Lee\t")) return false;
    std::cout << "  the user types Ann, Lee\n";
  }
  kit::Application::shared().keyWindow()->endEditing(true);
  return true;
}

// Next on the screen shown; false, with the reason, when it takes no tap.
bool pressNext(const TNMarketResearchViewController& flow) {
  auto shown = flow.visibleChildVC();
  auto next = shown ? shown->nextBtn() : nullptr;
  if (!next || !kit::tap(next)) {
    std::cout << "  Next of screen " << (shown ? std::to_string(shown->index()) : "-") << " could not be pressed\n";
    return false;
  }
  letFade();
  return true;
}

// From the screen shown through the e-mail question: each question answered
// and its Next pressed, then the submission's outcome and the body that the
// service received; true once the verification screen shows.
bool answerAndSubmit(const TNMarketResearchViewController& flow, const RequestLog& requests,
                     const std::string& address) {
  const auto first = flow.visibleChildVC() ? flow.visibleChildVC()->index() : 0;
  for (std::size_t index = first; index <= 18; ++index) {
    auto shown = flow.visibleChildVC();
    if (!shown || shown->index() != index) {
      std::cout << "  expected screen " << index << "\n";
      return false;
    }
    printHeadings(flow);
    if (index == 18) break;
    if (!answer(shown) || !pressNext(flow)) return false;
  }

  auto email = std::dynamic_pointer_cast<tavrin::TNEnterEmailViewController>(flow.visibleChildVC());
  if (!email || !kit::typeText(email->email(), address)) return false;
  std::cout << "  the user types " << email->email()->text() << " and presses Next\n";
  const size_t seen = requests().size();
  // The submission screen sends the profile as it appears.
  if (!kit::tap(email->nextBtn())) return false;
  printHeadings(flow);
  auto process = std::dynamic_pointer_cast<tavrin::TNProcessProfileViewController>(flow.visibleChildVC());
  const bool created = waitFor([&] {
    return (flow.visibleChildVC() && flow.visibleChildVC()->index() == 20) ||
           (process && !process->retryBtn()->isHidden());
  });
  letFade();
  if (!created || flow.visibleChildVC()->index() != 20) {
    std::cout << "  submission: " << (process ? process->failureText()->text() : "no answer") << "\n";
    return false;
  }
  std::cout << "  submission: the profile was created\n";
  // The body as one line: "METHOD path\n    body: {…}" from the request log.
  auto all = requests();
  for (size_t i = seen; i < all.size(); ++i) {
    if (all[i].find("/user-profile/") == std::string::npos) continue;
    const auto cut = all[i].find("\n    body: ");
    std::cout << "  service received: " << all[i].substr(0, cut) << "\n";
    if (cut == std::string::npos) continue;
    const auto body = nlohmann::json::parse(all[i].substr(cut + 11), nullptr, false);
    std::cout << "    body: " << (body.is_discarded() ? all[i].substr(cut + 11) : body.dump()) << "\n";
  }
  return true;
}

// A plain root controller for the window, as a host app's own screen.
std::shared_ptr<kit::ViewController> newRoot() {
  auto root = std::make_shared<kit::ViewController>();
  kit::Application::shared().keyWindow()->setRootViewController(root);
  letFade();
  return root;
}

bool walkFlow(const RequestLog& requests) {
  auto& app = kit::Application::shared();
  auto root = newRoot();

  std::cout << "\nMarket research, stand-alone (publisher 1001, profile 3003, user " << kUser << ")\n";
  auto host = std::make_shared<FlowHost>();
  auto flow = TNMarketResearchViewController::newMarketResearchForPublisherId("1001", "3003", kUser, host);
  // What the survey list sets before it asks for surveys: the profile's
  // requests then name the profile id.
  tavrin::TavrinRestAPI::sharedInstance().setProductId(std::string(tavrin::kMrProductId));
  bool presented = false;
  root->present(flow, true, [&] { presented = true; });
  if (!waitFor([&] { return presented; })) return false;
  printHeadings(*flow);

  // The service knows no profile for the user: the survey list's request
  // ends in not found and the list asks for the questionnaire, which starts
  // where the (empty) profile resumes.
  if (!waitFor([&] { return flow->visibleChildVC() && flow->visibleChildVC()->index() == 0; })) {
    std::cout << "  the survey list did not hand over\n";
    return false;
  }
  std::cout << "The survey list found no profile and hands over (showQuestions)\n";
  letFade();
  if (!answerAndSubmit(*flow, requests, "ann.lee@example.com")) return false;
  printHeadings(*flow);

  auto verify = std::dynamic_pointer_cast<tavrin::TNVerifyEmailViewController>(flow->visibleChildVC());
  if (!verify) return false;
  std::cout << "  the note shows the address as " << verify->starredEmail() << "\n";
  std::cout << "The user presses Resend Email\n";
  if (!kit::tap(verify->btnResendEmail())) return false;
  const auto alert = [&] {
    return std::dynamic_pointer_cast<kit::AlertController>(root->presentedViewController()
                                                               ? root->presentedViewController()->presentedViewController()
                                                               : nullptr);
  };
  if (!waitFor([&] { return alert() != nullptr; })) return false;
  std::cout << "  alert: " << alert()->title().value_or("") << ": " << alert()->message().value_or("") << "\n";
  bool dismissed = false;
  alert()->dismiss(false, [&] { dismissed = true; });
  if (!waitFor([&] { return dismissed; })) return false;

  std::cout << "The user presses Continue on the verification screen\n";
  if (!pressNext(*flow)) return false;
  printHeadings(*flow);
  // The list asks again: now the user has a profile and surveys.
  auto list = std::dynamic_pointer_cast<tavrin::TNSurveyListViewController>(flow->visibleChildVC());
  if (!list || !waitFor([&] { return !list->activityIndicator()->isAnimating(); })) return false;
  letFade();
  const auto rows = list->collectionView()->visibleCells();
  for (const auto& cell : rows)
    if (auto survey = std::dynamic_pointer_cast<tavrin::TNSurveyCollectionViewCell>(cell))
      std::cout << "  survey: " << survey->nameLabel()->text() << ", " << survey->minutesLabel()->text() << ", "
                << survey->creditsBtn()->titleForState(kit::ControlState::Normal).value_or("") << "\n";
  auto first = rows.empty() ? nullptr : std::dynamic_pointer_cast<tavrin::TNSurveyCollectionViewCell>(rows.front());
  if (!first) {
    std::cout << "  no surveys listed\n";
    return false;
  }
  std::cout << "The user presses the first survey's credits\n";
  std::optional<std::string> opened;
  app.setURLOpener([&](const std::string& url) { opened = url; });
  const bool tapped = kit::tap(first->creditsBtn());
  app.setURLOpener(nullptr);
  if (!tapped || !opened) return false;
  std::cout << "  opened: " << *opened << "\n";
  std::cout << "The user presses Close\n";
  auto close = findButton(flow->view(), "Close");
  if (!close || !kit::tap(close)) return false;
  return waitFor([&] { return root->presentedViewController() == nullptr; });
}

// Another new user, on the offer wall of a publisher with profile surveys
// on: the wall shows the survey-profile card, whose button opens the
// questionnaire inside the wall; at its end the wall lists the surveys.
bool walkFromTheWall(const RequestLog& requests) {
  auto root = newRoot();

  std::cout << "\nMarket research inside the offer wall (publisher 1001, ad wall 2002, user " << kWallUser << ")\n";
  auto host = std::make_shared<WallHost>();
  auto wall = tavrin::TNOffersViewController::newOffersWallForPublisherId("1001", "2002", kWallUser, host);
  size_t seen = requests().size();
  bool presented = false;
  root->present(wall, true, [&] { presented = true; });
  if (!waitFor([&] { return presented && !wallIsBusy(wall) && wallRows(wall) > 0; })) {
    std::cout << "  the offer wall did not fill\n";
    return false;
  }
  letFade();
  printRequestsSince(requests, seen, "/surveys.json");
  std::cout << "  the service knows no survey profile for the user: the wall shows its card\n";
  printScreen("Offer wall, the survey-profile card on top", wall);

  std::shared_ptr<tavrin::TNSeperateCellCollectionViewCell> card;
  for (const auto& cell : outlet<kit::CollectionView>(wall, "collectionView")->visibleCells())
    if (auto found = std::dynamic_pointer_cast<tavrin::TNSeperateCellCollectionViewCell>(cell)) card = found;
  if (!card) {
    std::cout << "  no survey-profile card\n";
    return false;
  }
  std::cout << "\nThe user presses " << card->creditsBtn()->currentTitle().value_or("") << " on the card\n";
  if (!press(card->creditsBtn(), "the card's button")) return false;
  letFade();
  auto flow = childPanel<TNMarketResearchViewController>(wall);
  if (!flow) return false;
  printScreen("The questionnaire over the whole wall", flow);
  if (!answerAndSubmit(*flow, requests, "ann.wall@example.com")) return false;
  printHeadings(*flow);
  if (auto verify = std::dynamic_pointer_cast<tavrin::TNVerifyEmailViewController>(flow->visibleChildVC()))
    std::cout << "  the note shows the address as " << verify->starredEmail() << "\n";

  std::cout << "The user presses Continue on the verification screen\n";
  seen = requests().size();
  if (!pressNext(*flow)) return false;
  // The flow has left the wall and the wall reloads its surveys and offers.
  if (!waitFor([&] { return wall->childViewControllers().empty() && !wallIsBusy(wall) && wallRows(wall) > 0; })) {
    std::cout << "  the wall did not reload\n";
    return false;
  }
  letFade();
  printRequestsSince(requests, seen, "/surveys.json");
  printScreen("Offer wall, the user's surveys in place of the card", wall);

  std::cout << "\nThe user presses Close\n";
  if (!press(outlet(wall->view(), "closeBtn"), "Close")) return false;
  return waitFor([&] { return root->presentedViewController() == nullptr; });
}

}  // namespace

bool runMarketResearchDemo(const RequestLog& requests) {
  tavrin::registerFrameworkClasses();
  return walkFlow(requests) && walkFromTheWall(requests);
}

}  // namespace host
