#pragma once
// The demo's screens part: the offer wall presented on a headless phone
// screen and used as a user would (scroll, tap), printing what shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"

namespace host {

// The requests the service received since the demo started, as
// "METHOD path?query" lines; empty when the service runs elsewhere.
using RequestLog = std::function<std::vector<std::string>()>;

bool runScreensDemo(const RequestLog& requests);

// --- what the demo parts that show the offer wall share ---------------------

// The host app's side of the wall: Close dismisses it.
class WallHost : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override;
};

// A view of the screen by the outlet name its nib gives it, as a host
// reaches into a screen it did not write.
template <class T = kit::View>
std::shared_ptr<T> outlet(const std::shared_ptr<kit::View>& root, const std::string& name) {
  if (!root) return nullptr;
  if (root->nibOutletName() == name) return std::dynamic_pointer_cast<T>(root);
  for (const auto& child : root->subviews())
    if (auto found = outlet<T>(child, name)) return found;
  return nullptr;
}

template <class T>
std::shared_ptr<T> outlet(const std::shared_ptr<kit::ViewController>& screen, const std::string& name) {
  return outlet<T>(screen->view(), name);
}

// The wall's child of the class (a panel, the questionnaire), if any.
template <class T>
std::shared_ptr<T> childPanel(const std::shared_ptr<tavrin::TNOffersViewController>& wall) {
  for (const auto& child : wall->childViewControllers())
    if (auto panel = std::dynamic_pointer_cast<T>(child)) return panel;
  return nullptr;
}

// The wall waits for a reply while its indicator spins.
bool wallIsBusy(const std::shared_ptr<tavrin::TNOffersViewController>& wall);
long wallRows(const std::shared_ptr<tavrin::TNOffersViewController>& wall);
// The screen's visible texts under the title and the window's size.
void printScreen(const char* title, const std::shared_ptr<kit::ViewController>& screen);
// The requests since `seen` that contain the text (or one of the texts), then `seen` moved on.
void printRequestsSince(const RequestLog& requests, size_t& seen, const std::string& containing);
void printRequestsSince(const RequestLog& requests, size_t& seen, const std::vector<std::string>& containing);

}  // namespace host
