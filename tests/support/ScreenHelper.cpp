/*
 * Drives the kit's UI from a test on one shared application: its key window is looked up afresh
 * whenever it is needed, so no view or controller is kept here between calls. Actions that change
 * the screen end by running the main run loop, and a search that follows sees the settled view
 * tree. Finding goes through one topmost-first walk of the window, which the outlet and text
 * lookups filter differently. Construction and destruction both reset the application, so two
 * helpers alive at once would disturb each other.
 */
#include "tests/support/ScreenHelper.h"

#include <algorithm>
#include <filesystem>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewDump.h"

namespace tavrin::testing {

namespace {

// None means the view is of a kind that carries no text, so it matches no search, not even one for
// an empty string.
std::optional<std::string> visibleText(const kit::View& view) {
  if (auto* label = dynamic_cast<const kit::Label*>(&view)) return label->text();
  if (auto* button = dynamic_cast<const kit::Button*>(&view)) return button->currentTitle();
  if (auto* field = dynamic_cast<const kit::TextField*>(&view)) return field->text();
  return std::nullopt;
}

// Topmost first: later subviews lie above earlier ones, and a view above
// its subviews' siblings' subviews.
void collect(const std::shared_ptr<kit::View>& view, const std::function<bool(const kit::View&)>& match,
             std::vector<std::shared_ptr<kit::View>>& out) {
  // Children are visited before their parent, last child first. With A (holding a1) and then B
  // under the root, the order is B, a1, A, root.
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collect(*it, match, out);
  if (match(*view)) out.push_back(view);
}

// A button's title label carries the button's text; the button is what a
// test means.
std::vector<std::shared_ptr<kit::View>> findAll(const std::shared_ptr<kit::View>& root,
                                                const std::function<bool(const kit::View&)>& match) {
  std::vector<std::shared_ptr<kit::View>> found;
  if (!root) return found;
  collect(root, match, found);
  std::vector<std::shared_ptr<kit::View>> out;
  for (auto& view : found) {
    auto super = view->superview();
    // Only a label directly inside a button is dropped; one nested deeper stays in the result. The
    // filter applies to outlet searches too.
    if (super && dynamic_cast<kit::Button*>(super.get()) && dynamic_cast<kit::Label*>(view.get())) continue;
    out.push_back(view);
  }
  return out;
}

}  // namespace

ScreenHelper::ScreenHelper() {
  kit::registerUIClasses();
  kit::resetApplicationForTesting();
}

ScreenHelper::~ScreenHelper() {
  // The recorder is a member and is destroyed after this body, so it is still alive while the
  // reset and the leftover tasks run.
  kit::resetApplicationForTesting();
  // Tasks the old screens left behind run now, while the test still owns them.
  kit::RunLoop::main().runFor(kit::Duration(0));
}

std::shared_ptr<kit::Window> ScreenHelper::window() const { return kit::Application::shared().keyWindow(); }

void ScreenHelper::showRoot(const std::shared_ptr<kit::ViewController>& controller) {
  window()->setRootViewController(controller);
  // A null controller just clears the root; there is no appearance to run.
  if (!controller) return;
  // The pump between begin and end lets due tasks and layout run while the controller is still
  // appearing, and the second pump runs what the end of the transition queued.
  controller->beginAppearanceTransition(true, false);
  pump();
  controller->endAppearanceTransition();
  pump();
}

bool ScreenHelper::present(const std::shared_ptr<kit::ViewController>& controller) {
  if (!controller) return false;
  auto top = topController();
  if (!top) {
    showRoot(std::make_shared<kit::ViewController>());
    top = topController();
  }
  // The completion may come at once or from a later turn of the loop; the flag covers both, since
  // pumpUntil tests it before running anything.
  bool done = false;
  top->present(controller, false, [&done] { done = true; });
  return pumpUntil([&] { return done; });
}

bool ScreenHelper::dismissTop() {
  auto top = topController();
  // A root was presented by nobody, so it is refused here and not dismissed.
  if (!top || !top->presentingViewController()) return false;
  bool done = false;
  top->dismiss(false, [&done] { done = true; });
  return pumpUntil([&] { return done; });
}

std::shared_ptr<kit::ViewController> ScreenHelper::topController() const {
  return kit::Application::shared().topmostPresentedViewController();
}

bool ScreenHelper::pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  // When the condition already holds, no queued task runs, so the state the test sees is left as
  // it was.
  if (condition()) return true;
  return kit::RunLoop::main().runUntil(condition, kit::Duration(deadline));
}

void ScreenHelper::pump() {
  // Tasks go before layout so that the layout pass takes in the changes they made. It needs a key
  // window.
  kit::RunLoop::main().runFor(kit::Duration(0));
  window()->layoutIfNeeded();
}

std::shared_ptr<kit::View> ScreenHelper::findByOutlet(const std::string& outlet) const {
  auto all = findAll(window(), [&](const kit::View& view) { return view.nibOutletName() == outlet; });
  return all.empty() ? nullptr : all.front();
}

std::shared_ptr<kit::View> ScreenHelper::findByText(const std::string& text) const {
  auto all = findAllByText(text);
  return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<kit::View>> ScreenHelper::findAllByText(const std::string& text) const {
  return findAll(window(), [&](const kit::View& view) {
    auto shown = visibleText(view);
    return shown && *shown == text;
  });
}

bool ScreenHelper::tap(const std::shared_ptr<kit::View>& view) {
  // The result is taken before the pump: it tells whether the touch landed, not what the handlers
  // then did.
  bool reached = kit::tap(view);
  pump();
  return reached;
}

bool ScreenHelper::tapOutlet(const std::string& outlet) { return tap(findByOutlet(outlet)); }

bool ScreenHelper::tapText(const std::string& text) { return tap(findByText(text)); }

void ScreenHelper::scrollTo(const std::shared_ptr<kit::ScrollView>& scrollView, kit::Point offset) {
  if (!scrollView) return;
  scrollView->setContentOffset(offset);
  pump();
}

void ScreenHelper::scrollToBottom(const std::shared_ptr<kit::ScrollView>& scrollView) {
  if (!scrollView) return;
  // The content size is known once the layout has run.
  pump();
  scrollView->scrollToBottom();
  pump();
}

std::shared_ptr<kit::AlertController> ScreenHelper::presentedAlert() const {
  std::shared_ptr<kit::AlertController> alert;
  // The walk goes on to the end of the chain and the last alert wins: for root, alert A, alert B
  // it is B. An alert beneath an ordinary presented controller is still found.
  for (auto at = window()->rootViewController(); at; at = at->presentedViewController())
    if (auto found = std::dynamic_pointer_cast<kit::AlertController>(at)) alert = found;
  return alert;
}

bool ScreenHelper::tapAlertAction(const std::string& title) {
  auto alert = presentedAlert();
  if (!alert || !alert->tapAction(title)) return false;
  std::weak_ptr<kit::AlertController> weak = alert;
  // Without this reset the local pointer would keep the alert alive, and the wait below could
  // never end by its being freed.
  alert.reset();
  return pumpUntil([&] {
    auto still = weak.lock();
    return !still || !still->presentingViewController();
  });
}

std::string ScreenHelper::dump() const { return kit::dumpViewTree(*window()); }

std::vector<std::string> instantiateEveryNib(const kit::Bundle& bundle) {
  namespace fs = std::filesystem;
  kit::registerUIClasses();
  std::vector<std::string> failures;
  fs::path dir = fs::path(bundle.resourcePath()) / "nibs";
  std::error_code ec;
  // A bundle without the folder has nothing to check and counts as success.
  if (!fs::is_directory(dir, ec)) return failures;
  std::vector<std::string> names;
  for (const auto& file : fs::directory_iterator(dir, ec))
    if (file.path().extension() == ".json") names.push_back(file.path().stem().string());
  // Directory order is unspecified; sorting keeps the failure list the same from run to run.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    // The try sits inside the loop so that one broken nib doesn't hide the rest. Exceptions other
    // than NibError still leave the function.
    try {
      auto nib = kit::Nib::nibWithNibName(name, bundle);
      std::shared_ptr<kit::Object> owner;
      if (auto ownerClass = nib->ownerClass()) {
        owner = kit::ClassRegistry::shared().make(*ownerClass);
        // The nib is skipped after this message, so it is reported once. A nib that names no owner
        // class goes on with a null owner.
        if (!owner) {
          failures.push_back("nib \"" + name + "\": cannot make an owner of class " + *ownerClass);
          continue;
        }
      }
      nib->instantiateWithOwner(owner);
    } catch (const kit::NibError& error) {
      failures.push_back(error.what());
    }
  }
  return failures;
}

}  // namespace tavrin::testing
