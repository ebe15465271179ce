/*
 * Runs a rewarded video outside the offer wall: fetch it, present it, follow it to the end, press
 * Get and let the app go to the background. The factory and the screen answer through callbacks
 * that set local variables or count in VideoHost, and the steps pump the main run loop until those
 * change. printCountdown follows the time label and is also used for the wall's video offers. The
 * window is turned to landscape before the fetch and back once the video has closed.
 */
#include "examples/host/VideoDemo.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "examples/host/ScreenText.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/MoviePlayerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Testing.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoViewController.h"

namespace host {

namespace {

using namespace std::chrono_literals;
// This limits one wait at a time; a video may run longer, as printCountdown starts a new wait
// after every change of the label.
constexpr auto kDeadline = 30s;

// The host app's side of the video: it prints what the screen tells it.
class VideoHost : public tavrin::TNRewardedVideoViewControllerDelegate,
                  public tavrin::TNRewardedVideoViewControllerDelegateOnUserCredited,
                  public tavrin::TNRewardedVideoViewControllerDelegateOnUserNotCredited {
 public:
  void onUserCredited() override { note("onUserCredited"); }
  void onUserNotCredited() override { note("onUserNotCredited"); }
  void onCloseVideoVCPressed() override { note("onCloseVideoVCPressed"); }
  int messages = 0;

 private:
  void note(const char* message) {
    // The count is what the demo waits on after the countdown. Each of the three messages raises
    // it, so a refusal or an early close ends that wait as well as a credit does.
    ++messages;
    std::cout << "  host: " << message << "\n";
  }
};

}  // namespace

bool printCountdown(const tavrin::VideoPlayerScreen& screen, const std::shared_ptr<kit::Label>& label) {
  if (!label) return false;
  std::string shown;
  // The loop ends only when the player is gone and 0 has been printed, in whichever order these
  // happen. A label going 2, 1, 0 prints three lines; if the player is still there at 0, the
  // second half of the wait below holds out for it to go.
  while (screen.streamPlayer() || shown != "0") {
    if (!kit::RunLoop::main().runUntil(
            [&] { return (!label->isHidden() && label->text() != shown) || (!screen.streamPlayer() && shown == "0"); },
            kDeadline))
      return false;
    // The wait may also have ended because the player went away, and then there is no new text to
    // print. A hidden label isn't read.
    if (!label->isHidden() && label->text() != shown) {
      shown = label->text();
      std::cout << "  countdown: " << shown << "\n";
    }
  }
  return true;
}

bool runRewardedVideoDemo(const RequestLog& requests) {
  tavrin::registerFrameworkClasses();
  auto& app = kit::Application::shared();
  const kit::Size phone = app.windowSize();
  // Swapping the sides turns a 320 x 480 window into 480 x 320.
  app.setWindowSize({phone.height, phone.width});  // the video shows in landscape only
  auto root = std::make_shared<kit::ViewController>();
  app.keyWindow()->setRootViewController(root);
  size_t seen = requests().size();

  std::cout << "\nThe host asks for a rewarded video\n";
  auto videoHost = std::make_shared<VideoHost>();
  std::shared_ptr<tavrin::TNRewardedVideoViewController> video;
  std::string failure;
  tavrin::TNRewardedVideoViewController::newRewardedVideoForPublisherId(
      std::string("1001"), std::string("3003"), std::string("demo-user"), videoHost,
      [&](std::shared_ptr<tavrin::TNRewardedVideoViewController> screen) { video = std::move(screen); },
      [&](const std::string& message) { failure = message; });
  // Either callback ends the wait, so a refusal doesn't use up the deadline. Checking `video`
  // afterwards covers both the refusal and the time-out; after a time-out the printed message is
  // empty.
  if (!kit::RunLoop::main().runUntil([&] { return video || !failure.empty(); }, kDeadline) || !video) {
    std::cout << "  failure: " << failure << "\n";
    return false;
  }
  printRequestsSince(requests, seen, "offer.json");

  std::cout << "\nThe host presents it; the video plays to its end\n";
  video->presentFrom(*root, [&](const std::string& message) { failure = message; });
  if (!failure.empty()) {
    std::cout << "  failure: " << failure << "\n";
    return false;
  }
  // The label exists only once the view has loaded, and printCountdown gives up at once without
  // one.
  if (!kit::RunLoop::main().runUntil([&] { return video->isViewLoaded() && video->timeLeft(); }, kDeadline))
    return false;
  if (!printCountdown(*video, video->timeLeft())) return false;
  // The countdown can reach its end before the host hears the outcome, so the media requests are
  // printed only after a message.
  if (!kit::RunLoop::main().runUntil([&] { return videoHost->messages > 0; }, kDeadline)) return false;
  printRequestsSince(requests, seen, "/media/");
  // Work still queued by the credit runs first, so that the card is read in its finished state.
  kit::runPendingTasks();
  std::cout << "\nThe app card (" << app.windowSize().width << " x " << app.windowSize().height << ")\n"
            << screenText(*video->view());

  std::cout << "\nThe user presses Get\n";
  std::optional<std::string> opened;
  app.setURLOpener([&](const std::string& url) { opened = url; });
  const bool tapped = kit::tap(video->getButton());
  app.setURLOpener(nullptr);
  if (!tapped || !opened) return false;
  std::cout << "  opened: " << *opened << "\n";
  std::cout << "\nThe store sends the app to the background\n";
  app.postDidEnterBackground();
  // Going to the background is what closes the video here; no button is pressed for it.
  const bool closed = kit::RunLoop::main().runUntil([&] { return root->presentedViewController() == nullptr; }, kDeadline);
  app.setWindowSize(phone);
  return closed;
}

}  // namespace host
