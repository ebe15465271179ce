#include "examples/host/ScreensDemo.h"

#include <chrono>
#include <iostream>
#include <memory>

#include "examples/host/ScreenText.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/common/FrameworkClasses.h"
#include "TavrinMedia/offerwall/TNOfferUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"

namespace host {

namespace {

using namespace std::chrono_literals;
constexpr auto kDeadline = 30s;

bool waitFor(const std::function<bool()>& done) {
  if (done()) return true;
  return kit::RunLoop::main().runUntil(done, kDeadline);
}

// Lets queued work and the layout pass run.
void settle() {
  kit::RunLoop::main().runFor(0.05s);
  kit::Application::shared().keyWindow()->layoutIfNeeded();
}

// The host app's side of the wall: close dismisses it.
class WallHost : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override {
    std::cout << "  host: the user closed the offer wall\n";
    if (auto root = kit::Application::shared().keyWindow()->rootViewController()) root->dismiss(false, nullptr);
  }
};

void printScreen(const char* title, const std::shared_ptr<kit::ViewController>& screen) {
  auto size = kit::Application::shared().windowSize();
  std::cout << "\n" << title << " (" << size.width << " x " << size.height << ")\n" << screenText(*screen->view());
}

void printRequestsSince(const RequestLog& requests, size_t& seen, const std::string& containing) {
  auto all = requests();
  for (size_t i = seen; i < all.size(); ++i)
    if (all[i].find(containing) != std::string::npos) std::cout << "  service received: " << all[i] << "\n";
  seen = all.size();
}

bool showWall(const RequestLog& requests) {
  auto& app = kit::Application::shared();
  auto root = std::make_shared<kit::ViewController>();
  app.keyWindow()->setRootViewController(root);
  settle();

  auto host = std::make_shared<WallHost>();
  auto wall = tavrin::TNOffersViewController::newOffersWallForPublisherId("1001", "2002", "demo-user", host);
  size_t seen = requests().size();
  bool presented = false;
  root->present(wall, true, [&] { presented = true; });
  auto settled = [&] {
    return presented && !wall->loadingOffers() && !wall->loadingSurveys() && !wall->offersList().empty();
  };
  if (!waitFor(settled)) {
    std::cout << "  the offer wall did not fill\n";
    return false;
  }
  settle();
  printScreen("Offer wall, as the user sees it", wall);
  printRequestsSince(requests, seen, "/offers");
  std::cout << "  " << wall->offersList().size() << " offers in the list, next page at offset " << wall->offset()
            << (wall->moreOffersAvailable() ? ", more pages follow" : ", no more pages") << "\n";

  // Each time the last offer's cell is filled while more pages follow, the
  // wall asks for the next page.
  auto list = wall->collectionView();
  std::cout << "\nThe user scrolls to the end of the list\n";
  for (int page = 0; page < 10; ++page) {
    list->scrollToBottom();
    settle();
    if (!waitFor([&] { return !wall->loadingOffers(); })) return false;
    settle();
    if (!wall->moreOffersAvailable()) break;
  }
  printRequestsSince(requests, seen, "/offers");
  std::cout << "  " << wall->offersList().size() << " offers in the list, "
            << (wall->moreOffersAvailable() ? "more pages follow" : "no more pages") << "\n";
  printScreen("Offer wall, scrolled to the end", wall);

  std::cout << "\nThe user taps the reward of the first offer on screen\n";
  std::shared_ptr<tavrin::TNOfferUICollectionViewCell> first;
  for (const auto& cell : list->visibleCells()) {
    auto offerCell = std::dynamic_pointer_cast<tavrin::TNOfferUICollectionViewCell>(cell);
    if (!offerCell || offerCell->frame().origin.y < list->contentOffset().y) continue;  // cut off at the top
    if (!first || offerCell->frame().origin.y < first->frame().origin.y) first = offerCell;
  }
  size_t opened = app.openedURLs().size();
  if (!first || !kit::tap(first->creditsBtn()) || app.openedURLs().size() == opened) {
    std::cout << "  nothing opened\n";
    return false;
  }
  std::cout << "  tapped " << first->creditsBtn()->currentTitle().value_or("") << " of \""
            << (first->nameLabel() ? first->nameLabel()->text() : "") << "\"\n"
            << "  opened: " << app.openedURLs().back() << "\n";

  std::cout << "\nThe user presses Close\n";
  if (!kit::tap(wall->closeBtn())) return false;
  return waitFor([&] { return root->presentedViewController() == nullptr; });
}

}  // namespace

bool runScreensDemo(const RequestLog& requests) {
  tavrin::registerFrameworkClasses();
  return showWall(requests);
}

}  // namespace host
