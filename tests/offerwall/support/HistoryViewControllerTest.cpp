// The support area's history driven through kit against the stand-in
// service: the request, the rows, the empty label, and what the
// missing-points button does at each age of an incomplete offer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"
#include "TavrinMedia/offerwall/support/TNIncompleteTransactionCollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "TavrinMedia/offerwall/support/TNTransactionCollectionViewCell.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ClientIdle.h"
#include "tests/support/ScreenHelper.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using kit::IndexPath;

// Used both to set up the client and to build the expected path, so the two have to stay in step.
constexpr const char* kPub = "pubh";
constexpr const char* kWall = "wallh";

// The user is part of the path, so cases that take different users keep their scripted replies and
// request counts apart.
std::string transactionsPath(const std::string& user) {
  return std::string("/adwall/api/publisher/") + kPub + "/profile/" + kWall + "/user/" + user + "/transactions.json";
}

class HistoryViewControllerTest : public testing::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    testing::useTestHost();
    registerFrameworkClasses();
    // An override set elsewhere in the same process would make the nibs load from another folder.
    kit::settings::clear("KIT_RESOURCE_DIR");
  }

  // The support screen for the user as the root, switched to its history
  // as a user does, which makes the history and sends its request.
  std::shared_ptr<TNHistoryViewController> showHistory(testing::ScreenHelper& screen, const std::string& user) {
    auto& api = TavrinRestAPI::sharedInstance();
    // The ids and the user have to be set before the segment is touched below, because that sends
    // the request and its path is made from them.
    api.setPubId(std::string(kPub));
    api.setAdwallId(std::string(kWall));
    api.setSubId1(user);
    support_ = std::make_shared<TNSupportViewController>("TNSupportViewController", &kit::Bundle::bundleForClass());
    screen.showRoot(support_);
    auto control = support_->segmentedControl();
    // EXPECT is used because the ASSERT macros need a function that returns void. On a failure the
    // helper goes on, and the callers' own assertions stop the test.
    EXPECT_TRUE(control && control->touchSegment(1)) << screen.dump();
    screen.pump();
    return support_->historyViewController();
  }

  // Gives false when the history is still loading after 10 seconds, so callers assert on it before
  // they read any rows.
  bool settle(testing::ScreenHelper& screen, const std::shared_ptr<TNHistoryViewController>& history) {
    if (!screen.pumpUntil([&] { return !history->isLoading(); }, 10s)) return false;
    screen.pump();  // the reload is one more task away, due at once
    screen.pump();
    return true;
  }

  // Kept past showHistory so that a test can look at the ticket form and the segmented control.
  // Each call replaces it with a new support screen.
  std::shared_ptr<TNSupportViewController> support_;
};

// --- the request and the rows ----------------------------------------------------

TEST_F(HistoryViewControllerTest, AsksOnceWhenItsViewLoadsForTheHistoryWithIncompleteOffers) {
  // A history whose view is never asked for must send nothing. Waiting for an idle client first
  // gives a stray request time to reach the service before the check.
  auto unloaded = std::make_shared<TNHistoryViewController>();
  ASSERT_TRUE(kit::RunLoop::main().runUntil(testing::clientIsIdle, 10s));
  EXPECT_TRUE(service().requestsTo(transactionsPath("user1")).empty());

  testing::ScreenHelper screen;
  auto history = showHistory(screen, "user1");
  ASSERT_TRUE(settle(screen, history));
  // Another layout pass after loading must not ask again; the count of one request below covers
  // it.
  history->view()->setNeedsLayout();
  screen.pump();

  const auto requests = service().requestsTo(transactionsPath("user1"));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].scheme, "https");
  EXPECT_EQ(requests[0].host, service::kServiceHost);
  EXPECT_EQ(requests[0].query, "include_incomplete_offers=1");

  // The data set's entries in the reply's order: three credited, then two
  // incomplete ones with a click id.
  const std::vector<std::string> names = {"Castle Builder", "Word Quest", "Fit in 30", "Budget Buddy", "Pixel Racer"};
  // Asserted before the loop, which indexes the transactions by the expected names.
  ASSERT_EQ(history->transactions().size(), names.size());
  auto list = history->collectionView();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->numberOfItemsInSection(0), long(names.size()));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(history->transactions()[i]->offerName(), names[i]);
  auto first = list->cellForItemAtIndexPath(IndexPath::forItem(0, 0));
  auto credited = std::dynamic_pointer_cast<TNTransactionCollectionViewCell>(first);
  ASSERT_TRUE(credited) << screen.dump();
  // The incomplete cell derives from the plain one, so the cast above succeeds for both kinds.
  // This second cast is what shows the row to be plain.
  EXPECT_FALSE(std::dynamic_pointer_cast<TNIncompleteTransactionCollectionViewCell>(first));
  EXPECT_EQ(credited->offernameLabel()->text(), "Castle Builder");
  EXPECT_EQ(credited->dateLabel()->text(), "03/05/2016 02:07:09 PM");
  EXPECT_EQ(credited->payoutLabel()->text(), "+120");
  // Row 3 is the first of the two incomplete entries, right after the three credited ones.
  auto incomplete = std::dynamic_pointer_cast<TNIncompleteTransactionCollectionViewCell>(
      list->cellForItemAtIndexPath(IndexPath::forItem(3, 0)));
  ASSERT_TRUE(incomplete) << screen.dump();
  EXPECT_EQ(incomplete->offernameLabel()->text(), "Budget Buddy");
  EXPECT_EQ(incomplete->lblDesc()->text(), "Install Budget Buddy and open it.");
  EXPECT_TRUE(history->noOffersCompleted()->isHidden());
}

TEST_F(HistoryViewControllerTest, AnEntryWithAClickIdGetsTheIncompleteRowAndOneWithoutThePlainRow) {
  // The entries vary in form: an amount as a number, as a string and left out, a time with and
  // without an offset, and an element that is no object.
  service().script("GET", service::kServiceHost, transactionsPath("rows"),
                   {.body = R"({"transactions": [
      {"transaction_id": 1, "offer_id": 10, "offer_name": "Plain Offer", "timestamp": "2016-03-05T00:30:00",
       "currency_adjustment": 1234, "description": "not shown"},
      {"transaction_id": 2, "offer_id": 11, "offer_name": "Open Offer", "timestamp": "2016-03-06T12:00:00.000+0000",
       "currency_adjustment": "60", "click_id": "c-2", "hours": 30, "description": "Reach level 4."},
      "not an entry",
      {"offer_name": "Bare", "click_id": "c-3"}]})"});
  testing::ScreenHelper screen;
  auto history = showHistory(screen, "rows");
  ASSERT_TRUE(settle(screen, history));
  auto list = history->collectionView();
  // Four elements give three rows. The string is dropped without leaving a gap, so "Bare" is row
  // 2.
  ASSERT_EQ(list->numberOfItemsInSection(0), 3);
  EXPECT_TRUE(history->noOffersCompleted()->isHidden());

  struct Row {
    bool incomplete;
    // The description is compared for incomplete rows alone, so the empty one given for "Plain
    // Offer" is not checked.
    std::string name, date, payout, desc;
  };
  // Half past midnight and noon are the edges of the 12-hour clock: 00:30 has to read 12:30 AM and
  // 12:00 has to read 12:00 PM. Without a timestamp the date is empty, and without an amount the
  // payout is "+0".
  const std::vector<Row> rows = {{false, "Plain Offer", "03/05/2016 12:30:00 AM", "+1,234", ""},
                                 {true, "Open Offer", "03/06/2016 12:00:00 PM", "+60", "Reach level 4."},
                                 {true, "Bare", "", "+0", ""}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    auto cell = std::dynamic_pointer_cast<TNTransactionCollectionViewCell>(
        list->cellForItemAtIndexPath(IndexPath::forItem(long(i), 0)));
    ASSERT_TRUE(cell) << screen.dump();
    auto incomplete = std::dynamic_pointer_cast<TNIncompleteTransactionCollectionViewCell>(cell);
    EXPECT_EQ(bool(incomplete), rows[i].incomplete);
    EXPECT_EQ(cell->offernameLabel()->text(), rows[i].name);
    EXPECT_EQ(cell->dateLabel()->text(), rows[i].date);
    EXPECT_EQ(cell->payoutLabel()->text(), rows[i].payout);
    // The row holds the very transaction object of the history's list, and the history is its
    // delegate, which is how a tap on the button gets back to it.
    EXPECT_EQ(cell->transaction(), history->transactions()[i]);
    EXPECT_EQ(cell->delegate(), history);
    if (incomplete) {
      EXPECT_EQ(incomplete->lblDesc()->text(), rows[i].desc);
      // "Open Offer" is 30 hours old and "Bare" has no hours at all; the button shows for both.
      EXPECT_FALSE(incomplete->btnMissingPoints()->isHidden());
    }
    // Full width, 130 high, below a 5-point inset, one under the other.
    auto frame = cell->frame();
    EXPECT_EQ(frame.size.width, history->view()->bounds().size.width);
    EXPECT_EQ(frame.size.height, 130);
    // The third row, for example, starts at 5 + 260 = 265.
    EXPECT_EQ(frame.origin.y, 5 + 130.0 * double(i));
    EXPECT_EQ(frame.origin.x, 0);
  }
}

TEST_F(HistoryViewControllerTest, AReceivedReplyWithoutEntriesShowsTheEmptyLabel) {
  struct Case {
    std::string user;
    std::optional<service::ScriptedReply> reply;
  };
  // The scripted replies are held, so the screen can be read while the request runs.
  const std::vector<Case> cases = {
      {"notransactions1", std::nullopt},  // the data set answers 204
      {"scripted204", service::ScriptedReply{.status = 204}},
      {"emptylist", service::ScriptedReply{.body = R"({"transactions": []})"}},
      {"servererror", service::ScriptedReply{.status = 500, .body = "<html>oops</html>"}},
      {"notalist", service::ScriptedReply{.body = R"({"transactions": {"offer_name": "x"}})"}}};
  // Taken by value, since the gate is written into the case's reply below and the list itself is
  // const.
  for (auto c : cases) {
    SCOPED_TRACE(c.user);
    auto held = std::make_shared<service::ReplyGate>();
    if (c.reply) {
      // The gate has to be in the reply before it is scripted; otherwise the answer could arrive
      // before the loading state is checked.
      c.reply->gate = held;
      service().script("GET", service::kServiceHost, transactionsPath(c.user), *c.reply);
    }
    testing::ScreenHelper screen;
    auto history = showHistory(screen, c.user);
    if (c.reply) {
      // Once the service has seen the request, its reply is held at the gate, so the checks that
      // follow cannot race with it.
      ASSERT_TRUE(screen.pumpUntil([&] { return !service().requestsTo(transactionsPath(c.user)).empty(); }));
      screen.pump();
      EXPECT_TRUE(history->isLoading());
      EXPECT_TRUE(history->noOffersCompleted()->isHidden()) << "the nib's state while the request runs";
      // Has to come before settle, which would otherwise wait its full 10 seconds and fail.
      held->open();
    }
    ASSERT_TRUE(settle(screen, history));
    EXPECT_EQ(history->collectionView()->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(history->collectionView()->visibleCells().empty());
    // The label shows for any reply that yields no rows, so status 500 and a "transactions" value
    // that is no list are treated like an empty history, without an alert.
    EXPECT_FALSE(history->noOffersCompleted()->isHidden());
    EXPECT_FALSE(screen.presentedAlert());
  }
}

TEST_F(HistoryViewControllerTest, AFailedRequestShowsNoRowsNoLabelAndNoMessage) {
  // The connection closes without any reply. That sets this case apart from status 500, which is a
  // received reply and shows the label.
  service().script("GET", service::kServiceHost, transactionsPath("dropped"),
                   {.fault = service::ScriptedReply::Fault::DropConnection});
  testing::ScreenHelper screen;
  auto history = showHistory(screen, "dropped");
  // Loading has to end after a failure too, or this would run into its time limit.
  ASSERT_TRUE(settle(screen, history));
  // Lets the client finish whatever it still has to do, so that a late change to the label or a
  // late alert would be seen by the checks.
  ASSERT_TRUE(screen.pumpUntil(testing::clientIsIdle));
  screen.pump();
  EXPECT_FALSE(history->isLoading());
  EXPECT_TRUE(history->transactions().empty());
  EXPECT_EQ(history->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(history->noOffersCompleted()->isHidden()) << "the nib's state stays";
  EXPECT_FALSE(screen.presentedAlert());
}

TEST_F(HistoryViewControllerTest, AHistoryLetGoBeforeItsReplyWaitsForItAndThenGoesQuietly) {
  auto held = std::make_shared<service::ReplyGate>();
  service().script("GET", service::kServiceHost, transactionsPath("slow"), {.gate = held});
  // The ids are set here and not through showHistory, so that no support screen holds the history
  // and the local variable below is the test's one strong reference.
  auto& api = TavrinRestAPI::sharedInstance();
  api.setPubId(std::string(kPub));
  api.setAdwallId(std::string(kWall));
  api.setSubId1(std::string("slow"));
  std::weak_ptr<TNHistoryViewController> weak;
  {
    auto history = std::make_shared<TNHistoryViewController>();
    // Asking for the view loads it, and loading sends the request.
    history->view();
    weak = history;
  }
  EXPECT_FALSE(weak.expired()) << "the pending request keeps it";
  // Waits until the request has arrived, so the next check is about one that was received and not
  // yet answered.
  ASSERT_TRUE(kit::RunLoop::main().runUntil(
      [&] { return !service().requestsTo(transactionsPath("slow")).empty(); }, 10s));
  kit::RunLoop::main().runOnce();
  EXPECT_FALSE(weak.expired()) << "still waiting for its reply";
  held->open();
  // After the reply the request lets go of the history, and with no other owner it is destroyed.
  // The loop has to run for that to happen.
  EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return weak.expired(); }, 10s));
  EXPECT_EQ(service().requestsTo(transactionsPath("slow")).size(), 1u);
}

// --- the missing-points button ------------------------------------------------------

enum class Outcome { Alert, Form, Nothing, Hidden };

TEST_F(HistoryViewControllerTest, TheMissingPointsButtonFollowsTheHoursOfTheOffer) {
  struct Case {
    int hours;
    Outcome outcome;
  };
  // The values sit on both sides of each limit: up to 23 hours, negative ones included, a tap
  // alerts, and from 24 to 335 it opens the form. At exactly 336 the button is still there but a
  // tap does nothing, and from 337 it is hidden.
  const std::vector<Case> cases = {{-3, Outcome::Alert},   {0, Outcome::Alert},     {23, Outcome::Alert},
                                   {24, Outcome::Form},    {335, Outcome::Form},    {336, Outcome::Nothing},
                                   {337, Outcome::Hidden}, {5000, Outcome::Hidden}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + " hours");
    const std::string user = "hours" + std::to_string(c.hours);
    service().script("GET", service::kServiceHost, transactionsPath(user),
                     {.body = R"({"transactions": [{"transaction_id": 9, "offer_id": 99, "offer_name": "Late Offer",
                        "timestamp": "2016-03-05T14:07:09", "currency_adjustment": 0, "click_id": "c-9",
                        "hours": )" + std::to_string(c.hours) + "}]}"});
    testing::ScreenHelper screen;
    auto history = showHistory(screen, user);
    ASSERT_TRUE(settle(screen, history));
    auto cell = std::dynamic_pointer_cast<TNIncompleteTransactionCollectionViewCell>(
        history->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    ASSERT_TRUE(cell) << screen.dump();
    auto button = cell->btnMissingPoints();
    EXPECT_EQ(button->isHidden(), c.outcome == Outcome::Hidden);
    // A tap on a hidden button is refused, so the return value follows the same rule as the
    // visibility.
    EXPECT_EQ(screen.tap(button), c.outcome != Outcome::Hidden);
    // An expected alert gets up to 2 seconds to appear. In the other cases the 100 milliseconds
    // give an unwanted one a chance to show. The result is not used, because the checks below look
    // at the alert itself.
    screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; }, c.outcome == Outcome::Alert ? 2s : 100ms);

    auto alert = screen.presentedAlert();
    EXPECT_EQ(bool(alert), c.outcome == Outcome::Alert);
    if (alert) {
      EXPECT_EQ(alert->title(), "Crediting May Be In Progress");
      EXPECT_EQ(alert->message(),
                "Some offers take longer to credit than others. Please allow at least 24 hours before requesing "
                "support.");
      ASSERT_EQ(alert->actions().size(), 1u);
      EXPECT_TRUE(screen.tapAlertAction("OK"));
      EXPECT_FALSE(screen.presentedAlert());
    }
    // The support screen shows its ticket form for exactly that transaction.
    auto form = support_->emailViewController();
    if (c.outcome == Outcome::Form) {
      // Compares pointers: the form has to get the row's own transaction object, not an equal
      // copy.
      EXPECT_EQ(form->transaction(), history->transactions()[0]);
      EXPECT_FALSE(form->view()->isHidden());
      EXPECT_TRUE(history->view()->isHidden());
      EXPECT_EQ(support_->segmentedControl()->selectedSegmentIndex(), 1) << "the control still marks the history";
    } else {
      // The support screen is new for each case, so a transaction found here could not be left
      // from an earlier one.
      EXPECT_FALSE(form->transaction());
      EXPECT_TRUE(form->view()->isHidden());
      EXPECT_FALSE(history->view()->isHidden());
    }
  }
}

// A delegate that answers only the messages it was given.
class RecordingDelegate : public TNTransactionDelegateProtocol {
 public:
  // Both lists are in the base class, so a test can also check that a delegate with neither
  // message received nothing.
  std::vector<std::pair<std::string, std::string>> errors;
  std::vector<std::shared_ptr<TNTransaction>> forms;
};
// Adds the error message alone. A tap on an offer old enough for the form finds nothing to call
// here.
class AlertingDelegate : public RecordingDelegate, public TNTransactionDelegateShowErrorWithTitle {
 public:
  void showErrorWithTitle(const std::string& title, const std::string& message) override {
    errors.emplace_back(title, message);
  }
};
// The counterpart, which takes the form message and no error, so an early tap finds nothing to
// call.
class FormDelegate : public RecordingDelegate, public TNTransactionDelegateShowSupportPageForTransaction {
 public:
  void showSupportPageForTransaction(const std::shared_ptr<TNTransaction>& transaction) override {
    forms.push_back(transaction);
  }
};

// Builds the cell with no history or service behind it. The tests that use it have no fixture, so
// it registers the classes and clears the resource setting itself. Null means that the nib is
// missing, and callers assert on that.
std::shared_ptr<TNIncompleteTransactionCollectionViewCell> incompleteCell() {
  registerFrameworkClasses();
  kit::settings::clear("KIT_RESOURCE_DIR");
  auto nib = kit::Nib::nibWithNibName(TNIncompleteTransactionCollectionViewCell::identifier(),
                                      kit::Bundle::bundleForClass());
  return nib ? nib->instantiateFirstAs<TNIncompleteTransactionCollectionViewCell>() : nullptr;
}

// The click id is the same each time, so the hours are the one thing that sets these transactions
// apart.
std::shared_ptr<TNTransaction> transactionOf(int hours) {
  auto transaction = std::make_shared<TNTransaction>();
  transaction->setClickId("c-1");
  transaction->setHours(hours);
  return transaction;
}

TEST(HistoryCellsTest, ATapSendsOnlyTheMessagesTheDelegateAnswers) {
  auto cell = incompleteCell();
  ASSERT_TRUE(cell);
  auto alerting = std::make_shared<AlertingDelegate>();
  auto forming = std::make_shared<FormDelegate>();
  auto silent = std::make_shared<RecordingDelegate>();

  // With neither a transaction nor a delegate the call has to return quietly. The next one adds a
  // delegate that could show an error and still sends nothing.
  cell->didSelectMissingPoints(nullptr);  // no transaction, no delegate
  cell->setDelegate(alerting);
  cell->didSelectMissingPoints(nullptr);  // no transaction
  EXPECT_TRUE(alerting->errors.empty());

  // Two ages and three delegates give six taps, of which two are delivered: 0 hours to the
  // alerting delegate and 30 hours to the forming one.
  for (int hours : {0, 30}) {
    cell->setTransaction(transactionOf(hours));
    cell->setDelegate(silent);
    cell->didSelectMissingPoints(nullptr);
    cell->setDelegate(alerting);
    cell->didSelectMissingPoints(nullptr);
    cell->setDelegate(forming);
    cell->didSelectMissingPoints(nullptr);
  }
  EXPECT_EQ(alerting->errors.size(), 1u) << "only the early tap alerts";
  ASSERT_EQ(forming->forms.size(), 1u) << "only the later tap opens the form";
  // The cell still holds the 30-hour transaction of the last round, so it can be compared with the
  // one the form received.
  EXPECT_EQ(forming->forms[0], cell->transaction());
  EXPECT_TRUE(silent->errors.empty() && silent->forms.empty());

  {
    // The delegate's one owner ends with this block. The cell must not keep it alive: a history
    // owns the list its cells are in, so a strong reference back would hold them all in memory.
    auto gone = std::make_shared<FormDelegate>();
    cell->setDelegate(gone);
  }
  cell->didSelectMissingPoints(nullptr);  // a delegate that went away is not sent anything
  EXPECT_FALSE(cell->delegate());
}

TEST(HistoryCellsTest, TheButtonHidesOnlyPast336HoursAndShowsAgainForAnotherRow) {
  auto cell = incompleteCell();
  ASSERT_TRUE(cell);
  struct Case {
    std::shared_ptr<TNTransaction> transaction;
    bool hidden;
  };
  // One cell goes through these in turn, so the order matters: after 337 and 400 have hidden the
  // button, the next transaction has to bring it back, even when that is null.
  for (const auto& c : {Case{transactionOf(337), true}, Case{transactionOf(336), false}, Case{transactionOf(400), true},
                        Case{nullptr, false}, Case{transactionOf(-1), false}}) {
    cell->setTransaction(c.transaction);
    EXPECT_EQ(cell->btnMissingPoints()->isHidden(), c.hidden)
        << (c.transaction ? std::to_string(c.transaction->hours()) : std::string("none"));
  }
}

// --- the cells out of their nibs ---------------------------------------------------

struct CellUnderTest {
  std::string identifier;
  std::shared_ptr<TNTransactionCollectionViewCell> cell;
  // The same object as cell when it is the incomplete kind, and null for the plain row.
  std::shared_ptr<TNIncompleteTransactionCollectionViewCell> incomplete;
};

std::vector<CellUnderTest> bothCells() {
  registerFrameworkClasses();
  kit::settings::clear("KIT_RESOURCE_DIR");
  std::vector<CellUnderTest> cells;
  for (const auto& name :
       {TNTransactionCollectionViewCell::identifier(), TNIncompleteTransactionCollectionViewCell::identifier()}) {
    auto nib = kit::Nib::nibWithNibName(name, kit::Bundle::bundleForClass());
    // Both nibs are read as the base class, which fits either cell; the cast below then finds the
    // incomplete one.
    auto cell = nib ? nib->instantiateFirstAs<TNTransactionCollectionViewCell>() : nullptr;
    // A nib that fails to load still adds an entry, with a null cell, so the test can name the one
    // that is missing.
    cells.push_back({name, cell, std::dynamic_pointer_cast<TNIncompleteTransactionCollectionViewCell>(cell)});
  }
  return cells;
}

TEST(HistoryCellsTest, EachCellComesFromTheNibOfItsNameWithItsOutletsAndRoundedMarker) {
  auto cells = bothCells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].identifier, "TNTransactionCollectionViewCell");
  EXPECT_EQ(cells[1].identifier, "TNIncompleteTransactionCollectionViewCell");
  for (const auto& c : cells) {
    SCOPED_TRACE(c.identifier);
    ASSERT_TRUE(c.cell);
    // The class named in the nib has to be the cell's own, not merely one that can be cast to it.
    EXPECT_EQ(c.cell->className(), c.identifier);
    std::vector<std::pair<std::string, std::shared_ptr<kit::View>>> outlets = {
        {"payoutLabel", c.cell->payoutLabel()},       {"statusLabel", c.cell->statusLabel()},
        {"dateLabel", c.cell->dateLabel()},           {"offernameLabel", c.cell->offernameLabel()},
        {"markerView", c.cell->markerView()}};
    if (c.incomplete) {
      outlets.push_back({"lblDesc", c.incomplete->lblDesc()});
      outlets.push_back({"btnMissingPoints", c.incomplete->btnMissingPoints()});
      outlets.push_back({"mainView", c.incomplete->mainView()});
    }
    for (const auto& [name, view] : outlets) {
      ASSERT_TRUE(view) << name;
      // Comparing the outlet's name with the accessor catches crossed connections, for example a
      // date label that was wired up as the status label.
      EXPECT_EQ(view->nibOutletName(), name);
      EXPECT_TRUE(view->isDescendantOfView(c.cell.get())) << name;
    }
    auto marker = c.cell->markerView();
    ASSERT_TRUE(marker->layer().mask);
    // The mask is a path for a fixed rectangle, so it has to match the marker's bounds. Only the
    // two right corners are rounded, by 10 points each way.
    EXPECT_EQ(*marker->layer().mask,
              (kit::RoundedMaskPath{marker->bounds(), kit::RectCorner::TopRight | kit::RectCorner::BottomRight,
                                    {10, 10}}));
    if (c.incomplete) {
      EXPECT_EQ(c.incomplete->btnMissingPoints()->layer().cornerRadius, 4.0);
      EXPECT_EQ(c.incomplete->btnMissingPoints()->layer().borderColor, kit::Color::clearColor());
    }
  }
}

// Edges count as inside, so a view that ends exactly at 130 in a row 130 high passes.
bool inside(const kit::Rect& inner, const kit::Size& outer) {
  return inner.minX() >= 0 && inner.minY() >= 0 && inner.maxX() <= outer.width && inner.maxY() <= outer.height;
}

// The comparisons are strict, so views that merely touch do not overlap: one may end at 50 where
// the next begins.
bool overlap(const kit::Rect& a, const kit::Rect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The frame of a view in the cell's coordinates.
kit::Rect inCell(const std::shared_ptr<kit::View>& view, const kit::View& cell) {
  // A frame is relative to the view's direct parent, so the origins of the parents are added up to
  // the cell. A label at x 10 in a container at x 5 comes out at 15. Bounds origins are not
  // counted, so this suits containers that do not scroll.
  auto frame = view->frame();
  for (auto up = view->superview(); up && up.get() != &cell; up = up->superview()) {
    frame.origin.x += up->frame().origin.x;
    frame.origin.y += up->frame().origin.y;
  }
  return frame;
}

// Rows are as wide as the history: a phone, the iPad popover and a full iPad.
TEST(HistoryCellsTest, BothCellsLayOutTidilyAtTheWidthsTheHistoryGivesThem) {
  for (double width : {320.0, 360.0, 1024.0}) {
    // The cells are made anew for each width, so no layout from the previous width carries over.
    for (const auto& c : bothCells()) {
      SCOPED_TRACE(c.identifier + " at " + std::to_string(int(width)));
      ASSERT_TRUE(c.cell);
      // Measured before the resize, at the nib's own width. The amount has to keep this distance
      // from the right edge at the new width.
      const double payoutMargin = c.cell->bounds().size.width - inCell(c.cell->payoutLabel(), *c.cell).maxX();
      c.cell->setFrame({0, 0, width, 130});
      c.cell->layoutIfNeeded();
      // The main view is left out and checked by its width alone: it spans the row, so it would
      // count as overlapping the views in it.
      std::vector<std::shared_ptr<kit::View>> content = {c.cell->markerView(), c.cell->offernameLabel(),
                                                         c.cell->payoutLabel(), c.cell->dateLabel(),
                                                         c.cell->statusLabel()};
      if (c.incomplete) {
        content.push_back(c.incomplete->lblDesc());
        content.push_back(c.incomplete->btnMissingPoints());
        EXPECT_EQ(c.incomplete->mainView()->frame().size.width, width);
      }
      const kit::Size size{width, 130};
      for (size_t i = 0; i < content.size(); ++i) {
        const auto frame = inCell(content[i], *c.cell);
        EXPECT_TRUE(inside(frame, size)) << content[i]->nibOutletName();
        EXPECT_GT(frame.size.width, 0) << content[i]->nibOutletName();
        // Starting at i + 1 compares each pair once and no view with itself; the seven views of
        // the incomplete row make 21 pairs.
        for (size_t j = i + 1; j < content.size(); ++j)
          EXPECT_FALSE(overlap(frame, inCell(content[j], *c.cell)))
              << content[i]->nibOutletName() << " and " << content[j]->nibOutletName();
      }
      EXPECT_DOUBLE_EQ(width - inCell(c.cell->payoutLabel(), *c.cell).maxX(), payoutMargin)
          << "the amount keeps to the trailing edge";
      // The name and the description take the room a wider row gives.
      EXPECT_GE(c.cell->offernameLabel()->frame().size.width, width - 140);
      if (c.incomplete) {
        EXPECT_GE(c.incomplete->lblDesc()->frame().size.width, width - 50);
      }
    }
  }
}

TEST_F(HistoryViewControllerTest, RowsAreAsWideAsTheHistoryAnd130High) {
  testing::ScreenHelper screen;
  auto history = showHistory(screen, "user1");
  ASSERT_TRUE(settle(screen, history));
  auto list = history->collectionView();
  auto& layout = *list->collectionViewLayout();
  for (double width : {320.0, 360.0, 1024.0}) {
    // Only the history's view is resized, with no pump before the checks, so the row size has to
    // come from its current width and not from one stored at loading.
    history->view()->setFrame({0, 0, width, 600});
    auto size = history->sizeForItemAtIndexPath(*list, layout, IndexPath::forItem(1, 0));
    EXPECT_EQ(size.width, width);
    EXPECT_EQ(size.height, 130);
    EXPECT_EQ(list->frame().size.width, width) << "the list follows the history";
  }
  // The inset of 5 at the top and the two zero spacings below are what put row i at 5 + 130 times
  // i.
  EXPECT_EQ(history->insetForSectionAtIndex(*list, layout, 0), (kit::EdgeInsets{5, 0, 0, 0}));
  EXPECT_EQ(history->minimumLineSpacingForSectionAtIndex(*list, layout, 0), 0);
  EXPECT_EQ(history->minimumInteritemSpacingForSectionAtIndex(*list, layout, 0), 0);
}

}  // namespace
}  // namespace tavrin
