#pragma once
// What a screen test does with the UI: make the window, show a controller
// as the root or present it, pump the main run loop until something holds,
// find views by nib outlet or by visible text, tap them, scroll, read the
// presented alert, the animations and the addresses opened with openURL.
//
// Each ScreenHelper starts from a fresh window (kit::resetApplicationForTesting)
// with every kit class registered.
//
//   tavrin::testing::ScreenHelper screen;
//   screen.showRoot(wall);
//   ASSERT_TRUE(screen.pumpUntil([&] { return screen.findByOutlet("collectionView") != nullptr; }));
//   EXPECT_TRUE(screen.tapOutlet("closeBtn")) << screen.dump();
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace tavrin::testing {

class ScreenHelper {
 public:
  static constexpr std::chrono::milliseconds kDefaultDeadline{5000};

  ScreenHelper();
  ~ScreenHelper();  // drops the window and whatever it shows
  ScreenHelper(const ScreenHelper&) = delete;
  ScreenHelper& operator=(const ScreenHelper&) = delete;

  std::shared_ptr<kit::Window> window() const;

  // The key window's root; pumps until its appearance has finished.
  void showRoot(const std::shared_ptr<kit::ViewController>& controller);
  // Presents on the topmost presented controller (a root is made when
  // there is none); true once the presentation has completed.
  bool present(const std::shared_ptr<kit::ViewController>& controller);
  // Dismisses the topmost presented controller; true once done.
  bool dismissTop();
  std::shared_ptr<kit::ViewController> topController() const;

  // Runs the main run loop until the condition holds (checked first) or
  // the deadline passes; the result is the condition's last value.
  bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDefaultDeadline);
  // Runs what is due now (and the layout pass after it).
  void pump();

  // Searched from the topmost view of the window downwards: the first view
  // whose nib outlet name, or visible text (a label's text, a button's
  // current title, a text field's text), matches. Hidden views count; tap
  // tells whether one could be touched.
  std::shared_ptr<kit::View> findByOutlet(const std::string& outlet) const;
  std::shared_ptr<kit::View> findByText(const std::string& text) const;
  std::vector<std::shared_ptr<kit::View>> findAllByText(const std::string& text) const;
  template <class T>
  std::shared_ptr<T> findByOutletAs(const std::string& outlet) const {
    return std::dynamic_pointer_cast<T>(findByOutlet(outlet));
  }

  // As a finger: kit::tap, then one turn of the run loop.
  bool tap(const std::shared_ptr<kit::View>& view);
  bool tapOutlet(const std::string& outlet);
  bool tapText(const std::string& text);

  // Moves the offset (scroll callbacks follow) and runs the layout pass,
  // so a collection view realises what became visible.
  void scrollTo(const std::shared_ptr<kit::ScrollView>& scrollView, kit::Point offset);
  void scrollToBottom(const std::shared_ptr<kit::ScrollView>& scrollView);

  // The alert on top of the presentation chain, if any.
  std::shared_ptr<kit::AlertController> presentedAlert() const;
  // Taps the action of the presented alert and pumps until it is gone.
  bool tapAlertAction(const std::string& title);

  // What was animated and opened while this helper lived.
  kit::TestRecorder& recorder() { return recorder_; }
  const std::vector<std::string>& openedURLs() const { return recorder_.openedURLs(); }

  // The window's views as text (kit::dumpViewTree).
  std::string dump() const;

 private:
  kit::TestRecorder recorder_;
};

// Loads and instantiates every nib in the bundle's nibs/ folder, with an
// owner made from the nib's "owner" class when it names one. The messages
// of the nibs that failed; none when every nib loads (or there are none).
std::vector<std::string> instantiateEveryNib(const kit::Bundle& bundle);

}  // namespace tavrin::testing
