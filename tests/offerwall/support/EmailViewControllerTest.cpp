// The missing-credits ticket form driven through kit against the stand-in
// service: typing, tapping and pumping as a user would, inside a support
// screen that holds it as a child.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/system/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/support/HideErrorMessageNotification.h"
#include "TavrinMedia/offerwall/support/TNCancelButtonView.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"
#include "TavrinMedia/offerwall/support/TNEnterCommentView.h"
#include "TavrinMedia/offerwall/support/TNEnterInformationView.h"
#include "TavrinMedia/offerwall/support/TNHistoryViewController.h"
#include "TavrinMedia/offerwall/support/TNSupportSendButtonView.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "TavrinMedia/offerwall/support/TNTransactionInfoView.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ClientIdle.h"
#include "tests/support/ScreenHelper.h"
#include "tests/support/ServiceFixture.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// SetUp hands these three ids to the shared API object and ticketsPath() builds its path from the
// same constants, so the requests a test looks up match the ones the form sends. Change an id here
// and both sides follow.
constexpr const char* kPub = "pubt";
constexpr const char* kWall = "wallt";
constexpr const char* kUser = "user-t";
constexpr double kTopOfForm = 50;  // where the support screen puts its children

std::string ticketsPath() {
  return std::string("/adwall/api/publisher/") + kPub + "/profile/" + kWall + "/user/" + kUser + "/tickets.json";
}

// The ticket tests expect this click id, offer id, timestamp and default name in the JSON body
// they receive, so a change here must be repeated there. The amount carries no sign, because the
// transaction piece puts the plus in front itself.
std::shared_ptr<TNTransaction> makeTransaction(const std::string& name = "Castle Builder",
                                               const std::string& amount = "120") {
  auto transaction = std::make_shared<TNTransaction>();
  transaction->setTransactionId("9001");
  transaction->setOfferId("77");
  transaction->setOfferName(name);
  transaction->setTimestamp("03/05/2016 02:07:09 PM");
  transaction->setCurrencyAdjustment(amount);
  transaction->setDesc("Install " + name + " and reach level 3.");
  transaction->setClickId("click-77");
  transaction->setHours(30);
  return transaction;
}

// Keeps the messages in the order they arrive. Tests compare the whole vector, so a message
// reported twice fails just as a missing one does.
class RecordingDelegate : public TNEmailViewControllerDelegate {
 public:
  void invalidInputMessage(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

// A missing view or a view without an image gives no name, so a comparison with an expected name
// fails as an ordinary expectation instead of crashing on a null pointer.
std::optional<std::string> imageName(const std::shared_ptr<kit::ImageView>& view) {
  if (!view || !view->image()) return std::nullopt;
  return view->image()->name();
}

class EmailViewControllerTest : public testing::ServiceTest {
 protected:
  // The device and the API object are shared by the whole process, so what an earlier test left in
  // them is overwritten here before a form exists. The base fixture comes first and is torn down
  // last.
  void SetUp() override {
    ServiceTest::SetUp();
    testing::useTestHost();
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    kit::Device::current().reset();
    auto& api = TavrinRestAPI::sharedInstance();
    api.setPubId(std::string(kPub));
    api.setAdwallId(std::string(kWall));
    api.setSubId1(std::string(kUser));
    // The handler captures this fixture, so the token must be dropped before the fixture goes;
    // TearDown does that. Tests read the counter as a running total since SetUp, not as a count
    // per form.
    hideTokens_ = kit::NotificationCenter::defaultCenter().addObserver(
        kHideErrorMessageNotification, nullptr, [this](const kit::Notification&) { ++hideNotifications; });
  }
  void TearDown() override {
    // A history that a sent ticket or Cancel opened has its request on the way.
    if (support) {
      // Only the support screen held last is watched. The wait ends at once when none of its
      // children is a history that is still loading, and its result is ignored, so a timeout here
      // does not fail the test by itself.
      screen.pumpUntil([&] {
        for (const auto& child : support->childViewControllers())
          if (auto history = std::dynamic_pointer_cast<TNHistoryViewController>(child); history && history->isLoading())
            return false;
        return true;
      });
    }
    hideTokens_.reset();
    kit::Device::current().reset();
    ServiceTest::TearDown();
  }

  // The form inside a support screen that fills a window of the size, as
  // the support screen holds it: 50 points below its top, the rest of it.
  void showForm(kit::Size window = kit::Application::kDefaultWindowSize,
                std::shared_ptr<TNProfile> profile = nullptr) {
    // The size is set before the root is shown, so the support view already has its bounds when
    // the form's frame is worked out from them.
    kit::Application::shared().setWindowSize(window);
    support = std::make_shared<TNSupportViewController>("TNSupportViewController", &kit::Bundle::bundleForClass());
    screen.showRoot(support);
    form = std::make_shared<TNEmailViewController>("TNEmailViewController", &kit::Bundle::bundleForClass());
    // The profile goes in before the first call to view() below, which loads the form. The
    // delegate and the transaction follow once the view exists; a transaction set before loading
    // has its own test.
    form->setProfile(std::move(profile));
    support->addChildViewController(form);
    const kit::Rect bounds = support->view()->bounds();
    // The form gets what is left below the top strip: in a 320 by 568 window it is 320 by 518, and
    // in a 320 by 400 window it is 320 by 350. Several tests below rely on these heights.
    form->view()->setFrame({0, kTopOfForm, bounds.size.width, bounds.size.height - kTopOfForm});
    form->view()->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    support->view()->addSubview(form->view());
    form->didMoveToParentViewController(support.get());
    form->setDelegate(delegate);
    form->setTransaction(makeTransaction());
    screen.pump();
  }

  // These accessors go through the current form on each call, so after a second showForm() they
  // reach the new form's pieces. A view kept in a local variable would still belong to the old
  // one. They need a form: after form.reset() they must not be called.
  std::shared_ptr<kit::TextField> nameField() const { return form->enterInfoView()->nameTextField(); }
  std::shared_ptr<kit::TextField> emailField() const { return form->enterInfoView()->emailTextField(); }
  std::shared_ptr<kit::TextView> comment() const { return form->enterCommentView()->commentInputField(); }
  std::string counter() const { return form->enterCommentView()->charCount()->text(); }
  std::shared_ptr<kit::Button> sendBtn() const { return form->sendButtonView()->sendBtn(); }
  std::shared_ptr<kit::Button> cancelBtn() const { return form->cancelButtonView()->btnCancel(); }
  std::shared_ptr<kit::ScrollView> scroll() const { return form->scrollView(); }

  // Taps a button of the form after scrolling it into view, as a user would.
  bool tapButton(const std::shared_ptr<kit::Button>& button) {
    // A view's frame is given in its superview's coordinates, so the button's own frame would name
    // the wrong place in the scrolled content. The frame of the view around it is used instead,
    // and the pump lets the new offset settle before the tap.
    scroll()->scrollRectToVisible(button->superview()->frame(), false);
    screen.pump();
    return screen.tap(button);
  }

  // Text is added to what a field already holds, so calling this twice on one form appends. An
  // empty comment leaves the comment view untouched, without focus or edit. A failed ASSERT here
  // leaves only this helper; the calling test goes on.
  void fill(const std::string& name, const std::string& email, const std::string& text = "") {
    ASSERT_TRUE(kit::typeText(nameField(), name));
    ASSERT_TRUE(kit::typeText(emailField(), email));
    if (!text.empty()) { ASSERT_TRUE(kit::typeText(comment(), text)); }
    screen.pump();
  }

  // An alert that is already up satisfies this at once, so a test that sends twice has to tap the
  // first alert away before it waits for the second.
  bool waitForAlert() {
    return screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; }, 10s);
  }

  // What selectHistory leaves behind on the support screen: the history shown.
  bool historyShown() const {
    // The first history among the children decides, and without one the answer is false. Whether
    // its view is loaded is asked first, because view() would load it and so change the very state
    // being checked.
    for (const auto& child : support->childViewControllers())
      if (auto history = std::dynamic_pointer_cast<TNHistoryViewController>(child))
        return history->isViewLoaded() && !history->view()->isHidden();
    return false;
  }

  testing::ScreenHelper screen;
  std::shared_ptr<TNSupportViewController> support;
  std::shared_ptr<TNEmailViewController> form;
  // One recorder serves every form a test shows, so messages from an earlier form stay in it until
  // the test clears them.
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  int hideNotifications = 0;

 private:
  // Holds the observer registration; releasing it ends the counting. The type is erased because
  // nothing but its lifetime matters here.
  std::shared_ptr<const void> hideTokens_;
};

// --- layout ------------------------------------------------------------------------

struct WidthCase {
  // The text becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores. The size is the window's; the form inside is 50 points lower.
  const char* what;
  kit::Size window;
};

class EmailViewControllerLayoutTest : public EmailViewControllerTest,
                                      public ::testing::WithParamInterface<WidthCase> {};

// No view of a piece reaches past the piece's sides, however wide the form is.
void expectInside(const std::shared_ptr<kit::View>& view, const std::string& path) {
  // A subview's frame is measured from its parent's origin, so it must lie between 0 and the
  // parent's width. The tiny allowance absorbs rounding in the layout sums. The width above zero
  // catches a view that was squeezed to nothing and would otherwise pass both side checks.
  const double width = view->bounds().size.width;
  for (const auto& sub : view->subviews()) {
    const kit::Rect frame = sub->frame();
    EXPECT_GE(frame.minX(), 0) << path << "/" << sub->className();
    EXPECT_LE(frame.maxX(), width + 1e-9) << path << "/" << sub->className();
    EXPECT_GT(frame.size.width, 0) << path << "/" << sub->className();
    // Controls and text views lay out their own insides (the comment's
    // placeholder is as wide as the comment, 3 points in).
    if (!std::dynamic_pointer_cast<kit::Control>(sub) && !std::dynamic_pointer_cast<kit::ScrollView>(sub))
      expectInside(sub, path + "/" + sub->className());
  }
}

TEST_P(EmailViewControllerLayoutTest, ThePiecesStackInOrderAcrossTheWholeWidth) {
  showForm(GetParam().window);
  const double width = GetParam().window.width;
  const double height = GetParam().window.height - kTopOfForm;
  ASSERT_EQ(form->view()->bounds().size, (kit::Size{width, height}));
  const std::vector<std::shared_ptr<kit::View>> pieces = {form->transactionInfoView(), form->enterInfoView(),
                                                          form->enterCommentView(), form->sendButtonView(),
                                                          form->cancelButtonView()};
  // Compares the pointers in order, so a swapped, missing or extra piece stops the test before the
  // positions below are measured.
  ASSERT_EQ(form->contentView()->subviews(), pieces);
  EXPECT_EQ(form->contentView()->superview(), scroll());
  EXPECT_EQ(form->contentView()->frame().size.width, width);
  // y carries the bottom edge of the piece before, and each piece must start exactly there. A gap
  // or an overlap therefore fails at the first piece that is off, and after the loop y is the
  // height of the whole stack.
  double y = 0;
  for (const auto& piece : pieces) {
    EXPECT_EQ(piece->frame(), (kit::Rect{0, y, width, piece->bounds().size.height})) << piece->className();
    y = piece->frame().maxY();
    expectInside(piece, piece->className());
  }
  EXPECT_EQ(form->getMaximumHeight(), y);
  // The content is never lower than the view. In the 1024 by 768 window the view's 718 points win
  // over the stack; in the 320 by 400 window the view has only 350 and the stack's height counts.
  EXPECT_EQ(scroll()->contentSize(), (kit::Size{width, std::max(y, height)}));
  EXPECT_EQ(scroll()->frame(), form->view()->bounds());
}

INSTANTIATE_TEST_SUITE_P(Widths, EmailViewControllerLayoutTest,
                         ::testing::Values(WidthCase{"phone", {320, 568}}, WidthCase{"popover", {360, 540}},
                                           WidthCase{"short", {320, 400}}, WidthCase{"pad", {1024, 768}}),
                         [](const auto& info) { return std::string(info.param.what); });

// The two windows lie on either side of the limit: 768 less 50 leaves 718, more than the stack
// needs, while 400 less 50 leaves 350, which the stack fills or exceeds. The second showForm()
// builds a new support screen and form.
TEST_F(EmailViewControllerTest, AFormShorterThanItsViewIsAsHighAsTheView) {
  showForm({1024, 768});
  EXPECT_LT(form->getMaximumHeight(), 718);
  EXPECT_EQ(scroll()->contentSize(), (kit::Size{1024, 718}));
  showForm({320, 400});
  EXPECT_EQ(scroll()->contentSize(), (kit::Size{320, form->getMaximumHeight()}));
}

// --- the transaction ---------------------------------------------------------------

TEST_F(EmailViewControllerTest, TheTransactionPieceShowsTheTransactionAndASecondOneReplacesIt) {
  auto early = makeTransaction("Word Quest", "1500");
  auto unloaded = std::make_shared<TNEmailViewController>("TNEmailViewController", &kit::Bundle::bundleForClass());
  unloaded->setTransaction(early);  // before the view: handed over as it loads
  EXPECT_FALSE(unloaded->isViewLoaded());
  // Called for its effect: this loads the view and builds the pieces, and the transaction kept
  // until now must show up in them.
  unloaded->view();
  auto info = unloaded->transactionInfoView();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->transaction(), early);
  EXPECT_EQ(info->lblCredit()->text(), "+1500");
  EXPECT_EQ(info->lblOfferName()->text(), "Word Quest");
  EXPECT_EQ(info->lblOfferOpenedDate()->text(), "03/05/2016 02:07:09 PM");
  EXPECT_EQ(info->lblOfferDesc()->text(), "Install Word Quest and reach level 3.");

  showForm();
  fill("Ann", "ann@example.com", "Still waiting.");
  // Only the transaction piece may change when another transaction is set; the name and the
  // comment typed before must survive it.
  form->setTransaction(makeTransaction("Fit in 30", "50"));
  EXPECT_EQ(form->transactionInfoView()->lblCredit()->text(), "+50");
  EXPECT_EQ(form->transactionInfoView()->lblOfferName()->text(), "Fit in 30");
  EXPECT_EQ(nameField()->text(), "Ann");
  EXPECT_EQ(comment()->text(), "Still waiting.");

  form->transactionInfoView()->setTransaction(nullptr);  // ignored
  EXPECT_EQ(form->transactionInfoView()->lblOfferName()->text(), "Fit in 30");
}

TEST_F(EmailViewControllerTest, TheAmountGetsAPlusUnlessItCarriesItsOwnSign) {
  // The rule looks at the sign, not at the value: "-50" stays as it is and "0" becomes "+0". A
  // transaction without an amount shows the bare plus.
  const struct {
    std::optional<std::string> amount;
    std::string shown;
  } cases[] = {{"50", "+50"}, {"1500", "+1500"}, {"12.5", "+12.5"}, {"-50", "-50"}, {"0", "+0"}, {std::nullopt, "+"}};
  auto nib = kit::Nib::nibWithNibName(TNTransactionInfoView::identifier(), kit::Bundle::bundleForClass());
  for (const auto& c : cases) {
    // Each case gets a new piece from the nib, so no text from the case before can make it pass.
    // The piece is the last of the nib's top-level objects; if another object were added after it,
    // the cast would give null and the test would stop.
    auto info = std::dynamic_pointer_cast<TNTransactionInfoView>(nib->instantiateWithOwner(nullptr).back());
    ASSERT_TRUE(info);
    auto transaction = makeTransaction();
    transaction->setCurrencyAdjustment(c.amount);
    info->setTransaction(transaction);
    EXPECT_EQ(info->lblCredit()->text(), c.shown) << c.amount.value_or("(none)");
  }
}

// --- validation --------------------------------------------------------------------

struct ValidationCase {
  // At most one of the two flags is set in a case, because the check stops at its first failure:
  // with both fields empty only the name is flagged and only the name's message is told.
  const char* what;
  const char* name;
  const char* email;
  std::optional<std::string> message;  // none: the ticket goes out
  bool nameFlagged;
  bool emailFlagged;
};

class EmailViewControllerValidationTest : public EmailViewControllerTest,
                                          public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(EmailViewControllerValidationTest, SendChecksTheNameThenTheAddress) {
  const auto& c = GetParam();
  // The form's view is 350 points high here, less than its content, so reaching Send really moves
  // the offset. In a tall window the offset would stay at 0 and the check for scrolling back would
  // prove nothing.
  showForm({320, 400});  // short enough to scroll
  if (*c.name) { ASSERT_TRUE(kit::typeText(nameField(), c.name)); }
  if (*c.email) { ASSERT_TRUE(kit::typeText(emailField(), c.email)); }
  ASSERT_TRUE(tapButton(sendBtn()));
  EXPECT_GT(scroll()->contentOffset().y, 0);  // Send lies below the fold
  screen.pump();

  EXPECT_EQ(support->view()->window()->firstResponder(), nullptr);  // editing ended
  auto info = form->enterInfoView();
  EXPECT_EQ(imageName(info->nameIcon()), c.nameFlagged ? "name_field_error" : "name_field_icon");
  EXPECT_EQ(imageName(info->emailIcon()), c.emailFlagged ? "email_field_error" : "email_field_icon");
  EXPECT_EQ(emailField()->textColor(),
            c.emailFlagged ? *colorFromHex(std::string("#A53838")) : kit::Color::blackColor());
  // The name's text stays black even when the name is flagged; only its icon changes. The address
  // turns red as well.
  EXPECT_EQ(nameField()->textColor(), kit::Color::blackColor());
  if (c.message) {
    EXPECT_EQ(delegate->messages, std::vector<std::string>{*c.message});
    // Scrolled back so the flagged piece shows.
    const kit::Rect visible{scroll()->contentOffset(), scroll()->bounds().size};
    EXPECT_TRUE(visible.contains(info->frame().origin)) << visible;
    // A request leaves some time after the tap, so looking for it at once would find none even if
    // one were on its way. The client has to be idle before an empty list means that nothing was
    // sent.
    ASSERT_TRUE(screen.pumpUntil(testing::clientIsIdle));
    EXPECT_TRUE(service().requestsTo(ticketsPath()).empty());
    EXPECT_EQ(screen.presentedAlert(), nullptr);
  } else {
    EXPECT_TRUE(delegate->messages.empty());
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(service().requestsTo(ticketsPath()).size(), 1u);
  }
}

// Blanks and tabs around a value are ignored, so a name of blanks alone fails like an empty one,
// while " Ann" followed by a tab passes. A blank inside an address is refused, and so is a single
// letter after the last dot. The text of each case ends the test's name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmailViewControllerValidationTest,
    ::testing::Values(
        ValidationCase{"BothEmpty", "", "", "Please enter a valid name", true, false},
        ValidationCase{"BlankName", " \t  \t", "ann@example.com", "Please enter a valid name", true, false},
        ValidationCase{"NoAddress", "Ann", "", "Please enter a valid email", false, true},
        ValidationCase{"BlankAddress", "Ann", " \t ", "Please enter a valid email", false, true},
        ValidationCase{"NoAt", "Ann", "ann.example.com", "Please enter a valid email", false, true},
        ValidationCase{"OneLetterTop", "Ann", "ann@example.c", "Please enter a valid email", false, true},
        ValidationCase{"InnerBlank", "Ann", "ann lee@example.com", "Please enter a valid email", false, true},
        ValidationCase{"Good", "Ann", "ann.lee+x@mail.example.com", std::nullopt, false, false},
        ValidationCase{"GoodWithBlanksAround", " Ann\t", "\t ann@example.com ", std::nullopt, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EmailViewControllerTest, TheFirstEditOfAPieceHidesTheBannerOnceAndRestoresTheEditedField) {
  showForm();
  ASSERT_TRUE(kit::typeText(nameField(), "Ann"));  // a fresh piece counts as flagged
  EXPECT_EQ(hideNotifications, 1);
  ASSERT_TRUE(kit::typeText(emailField(), "ann@"));
  EXPECT_EQ(hideNotifications, 1);

  // "ann@" fails the check, which flags the piece again. Flagging posts nothing, so the count
  // stays at 1 until the next edit.
  ASSERT_TRUE(tapButton(sendBtn()));
  ASSERT_EQ(delegate->messages, std::vector<std::string>{"Please enter a valid email"});
  EXPECT_EQ(hideNotifications, 1);
  ASSERT_TRUE(kit::deleteBackward(emailField()));
  EXPECT_EQ(hideNotifications, 2);
  EXPECT_EQ(emailField()->textColor(), kit::Color::blackColor());
  EXPECT_EQ(imageName(form->enterInfoView()->emailIcon()), "email_field_icon");
  ASSERT_TRUE(kit::typeText(emailField(), "@example.com"));
  EXPECT_EQ(hideNotifications, 2);

  // The flag is the piece's: a flagged address stays red while the name is edited.
  ASSERT_TRUE(kit::replaceText(emailField(), 0, kit::text::utf16Length(emailField()->text()), "bad"));
  ASSERT_TRUE(tapButton(sendBtn()));
  ASSERT_EQ(delegate->messages.size(), 2u);
  // This edit is the first since Send flagged the piece, so it posts and the count goes from 2 to
  // 3. Only the edited field is restored, which is why the address below is still red and still
  // has its error icon.
  ASSERT_TRUE(kit::typeText(nameField(), " Lee"));
  EXPECT_EQ(hideNotifications, 3);
  EXPECT_EQ(imageName(form->enterInfoView()->emailIcon()), "email_field_error");
  EXPECT_EQ(emailField()->textColor(), *colorFromHex(std::string("#A53838")));
  EXPECT_EQ(imageName(form->enterCommentView()->commentIcon()), "comment_field_icon");

  ASSERT_TRUE(kit::typeText(comment(), "x"));  // the comment piece has its own flag
  EXPECT_EQ(hideNotifications, 4);
  ASSERT_TRUE(kit::typeText(comment(), "y"));
  EXPECT_EQ(hideNotifications, 4);
}

TEST_F(EmailViewControllerTest, ClearingAFieldCountsAsItsFirstEdit) {
  showForm();
  ASSERT_TRUE(kit::typeText(nameField(), "Ann"));
  ASSERT_TRUE(tapButton(sendBtn()));  // no address: the piece is flagged again
  ASSERT_EQ(hideNotifications, 1);
  // Typing nothing moves the focus without changing text, and the flag must outlast that. Clearing
  // the field afterwards is a real edit and is the one that posts.
  ASSERT_TRUE(kit::typeText(nameField(), ""));  // focus only
  EXPECT_EQ(hideNotifications, 1);
  ASSERT_TRUE(kit::clearField(nameField()));
  EXPECT_EQ(nameField()->text(), "");
  EXPECT_EQ(hideNotifications, 2);
  // The piece reports itself restored after one edit in either field, although the address still
  // shows its error icon. The flag says that the banner was dealt with, not that both fields look
  // normal.
  EXPECT_TRUE(form->enterInfoView()->isUIRestored());
  EXPECT_EQ(imageName(form->enterInfoView()->emailIcon()), "email_field_error");
}

// --- the comment -------------------------------------------------------------------

TEST_F(EmailViewControllerTest, TheCommentTakesAtMost200Characters) {
  const std::string a199(199, 'a'), a200(200, 'a'), a195(195, 'a'), a198(198, 'a');
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  // An edit passes when the old length, less the range replaced, plus the replacement is at most
  // 200. Ten units replaced by eleven give 200 - 10 + 11 = 201 and are refused. An emoji counts as
  // two: it fits after 198 but not after 199. A refused edit changes nothing, so no part of a long
  // paste is taken.
  const struct {
    const char* what;
    std::string start;
    size_t location, length;  // the range replaced
    std::string replacement;
    bool allowed;
    std::string counter;
  } cases[] = {
      {"199 plus one", a199, 199, 0, "b", true, "0"},
      {"200 plus one", a200, 200, 0, "b", false, "0"},
      {"200 less one", a200, 199, 1, "", true, "1"},
      {"ten replaced by ten", a200, 10, 10, "0123456789", true, "0"},
      {"ten replaced by eleven", a200, 10, 10, "0123456789X", false, "0"},
      {"a paste past the end is refused whole", a195, 195, 0, "bcdefg", false, "5"},
      {"198 plus an emoji", a198, 198, 0, emoji, true, "0"},
      {"199 plus an emoji", a199, 199, 0, emoji, false, "1"},
  };
  showForm();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The text the case before left is replaced as a whole, with the range in UTF-16 units because
    // an emoji may be in it. This edit passes the same limit, so a start must not exceed 200.
    ASSERT_TRUE(kit::replaceText(comment(), 0, kit::text::utf16Length(comment()->text()), c.start));
    // The byte count of the start equals its UTF-16 length only because every start is plain
    // ASCII; a start with an emoji would need utf16Length() here.
    EXPECT_EQ(counter(), std::to_string(200 - c.start.size()));
    const std::string before = comment()->text();
    EXPECT_EQ(kit::replaceText(comment(), c.location, c.length, c.replacement), c.allowed);
    if (!c.allowed) { EXPECT_EQ(comment()->text(), before); }
    EXPECT_EQ(counter(), c.counter);
  }
}

TEST_F(EmailViewControllerTest, ThePlaceholderShowsWhileTheCommentIsEmpty) {
  showForm();
  auto placeholder = form->enterCommentView()->lblPlaceholder();
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->superview(), comment());
  EXPECT_EQ(placeholder->text(), "Comments");
  // As wide as the comment was when the piece woke from its nib.
  EXPECT_EQ(placeholder->frame(), (kit::Rect{3, 7, 266, 20}));
  EXPECT_EQ(placeholder->textColor(), (kit::Color{199 / 255.0, 199 / 255.0, 205 / 255.0, 1}));
  EXPECT_FALSE(placeholder->isHidden());
  ASSERT_TRUE(screen.tap(comment()));
  EXPECT_TRUE(comment()->isFirstResponder());
  // Focus alone keeps the placeholder. It goes with the first character and comes back when the
  // last one is deleted, so it follows the text and not the keyboard.
  EXPECT_FALSE(placeholder->isHidden());
  ASSERT_TRUE(kit::typeText(comment(), "H"));
  EXPECT_TRUE(placeholder->isHidden());
  ASSERT_TRUE(kit::deleteBackward(comment()));
  EXPECT_FALSE(placeholder->isHidden());
  EXPECT_EQ(counter(), "200");
}

// --- sending -----------------------------------------------------------------------

struct TicketCase {
  // The keys in sent are added to the ones every ticket has, and the whole body is compared, so a
  // key the form adds beyond these fails each case.
  const char* what;
  const char* name;
  const char* email;
  const char* comment;
  nlohmann::json sent;  // name, email and message as the service receives them
};

class EmailViewControllerTicketTest : public EmailViewControllerTest,
                                      public ::testing::WithParamInterface<TicketCase> {};

TEST_P(EmailViewControllerTicketTest, ATicketIsFiledAndTheHistoryShows) {
  const auto& c = GetParam();
  showForm();
  // Grey is set so that the white found later can only have come from selecting the history; a
  // view that was white from the start would pass without it.
  support->view()->setBackgroundColor(kit::Color{0.5, 0.5, 0.5, 1});
  fill(c.name, c.email, c.comment);
  ASSERT_TRUE(tapButton(sendBtn()));
  ASSERT_TRUE(waitForAlert());

  const auto requests = service().requestsTo(ticketsPath());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].scheme, "https");
  EXPECT_EQ(requests[0].host, service::kServiceHost);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  nlohmann::json expected = {{"subject", "missingcredits"}, {"click_id", "click-77"},
                             {"offer_name", "Castle Builder"}, {"completed_at", "03/05/2016 02:07:09 PM"},
                             {"offer_id", "77"}};
  expected.update(c.sent);
  // With these arguments the parser returns a discarded value for a broken body instead of
  // throwing, so bad JSON shows up as a failed comparison.
  EXPECT_EQ(nlohmann::json::parse(requests[0].body, nullptr, false), expected);

  auto alert = screen.presentedAlert();
  EXPECT_EQ(alert->title(), "Message Sent");
  EXPECT_EQ(alert->message(), "We will review your inquiry and respond shortly.");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "Ok");
  EXPECT_EQ(alert->actions()[0]->style(), kit::AlertActionStyle::Default);

  EXPECT_EQ(nameField()->text(), "");
  EXPECT_EQ(emailField()->text(), "");
  EXPECT_EQ(comment()->text(), "");
  EXPECT_EQ(counter(), "200");
  EXPECT_EQ(support->view()->backgroundColor(), kit::Color::whiteColor());  // the history is selected
  EXPECT_TRUE(historyShown()) << screen.dump();
  EXPECT_TRUE(delegate->messages.empty());
  ASSERT_TRUE(screen.tapAlertAction("Ok"));
  EXPECT_EQ(screen.presentedAlert(), nullptr);
}

// The outer blanks are cut from the name and the address only. A comment left empty is not sent as
// an empty string: the message is then two apostrophes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmailViewControllerTicketTest,
    ::testing::Values(
        TicketCase{"AsTyped", "Ann Lee", "ann@example.com", "I reached level 3 yesterday.",
                   {{"name", "Ann Lee"}, {"email", "ann@example.com"}, {"message", "I reached level 3 yesterday."}}},
        // The blanks and tabs the check ignored are not sent either; the comment goes as typed.
        TicketCase{"BlanksAndTabsAround", " \tAnn Lee\t ", "  ann@example.com\t", "  spaced  ",
                   {{"name", "Ann Lee"}, {"email", "ann@example.com"}, {"message", "  spaced  "}}},
        TicketCase{"NoComment", "Ann", "ann@example.com", "",
                   {{"name", "Ann"}, {"email", "ann@example.com"}, {"message", "''"}}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EmailViewControllerTest, AFailedTicketSaysSoKeepsTheFieldsAndMaySendAgain) {
  // A ticket counts as filed only when the service says it was created, so a 200 with a ticket id
  // in its body fails just like a 500 or a dropped connection.
  const struct {
    const char* what;
    service::ScriptedReply reply;
  } cases[] = {{"server error", {.status = 500}},
               {"ok is not created", {.status = 200, .body = R"({"ticket_id": 1})"}},
               {"dropped", {.fault = service::ScriptedReply::Fault::DropConnection}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    service().clearScripts();
    service().clearRequests();
    service().script("POST", service::kServiceHost, ticketsPath(), c.reply);
    delegate->messages.clear();
    // Each case gets a new support screen and form, so the fields start empty and no history is
    // open from the successful second send of the case before.
    showForm();
    fill("Ann", "ann@example.com", "Where are my coins?");
    ASSERT_TRUE(tapButton(sendBtn()));
    ASSERT_TRUE(waitForAlert());
    auto alert = screen.presentedAlert();
    EXPECT_EQ(alert->title(), "Sorry");
    EXPECT_EQ(alert->message(), "Requesting support ticket has failed.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Ok");
    EXPECT_EQ(nameField()->text(), "Ann");
    EXPECT_EQ(emailField()->text(), "ann@example.com");
    EXPECT_EQ(comment()->text(), "Where are my coins?");
    EXPECT_FALSE(historyShown());
    ASSERT_TRUE(screen.tapAlertAction("Ok"));

    service().clearScripts();
    ASSERT_TRUE(tapButton(sendBtn()));
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(screen.presentedAlert()->title(), "Message Sent");
    ASSERT_TRUE(screen.tapAlertAction("Ok"));
  }
}

TEST_F(EmailViewControllerTest, EveryPressThatPassesSendsOneMoreTicket) {
  showForm();
  fill("Ann", "ann@example.com");
  // The gate holds the scripted reply back until open(), so the holder counts below are read while
  // the requests are still waiting and not after they have finished.
  auto held = std::make_shared<service::ReplyGate>();
  service().script("POST", service::kServiceHost, ticketsPath(), {.status = 201, .body = "{}", .gate = held});
  // Taken before the first press, this is the count the form must come back to. The support screen
  // and the fixture both own the form, so the plain number means little; only the difference does.
  const long holders = form.use_count();
  // Called directly rather than by tapping, so the second press comes before the run loop has
  // turned and nothing of the first can have finished. Neither press blocks the other, and two
  // requests must arrive.
  form->sendPressed();
  form->sendPressed();
  EXPECT_GT(form.use_count(), holders);  // each request holds the form
  ASSERT_TRUE(screen.pumpUntil([&] { return service().requestsTo(ticketsPath()).size() == 2; }, 10s));
  EXPECT_GT(form.use_count(), holders);
  held->open();
  ASSERT_TRUE(waitForAlert());
  // Both replies have been told once the requests let the form go.
  ASSERT_TRUE(screen.pumpUntil([&] { return form.use_count() == holders; }, 10s));
  EXPECT_EQ(screen.presentedAlert()->title(), "Message Sent");
}

TEST_F(EmailViewControllerTest, AFormLetGoWhileItsTicketIsOnTheWayStillTellsTheOutcome) {
  showForm();
  fill("Ann", "ann@example.com");
  auto held = std::make_shared<service::ReplyGate>();
  service().script("POST", service::kServiceHost, ticketsPath(), {.status = 500, .gate = held});
  std::weak_ptr<TNEmailViewController> weak = form;
  form->sendPressed();
  // The parent's list of children, the superview and the fixture each let go here, so from now on
  // only the request can keep the form alive. The accessors of the fixture must not be used after
  // the reset.
  form->removeFromParentViewController();
  form->view()->removeFromSuperview();
  form.reset();
  EXPECT_FALSE(weak.expired());  // the callback holds it
  ASSERT_TRUE(screen.pumpUntil([&] { return service().requestsTo(ticketsPath()).size() == 1; }, 10s));
  EXPECT_FALSE(weak.expired());
  held->open();
  // Once the reply has been handled the callback is released and the form goes with it. A cycle
  // between the form and its request would keep it alive and run into the timeout.
  ASSERT_TRUE(screen.pumpUntil([&] { return weak.expired(); }, 10s));
}

// --- Cancel ------------------------------------------------------------------------

TEST_F(EmailViewControllerTest, CancelShowsTheHistoryAndKeepsWhatWasTyped) {
  showForm();
  support->view()->setBackgroundColor(kit::Color{0.5, 0.5, 0.5, 1});
  // "ann@" would stop Send, so an empty message list afterwards shows that Cancel does not check
  // the fields. The comment has 14 characters, which leaves the counter at 200 - 14 = 186.
  fill("Ann", "ann@", "Half a comment");
  ASSERT_TRUE(tapButton(cancelBtn()));
  screen.pump();
  EXPECT_EQ(support->view()->backgroundColor(), kit::Color::whiteColor());
  EXPECT_TRUE(historyShown()) << screen.dump();
  EXPECT_EQ(nameField()->text(), "Ann");
  EXPECT_EQ(emailField()->text(), "ann@");
  EXPECT_EQ(comment()->text(), "Half a comment");
  EXPECT_EQ(counter(), "186");
  EXPECT_TRUE(delegate->messages.empty());
  ASSERT_TRUE(screen.pumpUntil(testing::clientIsIdle));
  EXPECT_TRUE(service().requestsTo(ticketsPath()).empty());
}

// --- keyboard and scrolling ---------------------------------------------------------

TEST_F(EmailViewControllerTest, OnThePhoneTheKeyboardSetsTheBottomInsetsAndHidingClearsThem) {
  showForm({320, 568});
  ASSERT_TRUE(screen.tap(nameField()));
  screen.pump();  // did-show arrives a turn later
  const kit::EdgeInsets up{0, 0, 216, 0};
  EXPECT_EQ(scroll()->contentInset(), up);
  EXPECT_EQ(scroll()->scrollIndicatorInsets(), up);
  EXPECT_EQ(scroll()->contentOffset().y, 0);  // a field, not the comment: no scrolling

  // A second show with another height must replace the inset and not add to it: 250, not 216 +
  // 250. The override is dropped again right after, so that later shows use the usual height.
  kit::Application::shared().setKeyboardHeight(250);
  kit::showKeyboard();
  EXPECT_EQ(scroll()->contentInset().bottom, 250);
  kit::Application::shared().setKeyboardHeight(std::nullopt);

  ASSERT_TRUE(form->view()->endEditing(true));
  EXPECT_EQ(scroll()->contentInset(), kit::EdgeInsets{});
  EXPECT_EQ(scroll()->scrollIndicatorInsets(), kit::EdgeInsets{});
}

TEST_F(EmailViewControllerTest, EditingTheCommentScrollsSendIntoViewAndEveryPieceCanBeReached) {
  showForm({320, 400});  // 350 points of form, 134 of them left above the keyboard
  ASSERT_TRUE(screen.tap(comment()));
  screen.pump();
  // Works out the part of the content that is above the keyboard. It is a function because the
  // offset moves with each scroll below; a rectangle computed once would be out of date.
  const auto visible = [&] {
    kit::Rect area{scroll()->contentOffset(), scroll()->bounds().size};
    area.size.height -= scroll()->contentInset().bottom;
    return area;
  };
  const kit::Rect send = form->sendButtonView()->frame();
  EXPECT_GE(visible().maxY(), send.maxY()) << visible();
  EXPECT_LE(visible().minY(), send.minY()) << visible();
  // Both edges are checked, so each piece has to fit whole into the 134 points that are left. A
  // piece that grew beyond that would fail here even if scrolling worked.
  for (const auto& piece : form->contentView()->subviews()) {
    scroll()->scrollRectToVisible(piece->frame(), false);
    EXPECT_GE(visible().maxY() + 1e-9, piece->frame().maxY()) << piece->className();
    EXPECT_LE(visible().minY(), piece->frame().minY()) << piece->className();
  }
}

TEST_F(EmailViewControllerTest, OnThePadTheKeyboardLeavesTheInsetsAlone) {
  // Set before the form is built, because the form hears fewer keyboard notices on the pad and has
  // signed up for them by the time its view is loaded.
  kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Pad);
  showForm({360, 400});  // a popover's width
  // Five points that no keyboard would produce serve as a marker: showing must not overwrite them
  // and hiding must not clear them. With an inset of zero, a form that wrongly cleared it on hide
  // would go unnoticed.
  scroll()->setContentInset({0, 0, 5, 0});
  ASSERT_TRUE(screen.tap(comment()));
  screen.pump();
  EXPECT_EQ(scroll()->contentInset(), (kit::EdgeInsets{0, 0, 5, 0}));
  EXPECT_EQ(scroll()->scrollIndicatorInsets(), kit::EdgeInsets{});
  // The Send piece still comes into view.
  const kit::Rect send = form->sendButtonView()->frame();
  EXPECT_GE(scroll()->contentOffset().y + scroll()->bounds().size.height, send.maxY() - 5);
  kit::hideKeyboard();  // the hide is not heard on the pad
  EXPECT_EQ(scroll()->contentInset(), (kit::EdgeInsets{0, 0, 5, 0}));
}

TEST_F(EmailViewControllerTest, DraggingTheContentDownByMoreThanTenPointsEndsEditing) {
  showForm({320, 400});
  // Editing ends only when the offset falls by more than 10 in one step. From 100 to 90 is exactly
  // 10 and keeps the keyboard, to 89.5 is 10.5 and drops it, and a rise keeps it however large it
  // is.
  const struct {
    double from, to;
    bool keyboardStays;
  } cases[] = {{100, 120, true}, {100, 90, true}, {100, 89.5, false}, {0, 140, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // The starting offset is set before the field gets the focus, because this move can itself be
    // a large drop: going from the first case's 120 back to 100 is 20 points and would end
    // editing.
    screen.scrollTo(scroll(), {0, c.from});
    ASSERT_TRUE(kit::typeText(nameField(), ""));  // focus
    ASSERT_TRUE(nameField()->isFirstResponder());
    screen.scrollTo(scroll(), {0, c.to});
    // The form keeps the offset of the last scroll and measures the next one against it, so it
    // must be up to date even when the keyboard stays.
    EXPECT_EQ(form->lastContentOffsetY(), c.to);
    EXPECT_EQ(nameField()->isFirstResponder(), c.keyboardStays);
  }
}

// --- colours -----------------------------------------------------------------------

TEST_F(EmailViewControllerTest, ThePublishersSendColoursApplyOnlyWithACustomization) {
  // This profile exists but has no colours, which must leave the button as the nib made it,
  // without a background image. The rounded corners do not depend on the profile.
  showForm({320, 568}, std::make_shared<TNProfile>());
  EXPECT_EQ(sendBtn()->backgroundImageForState(kit::ControlState::Normal), nullptr);
  EXPECT_EQ(sendBtn()->layer().cornerRadius, 6.0);

  auto colors = std::make_shared<TNColorCustomization>();
  colors->setGeneralEmailSendStatic(colorFromHex(std::string("#FF8000")));
  colors->setGeneralEmailSendOnPress(colorFromHex(std::string("#804000")));
  auto profile = std::make_shared<TNProfile>();
  profile->setColorCustomization(colors);
  showForm({320, 568}, profile);
  auto normal = sendBtn()->backgroundImageForState(kit::ControlState::Normal);
  auto pressed = sendBtn()->backgroundImageForState(kit::ControlState::Highlighted);
  ASSERT_TRUE(normal && pressed);
  // The colours reach the button as images, one for each state, so a pixel is read back: #FF8000
  // must give 0xFF, 0x80, 0x00 with full alpha.
  EXPECT_EQ(normal->pixelAt(0, 0), (kit::Image::Pixel{0xFF, 0x80, 0x00, 0xFF}));
  EXPECT_EQ(pressed->pixelAt(0, 0), (kit::Image::Pixel{0x80, 0x40, 0x00, 0xFF}));
}

// --- inside the support screen's own hands --------------------------------------------

TEST_F(EmailViewControllerTest, TheSupportScreensFormShowsItsMessagesInTheBannerAndGoesBackToTheHistory) {
  // showForm() is not used here, because the support screen has to build, place and wire its own
  // form. Assigning both to the fixture's fields lets the helpers and TearDown work on them.
  support = std::make_shared<TNSupportViewController>("TNSupportViewController", &kit::Bundle::bundleForClass());
  screen.showRoot(support);
  support->selectEmailViewControllerForTransaction(makeTransaction("Pixel Racer", "300"));
  screen.pump();
  form = support->emailViewController();
  ASSERT_FALSE(form->view()->isHidden());
  // The cast turns the screen's pointer into one to its delegate base, so both sides are compared
  // as the same type and not as addresses of different parts of the object.
  EXPECT_EQ(form->delegate().get(), static_cast<TNEmailViewControllerDelegate*>(support.get()));
  EXPECT_EQ(form->transactionInfoView()->lblCredit()->text(), "+300");
  const double width = kit::Application::kDefaultWindowSize.width;
  EXPECT_EQ(form->view()->frame().size.width, width);
  for (const auto& piece : form->contentView()->subviews()) EXPECT_EQ(piece->frame().size.width, width);
  EXPECT_EQ(scroll()->contentSize().width, width);

  auto banner = support->errorLabel();
  ASSERT_TRUE(banner);
  ASSERT_TRUE(tapButton(sendBtn()));
  EXPECT_FALSE(banner->isHidden());
  EXPECT_EQ(banner->text(), "Please enter a valid name");
  ASSERT_TRUE(kit::typeText(nameField(), "A"));
  EXPECT_TRUE(banner->isHidden());

  ASSERT_TRUE(kit::typeText(emailField(), "a@b"));
  ASSERT_TRUE(tapButton(sendBtn()));
  EXPECT_EQ(banner->text(), "Please enter a valid email");
  ASSERT_TRUE(tapButton(cancelBtn()));
  EXPECT_TRUE(form->view()->isHidden());
  EXPECT_TRUE(historyShown());
  EXPECT_FALSE(banner->isHidden());  // Cancel leaves the banner as it is

  // The screen brings back the form it already has: the name typed before the first transaction
  // was cancelled is still there, while the transaction itself is replaced.
  support->selectEmailViewControllerForTransaction(makeTransaction());
  screen.pump();
  EXPECT_EQ(nameField()->text(), "A");
  ASSERT_TRUE(kit::typeText(emailField(), ".com"));
  EXPECT_TRUE(banner->isHidden());
  ASSERT_TRUE(tapButton(sendBtn()));
  ASSERT_TRUE(waitForAlert());
  EXPECT_EQ(screen.presentedAlert()->title(), "Message Sent");
  EXPECT_TRUE(form->view()->isHidden());
  EXPECT_TRUE(historyShown());
  // Send was pressed three times, but the first two presses stopped at the check, so exactly one
  // ticket may have arrived. It must name the second transaction's offer, not Pixel Racer.
  const auto requests = service().requestsTo(ticketsPath());
  ASSERT_EQ(requests.size(), 1u);
  auto body = nlohmann::json::parse(requests[0].body, nullptr, false);
  EXPECT_EQ(body["email"], "a@b.com");
  EXPECT_EQ(body["offer_name"], "Castle Builder");
}

TEST_F(EmailViewControllerTest, TheKeyboardObserversGoWithTheForm) {
  auto& center = kit::NotificationCenter::defaultCenter();
  // On the phone the form listens to two notices, on the pad to one, since it does not react there
  // to the keyboard hiding.
  const struct {
    kit::UserInterfaceIdiom idiom;
    size_t observers;
  } cases[] = {{kit::UserInterfaceIdiom::Phone, 2}, {kit::UserInterfaceIdiom::Pad, 1}};
  for (const auto& c : cases) {
    kit::Device::current().setUserInterfaceIdiom(c.idiom);
    // The fixture's own observer is already in this count, so only the differences are compared.
    // The form is never given a parent, which makes the local pointer its sole owner; reset() then
    // destroys it, and its observers must be gone at once.
    const size_t before = center.observerCount();
    auto lone = std::make_shared<TNEmailViewController>("TNEmailViewController", &kit::Bundle::bundleForClass());
    lone->view();
    EXPECT_EQ(center.observerCount(), before + c.observers);
    lone.reset();
    EXPECT_EQ(center.observerCount(), before);
  }
}

}  // namespace
}  // namespace tavrin
