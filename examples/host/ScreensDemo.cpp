/*
 * Plays one user's visit to the offer wall on a headless screen, from opening it to pressing
 * Close. showWall presents the wall and leads through the video offer, paging, the first reward,
 * the filters and the support panel; each part returns false as soon as something fails, which
 * ends the visit. Taps and replies take effect only while the main run loop is pumped, so the
 * steps alternate between a tap, a wait (waitFor, settle or letSlide) and printing. The `seen`
 * index is shared by all steps and marks how much of the request log has been dealt with. Every
 * part leaves the wall open for the next one.
 */
#include "examples/host/ScreensDemo.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "examples/host/ScreenText.h"
#include "examples/host/VideoDemo.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Application.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Window.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/TNFiltersViewController.h"
#include "TavrinMedia/offerwall/support/TNFAQViewController.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"
#include "TavrinMedia/offerwall/support/TNEnterCommentView.h"
#include "TavrinMedia/offerwall/support/TNEnterInformationView.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"
#include "TavrinMedia/offerwall/support/TNIncompleteTransactionCollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNSupportSendButtonView.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "TavrinMedia/offerwall/TNOfferUICollectionViewCell.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoCollectionViewCell.h"
#include "TavrinMedia/rewardedvideo/TNRewardedVideoOfferViewController.h"

namespace host {

namespace {

using namespace std::chrono_literals;
// The limit applies to each wait separately, not to the whole visit.
constexpr auto kDeadline = 30s;

bool waitFor(const std::function<bool()>& done) {
  // A condition that already holds returns at once, without turning the run loop.
  if (done()) return true;
  return kit::RunLoop::main().runUntil(done, kDeadline);
}

// Lets queued work and the layout pass run.
void settle() {
  // The order matters: queued work may change views, and the layout pass then gives them the
  // frames that printing sorts by. A key window must exist.
  kit::RunLoop::main().runFor(0.05s);
  kit::Application::shared().keyWindow()->layoutIfNeeded();
}

// The wall's header, then the open panel over the list.
void printPanel(const char* title, const std::shared_ptr<tavrin::TNOffersViewController>& wall,
                const std::shared_ptr<kit::ViewController>& panel) {
  std::cout << "\n" << title << "\n" << screenText(*outlet(wall->view(), "headerView")) << screenText(*panel->view());
}

// Lets a panel's slide (at most one second) run to its end.
void letSlide() { kit::RunLoop::main().runFor(1.1s); settle(); }

// A finger on the text: on a row of a list, the row takes the tap.
bool tapShowing(const std::shared_ptr<kit::View>& root, const std::string& text) {
  auto view = findShowing(root, text);
  // The walk goes up from the text to the nearest collection cell and taps that. Text outside any
  // cell, such as a button in a panel, leaves `view` as found; text that isn't showing leaves it
  // null, skips the loop and ends in the message below.
  for (auto at = view; at; at = at->superview())
    if (std::dynamic_pointer_cast<kit::CollectionViewCell>(at)) {
      view = at;
      break;
    }
  if (!view || !kit::tap(view)) {
    std::cout << "  \"" << text << "\" could not be tapped\n";
    return false;
  }
  settle();
  return true;
}

bool useFilters(const std::shared_ptr<tavrin::TNOffersViewController>& wall, const RequestLog& requests,
                size_t& seen) {
  std::cout << "\nThe user scrolls back to the top and presses Filter\n";
  outlet<kit::CollectionView>(wall, "collectionView")->setContentOffset({0, 0});
  settle();
  if (!kit::tap(outlet(wall->view(), "btnFilter"))) return false;
  auto filters = childPanel<tavrin::TNFiltersViewController>(wall);
  // The panel's own list is filled from these categories, so the tour waits for them before it
  // prints or picks anything.
  if (!filters || !waitFor([] { return tavrin::TNFiltersViewController::allCategories().has_value(); })) return false;
  letSlide();
  printPanel("Filters panel", wall, filters);

  const auto& categories = *tavrin::TNFiltersViewController::allCategories();
  // The third category is picked when there are at least three; with fewer, the fixed entry
  // "Featured" is used instead.
  std::string category = categories.size() > 2 ? categories[2]->categoryName().value_or("") : "Featured";
  std::cout << "\nThe user picks \"Payout: High to Low\" and \"" << category << "\", then Save\n";
  if (!tapShowing(filters->view(), "Payout: High to Low")) return false;
  auto list = filters->collectionView();
  // findShowing sees only cells now on screen, so the list moves down until the category turns up.
  // Steps of half the visible height overlap: at a height of 400 the offsets go 0, 200, 400, and a
  // row cut by one edge shows whole in the next position. Ten steps cap the search, and if they
  // run out the tap below fails.
  for (int step = 0; step < 10 && !findShowing(filters->view(), category); ++step) {
    list->setContentOffset({0, list->contentOffset().y + list->bounds().size.height / 2});
    settle();
  }
  if (!tapShowing(filters->view(), category) || !kit::tap(filters->saveButton())) return false;
  if (!waitFor([&] { return !wallIsBusy(wall); })) return false;
  letSlide();
  // Saving the filter makes the wall fetch its offers again, and this shows the request with the
  // new choices.
  printRequestsSince(requests, seen, "/offers");
  printScreen("Offer wall with the new filter", wall);
  std::cout << "  " << wallRows(wall) << " rows in the list\n";
  return true;
}

std::shared_ptr<kit::AlertController> shownAlert() {
  // Null when nothing is presented or when the topmost screen is of another kind.
  return std::dynamic_pointer_cast<kit::AlertController>(kit::Application::shared().topmostPresentedViewController());
}

// Reads the alert on top, then presses its one button.
bool answerAlert() {
  if (!waitFor([] { return shownAlert() != nullptr; })) return false;
  auto alert = shownAlert();
  std::cout << "  alert: \"" << alert->title().value_or("") << "\" " << alert->message().value_or("") << "\n";
  if (alert->actions().empty()) return false;
  // The title is copied before the press, as the alert is looked up by it and may be gone
  // afterwards.
  auto button = alert->actions().front()->title();
  std::cout << "  the user presses " << button << "\n";
  alert->tapAction(button);
  // Holding only a weak reference lets the alert be freed once it is dismissed. The wait ends when
  // it is freed or, if something else still holds it, when it is no longer presented.
  std::weak_ptr<kit::AlertController> weak = alert;
  alert.reset();
  return waitFor([&] { return weak.expired() || !weak.lock()->presentingViewController(); });
}

// From the history: a missing-credits ticket for an incomplete offer.
bool fileTicket(const std::shared_ptr<tavrin::TNOffersViewController>& wall,
                const std::shared_ptr<tavrin::TNSupportViewController>& support, const RequestLog& requests,
                size_t& seen) {
  auto history = support->historyViewController();
  std::shared_ptr<tavrin::TNIncompleteTransactionCollectionViewCell> row;
  for (const auto& cell : history->collectionView()->visibleCells()) {
    auto incomplete = std::dynamic_pointer_cast<tavrin::TNIncompleteTransactionCollectionViewCell>(cell);
    // Cells of another kind, and rows without a transaction, count as 0 hours and fall out of the
    // range below.
    auto hours = incomplete && incomplete->transaction() ? incomplete->transaction()->hours() : 0;
    // Hours from 24 up to but not including 336 qualify: 24 and 335 pass, 23 and 336 don't. The
    // loop has no break, so with several matches the last one visited is used.
    if (hours >= 24 && hours < 336) row = incomplete;
  }
  if (!row) return false;
  std::cout << "\nThe user presses Missing Points? on \"" << row->offernameLabel()->text() << "\"\n";
  if (!kit::tap(row->btnMissingPoints())) return false;
  settle();
  auto form = support->emailViewController();
  printPanel("Support panel, the ticket form", wall, support);

  std::cout << "\nThe user presses Send with the form empty\n";
  auto send = form->sendButtonView()->sendBtn();
  // This press is meant to be refused: it brings up the error banner printed below, and the form
  // stays open for the second try.
  if (!kit::tap(send)) return false;
  settle();
  std::cout << "  banner: " << support->errorLabel()->text() << "\n";

  std::cout << "\nThe user types a name, an address and a comment, then presses Send\n";
  const auto& info = form->enterInfoView();
  // The fields are filled in this order, and the first one that can't be typed into ends the step.
  if (!kit::typeText(info->nameTextField(), "Ann Lee") || !kit::typeText(info->emailTextField(), "ann@example.com") ||
      !kit::typeText(form->enterCommentView()->commentInputField(), "I installed it and opened it twice."))
    return false;
  settle();
  printPanel("Support panel, the ticket form filled", wall, support);
  if (!kit::tap(send)) return false;
  // The outcome of sending comes as an alert. Waiting for it here also gives the ticket request
  // time to reach the service before the log is printed.
  if (!answerAlert()) return false;
  printRequestsSince(requests, seen, "/tickets");
  settle();
  printPanel("Support panel, back at the history", wall, support);
  return true;
}

bool useSupport(const std::shared_ptr<tavrin::TNOffersViewController>& wall, const RequestLog& requests,
                size_t& seen) {
  std::cout << "\nThe user presses Support\n";
  if (!kit::tap(outlet(wall->view(), "btnSupport"))) return false;
  auto support = childPanel<tavrin::TNSupportViewController>(wall);
  if (!support) return false;
  letSlide();
  printPanel("Support panel, questions and answers", wall, support);

  auto faq = support->faqViewController();
  // The second question is used; with fewer than two the text is empty.
  auto question = faq->faqs().size() > 1 ? faq->faqs()[1].value("question", "") : std::string();
  std::cout << "\nThe user taps \"" << question << "\"\n";
  if (!tapShowing(faq->view(), question)) return false;
  printPanel("Support panel, the question open", wall, support);

  std::cout << "\nThe user switches to History\n";
  // Segment indexes start at 0, so 1 is the second segment, the history.
  if (!kit::tapSegment(support->segmentedControl(), 1)) return false;
  auto history = support->historyViewController();
  // fileTicket looks for its row among the visible cells, so the history has to be loaded and laid
  // out first.
  if (!waitFor([&] { return !history->isLoading(); })) return false;
  settle();
  printPanel("Support panel, the history", wall, support);
  if (!fileTicket(wall, support, requests, seen)) return false;

  std::cout << "\nThe user presses Support again to close the panel\n";
  // The same header button that opened the panel closes it, and the slide has to finish before the
  // wall is used again.
  if (!kit::tap(outlet(wall->view(), "btnSupport"))) return false;
  letSlide();
  return true;
}

// The user scrolls down to the first video offer, plays it to its end under
// the default media engine, and comes back to its row, now an app-install card.
bool watchVideoOffer(const std::shared_ptr<tavrin::TNOffersViewController>& wall, const RequestLog& requests,
                     size_t& seen) {
  auto list = outlet<kit::CollectionView>(wall, "collectionView");
  std::shared_ptr<tavrin::TNRewardedVideoCollectionViewCell> cell;
  long item = 0;
  // A cell exists only for a row on screen, so each row is scrolled to and laid out before it is
  // asked for. The row count is read anew on every turn, which lets the search go on into pages
  // that arrive while scrolling.
  for (; item < wallRows(wall) && !cell; ++item) {
    list->scrollToItemAtIndexPath(kit::IndexPath::forItem(item, 0), kit::CollectionViewScrollPosition::Top, false);
    settle();
    cell = std::dynamic_pointer_cast<tavrin::TNRewardedVideoCollectionViewCell>(
        list->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
  }
  if (!cell) {
    std::cout << "  the wall lists no video offer\n";
    return false;
  }
  // The loop adds one more after the cell is found. A video at row 4 leaves the counter at 5, and
  // this brings it back to 4, which the return to the row below relies on.
  --item;
  printScreen("Offer wall, scrolled to a video offer", wall);

  std::cout << "\nThe user presses " << cell->btnGet()->currentTitle().value_or("") << " of \""
            << cell->titleLbl()->text() << "\"; the video plays to its end\n";
  if (!kit::tap(cell->btnGet())) return false;
  auto player = std::dynamic_pointer_cast<tavrin::TNRewardedVideoOfferViewController>(wall->presentedViewController());
  // The countdown label is handed over next, and it belongs to a view that has to be loaded first.
  if (!player || !waitFor([&] { return player->isViewLoaded(); })) return false;
  if (!printCountdown(*player, player->lblTimeLeft())) return false;
  // The wait ends when the offer is marked as viewed or when the player presents something over
  // itself, such as an alert, so a failure doesn't have to run into the deadline. isViewed is then
  // asked again to tell the two apart.
  const bool credited = waitFor([&] {
    return player->videoOffer()->isViewed() || player->presentedViewController() != nullptr;
  }) && player->videoOffer()->isViewed();
  settle();
  // The requests are printed before the result is judged, so a view without credit still shows how
  // far the exchange got.
  printRequestsSince(requests, seen, {"/media/click/", ".mp4", "/media/postback/", "/media/credit/"});
  if (!credited) {
    std::cout << "  the view was not credited\n";
    return false;
  }
  printScreen("The video offer's app card", player);

  std::cout << "\nThe user presses Dismiss\n";
  if (!kit::tap(player->btnDismiss()) || !waitFor([&] { return wall->presentedViewController() == nullptr; }))
    return false;
  settle();
  // The row is shown again by its number, not through the old cell, because its card may now be
  // drawn by a different cell.
  list->scrollToItemAtIndexPath(kit::IndexPath::forItem(item, 0), kit::CollectionViewScrollPosition::Top, false);
  settle();
  printScreen("Offer wall, the video offer's row is now its app-install card", wall);
  list->setContentOffset({0, 0});
  settle();
  return true;
}

bool showWall(const RequestLog& requests) {
  auto& app = kit::Application::shared();
  auto root = std::make_shared<kit::ViewController>();
  app.keyWindow()->setRootViewController(root);
  settle();

  // This variable keeps the delegate alive until the function returns, so it is still there when
  // Close is pressed at the end.
  auto host = std::make_shared<WallHost>();
  auto wall = tavrin::TNOffersViewController::newOffersWallForPublisherId("1001", "2002", "demo-user", host);
  // The mark is set before the wall is presented; set later, it could skip the wall's first
  // request.
  size_t seen = requests().size();
  bool presented = false;
  root->present(wall, true, [&] { presented = true; });
  auto settled = [&] {
    // All three are needed. The spinner is also still before the first request begins, so "not
    // busy" alone would pass too early; the rows show that a reply has come in.
    return presented && !wallIsBusy(wall) && wallRows(wall) > 0;
  };
  if (!waitFor(settled)) {
    std::cout << "  the offer wall did not fill\n";
    return false;
  }
  settle();
  printScreen("Offer wall, as the user sees it", wall);
  printRequestsSince(requests, seen, "/offers");
  std::cout << "  " << wallRows(wall) << " rows in the list\n";

  std::cout << "\nThe user scrolls down to a video offer\n";
  if (!watchVideoOffer(wall, requests, seen)) return false;

  // Each time the last offer's cell is filled while more pages follow, the
  // wall asks for the next page.
  auto list = outlet<kit::CollectionView>(wall, "collectionView");
  std::cout << "\nThe user scrolls to the end of the list\n";
  // If the list grows from 20 to 40 to 45 rows and then stays at 45, the fourth turn ends the
  // loop. The limit of ten keeps a service that always has another page from holding the tour.
  for (int page = 0; page < 10; ++page) {
    const long before = wallRows(wall);
    list->scrollToBottom();
    settle();
    if (!waitFor([&] { return !wallIsBusy(wall); })) return false;
    settle();
    if (wallRows(wall) == before) break;  // no page came: the end of the list
  }
  printRequestsSince(requests, seen, "/offers");
  std::cout << "  " << wallRows(wall) << " rows in the list\n";
  printScreen("Offer wall, scrolled to the end", wall);

  std::cout << "\nThe user taps the reward of the first offer on screen\n";
  std::shared_ptr<tavrin::TNOfferUICollectionViewCell> first;
  for (const auto& cell : list->visibleCells()) {
    auto offerCell = std::dynamic_pointer_cast<tavrin::TNOfferUICollectionViewCell>(cell);
    // Frames and the offset share the list's content coordinates. At an offset of 300, a cell at
    // 260 is cut off and skipped, and of those at 340 and 420 the one at 340 is chosen, in
    // whatever order they come.
    if (!offerCell || offerCell->frame().origin.y < list->contentOffset().y) continue;  // cut off at the top
    if (!first || offerCell->frame().origin.y < first->frame().origin.y) first = offerCell;
  }
  // A real host would hand the address to a browser; the demo prints it.
  std::optional<std::string> opened;
  // The opener writes to a local variable by reference, so it is installed for this one tap and
  // removed before the result is looked at.
  app.setURLOpener([&](const std::string& url) { opened = url; });
  const bool tapped = first && kit::tap(first->creditsBtn());
  app.setURLOpener(nullptr);
  if (!tapped || !opened) {
    std::cout << "  nothing opened\n";
    return false;
  }
  std::cout << "  tapped " << first->creditsBtn()->currentTitle().value_or("") << " of \""
            << (first->nameLabel() ? first->nameLabel()->text() : "") << "\"\n"
            << "  opened: " << *opened << "\n";

  if (!useFilters(wall, requests, seen) || !useSupport(wall, requests, seen)) return false;

  std::cout << "\nThe user presses Close\n";
  if (!kit::tap(outlet(wall->view(), "closeBtn"))) return false;
  // The press reaches WallHost, which asks the root to dismiss; the visit counts as finished once
  // the root presents nothing.
  return waitFor([&] { return root->presentedViewController() == nullptr; });
}

}  // namespace

void WallHost::onCloseOffersVCPressed() {
  std::cout << "  host: the user closed the offer wall\n";
  // The root presented the wall, so it is the one to dismiss it. Without a root controller the
  // message is still printed and nothing else happens.
  if (auto root = kit::Application::shared().keyWindow()->rootViewController()) root->dismiss(false, nullptr);
}

bool wallIsBusy(const std::shared_ptr<tavrin::TNOffersViewController>& wall) {
  auto spinner = outlet<kit::ActivityIndicator>(wall, "activityIndicator");
  // A wall whose spinner can't be found counts as idle.
  return spinner && spinner->isAnimating();
}

long wallRows(const std::shared_ptr<tavrin::TNOffersViewController>& wall) {
  auto list = outlet<kit::CollectionView>(wall, "collectionView");
  // A missing list gives 0, the same as an empty one, so waits for rows simply go on.
  return list ? list->numberOfItemsInSection(0) : 0;
}

void printScreen(const char* title, const std::shared_ptr<kit::ViewController>& screen) {
  auto size = kit::Application::shared().windowSize();
  std::cout << "\n" << title << " (" << size.width << " x " << size.height << ")\n" << screenText(*screen->view());
}

void printRequestsSince(const RequestLog& requests, size_t& seen, const std::vector<std::string>& containing) {
  // The log is fetched once, so the loop and the new mark agree on its length; a request that
  // arrives meanwhile is left for the next call. With a mark of 3 and 7 entries, entries 3 to 6
  // are looked at and the mark becomes 7. The break prints an entry once even if several texts
  // match.
  auto all = requests();
  for (size_t i = seen; i < all.size(); ++i)
    for (const auto& text : containing)
      if (all[i].find(text) != std::string::npos) {
        std::cout << "  service received: " << all[i] << "\n";
        break;
      }
  // Entries that matched nothing are passed over for good, so a later call with other texts won't
  // print them.
  seen = all.size();
}

void printRequestsSince(const RequestLog& requests, size_t& seen, const std::string& containing) {
  printRequestsSince(requests, seen, std::vector<std::string>{containing});
}

bool runScreensDemo(const RequestLog& requests) {
  tavrin::registerFrameworkClasses();
  return showWall(requests);
}

}  // namespace host
