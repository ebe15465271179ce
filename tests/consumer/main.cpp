// A host app that shows the offer wall.
#include <iostream>
#include <memory>

#include <kit/foundation/RunLoop.h>
#include <kit/ui/Application.h>
#include <kit/ui/ViewController.h>
#include <kit/ui/Window.h>
#include <TavrinMedia/offerwall/TNOffersViewController.h>

#include "StandInUser.h"

// The host's side of the wall. Its one message: the user pressed Close.
class WallHost : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override {
    std::cout << "host: the user closed the offer wall\n";
    auto root = kit::Application::shared().keyWindow()->rootViewController();
    root->dismiss(true, [] { kit::RunLoop::main().stop(); });
  }
};

int main() {
  // The host's own first screen, as the root of the key window.
  auto& app = kit::Application::shared();
  app.keyWindow()->setRootViewController(std::make_shared<kit::ViewController>());

  // The identity: publisher id, ad wall id and the user's sub id 1. The
  // factory hands them to the shared client; the wall holds its delegate weakly.
  auto host = std::make_shared<WallHost>();
  auto wall = tavrin::TNOffersViewController::newOffersWallForPublisherId("1001", "2002", "user-42", host);
  app.keyWindow()->rootViewController()->present(wall, true, nullptr);

  // kit draws nothing and takes no touches: here a stand-in user reads the
  // wall and presses Close. A real host leaves this to its user.
  consumer::standInUser(wall);

  kit::RunLoop::main().run();  // until the close above stops it
  return 0;
}
