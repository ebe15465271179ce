/*
 * Polls the wall on the main run loop until its list is filled, then prints the visible texts and
 * presses Close. standInUser fixes one deadline and posts the first look; a look that finds the
 * wall not ready schedules the next with the same deadline, or ends the process once that has
 * passed.
 */
#include "StandInUser.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <kit/foundation/RunLoop.h>
#include <kit/ui/ActivityIndicator.h>
#include <kit/ui/Button.h>
#include <kit/ui/CollectionView.h>
#include <kit/ui/CollectionViewCell.h>
#include <kit/ui/Control.h>
#include <kit/ui/Label.h>

namespace consumer {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 30s;

// Searches depth first, a view before its children. A view with the right outlet name but another
// type does not end the search: its subviews are still tried.
template <class T>
std::shared_ptr<T> find(const std::shared_ptr<kit::View>& root, const std::string& outlet) {
  if (!root) return nullptr;
  if (root->nibOutletName() == outlet)
    if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
  for (const auto& child : root->subviews())
    if (auto found = find<T>(child, outlet)) return found;
  return nullptr;
}

// The texts a user reads in a view: labels, and button titles in brackets.
void collectTexts(const std::shared_ptr<kit::View>& view, std::vector<std::string>& texts) {
  // Returning here leaves out the whole subtree, since nothing inside a hidden or transparent view
  // can be seen.
  if (!view || view->isHidden() || view->alpha() < 0.01) return;
  if (auto label = std::dynamic_pointer_cast<kit::Label>(view); label && !label->text().empty()) {
    texts.push_back(label->text());
  } else if (auto button = std::dynamic_pointer_cast<kit::Button>(view)) {
    if (auto title = button->currentTitle(); title && !title->empty()) texts.push_back("[" + *title + "]");
    // The title label is a subview of the button, so going further down would list the title
    // twice.
    return;
  }
  for (const auto& child : view->subviews()) collectTexts(child, texts);
}

std::string line(const std::shared_ptr<kit::View>& view) {
  std::vector<std::string> texts;
  collectTexts(view, texts);
  std::string out;
  for (const auto& text : texts) out += (out.empty() ? "" : " | ") + text;
  return out;
}

void look(std::shared_ptr<tavrin::TNOffersViewController> wall, Clock::time_point deadline) {
  auto view = wall->viewIfLoaded();
  auto list = find<kit::CollectionView>(view, "collectionView");
  auto spinner = find<kit::ActivityIndicator>(view, "activityIndicator");
  // Rows alone are not enough: cells must be on screen and the spinner at rest. A missing list
  // counts as not ready, a missing spinner does not hold things up.
  const bool shown = list && list->numberOfItemsInSection(0) > 0 && !list->visibleCells().empty() &&
                     !(spinner && spinner->isAnimating());
  if (!shown) {
    if (Clock::now() > deadline) {
      std::cerr << "stand-in user: the wall showed no offer within " << kPatience.count() << " s\n";
      std::exit(1);
    }
    // The task holds the wall by shared pointer, so it stays alive between two looks.
    kit::RunLoop::main().postAfter(0.1s, [wall, deadline] { look(wall, deadline); });
    return;
  }
  std::cout << "The offer wall shows\n| " << line(find<kit::View>(view, "headerView")) << "\n";
  for (const auto& cell : list->visibleCells()) std::cout << "|   - " << line(cell) << "\n";
  std::cout << "  " << list->numberOfItemsInSection(0) << " rows in the list\n";

  auto close = find<kit::Button>(view, "closeBtn");
  if (!close) {
    std::cerr << "stand-in user: the wall has no Close button\n";
    std::exit(1);
  }
  std::cout << "The user presses Close\n";
  close->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
}

}  // namespace

void standInUser(std::shared_ptr<tavrin::TNOffersViewController> wall) {
  // Patience counts from this call, not from the first look, which waits for the run loop.
  const auto deadline = Clock::now() + kPatience;
  kit::RunLoop::main().post([wall = std::move(wall), deadline] { look(wall, deadline); });
}

}  // namespace consumer
