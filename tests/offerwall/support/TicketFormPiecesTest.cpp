// The ticket form's pieces on their own: each loads as the last object of
// the nib of its name, and the two pieces that the form does not show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Image.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/offerwall/support/HideErrorMessageNotification.h"
#include "TavrinMedia/offerwall/support/TNCancelButtonView.h"
#include "TavrinMedia/offerwall/support/TNChooseSubjectView.h"
#include "TavrinMedia/offerwall/support/TNEnterCommentView.h"
#include "TavrinMedia/offerwall/support/TNEnterInformationView.h"
#include "TavrinMedia/offerwall/support/TNEnterOfferTitleView.h"
#include "TavrinMedia/offerwall/support/TNSupportSendButtonView.h"
#include "TavrinMedia/offerwall/support/TNTransactionInfoView.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin {
namespace {

// The piece's identifier doubles as the nib name. The empty check has to come before back(), which
// is undefined on an empty vector. A last object of another type gives null through the cast, so
// callers assert the result.
template <class Piece>
std::shared_ptr<Piece> loadPiece() {
  auto objects = kit::Nib::nibWithNibName(Piece::identifier(), kit::Bundle::bundleForClass())
                     ->instantiateWithOwner(nullptr);
  if (objects.empty()) return nullptr;
  return std::dynamic_pointer_cast<Piece>(objects.back());
}

// A missing view or image gives nullopt, which equals no name, so a comparison fails with a
// readable message instead of crashing on a null pointer.
std::optional<std::string> imageName(const std::shared_ptr<kit::ImageView>& view) {
  if (!view || !view->image()) return std::nullopt;
  return view->image()->name();
}

class TicketFormPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    // The null sender filter lets in posts from every piece. The handler captures the fixture, so
    // the token is kept as a member. Members are destroyed in reverse order, so the token is
    // released before the list that the handler writes to.
    token_ = kit::NotificationCenter::defaultCenter().addObserver(
        kHideErrorMessageNotification, nullptr, [this](const kit::Notification& n) {
          senders.push_back(n.sender);
          EXPECT_TRUE(n.userInfo.is_null());
        });
  }

  // Puts a piece in the window, so its fields can take the focus.
  template <class Piece>
  std::shared_ptr<Piece> showPiece() {
    auto piece = loadPiece<Piece>();
    // A piece that failed to load is not added to the window; it goes back as null for the test's
    // own assertion to report.
    if (piece) screen.window()->addSubview(piece);
    return piece;
  }

  testing::ScreenHelper screen;
  // Senders in the order they posted. The addresses are only compared, never followed.
  std::vector<const void*> senders;

 private:
  std::shared_ptr<const void> token_;
};

TEST_F(TicketFormPiecesTest, EachPieceIsMadeFromTheNibOfItsName) {
  EXPECT_EQ(TNTransactionInfoView::identifier(), "TNTransactionInfoView");
  EXPECT_EQ(TNEnterInformationView::identifier(), "TNEnterInformationView");
  EXPECT_EQ(TNEnterCommentView::identifier(), "TNEnterCommentView");
  EXPECT_EQ(TNSupportSendButtonView::identifier(), "TNSupportSendButtonView");
  EXPECT_EQ(TNCancelButtonView::identifier(), "TNCancelButtonView");
  EXPECT_EQ(TNChooseSubjectView::identifier(), "TNChooseSubjectView");
  EXPECT_EQ(TNEnterOfferTitleView::identifier(), "TNEnterOfferTitleView");

  auto info = loadPiece<TNTransactionInfoView>();
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->lblCredit() && info->lblOfferName() && info->lblOfferDesc() && info->lblOfferOpenedDate());
  auto fields = loadPiece<TNEnterInformationView>();
  ASSERT_TRUE(fields && fields->nameTextField() && fields->emailTextField() && fields->contentView());
  // The piece is its fields' delegate itself, which is how typing reaches it. The cast picks the
  // base part whose address the field holds.
  EXPECT_EQ(fields->nameTextField()->delegate().get(), static_cast<kit::TextFieldDelegate*>(fields.get()));
  EXPECT_EQ(fields->emailTextField()->delegate().get(), static_cast<kit::TextFieldDelegate*>(fields.get()));
  EXPECT_EQ(imageName(fields->nameIcon()), "name_field_icon");
  EXPECT_EQ(imageName(fields->emailIcon()), "email_field_icon");
  EXPECT_FALSE(fields->isUIRestored());
  auto comment = loadPiece<TNEnterCommentView>();
  ASSERT_TRUE(comment && comment->commentInputField() && comment->charCount());
  EXPECT_EQ(comment->commentInputField()->delegate().get(), static_cast<kit::TextViewDelegate*>(comment.get()));
  EXPECT_EQ(imageName(comment->commentIcon()), "comment_field_icon");
  auto send = loadPiece<TNSupportSendButtonView>();
  ASSERT_TRUE(send && send->sendBtn());
  EXPECT_EQ(send->sendBtn()->layer().cornerRadius, 6.0);
  EXPECT_EQ(send->sendBtn()->layer().borderColor, kit::Color::clearColor());
  auto cancel = loadPiece<TNCancelButtonView>();
  ASSERT_TRUE(cancel && cancel->btnCancel());
}

TEST_F(TicketFormPiecesTest, NotValidLooksOnlyAtThePiecesOwnFields) {
  auto fields = showPiece<TNEnterInformationView>();
  ASSERT_TRUE(fields);
  auto stranger = std::make_shared<kit::TextField>();
  const kit::Color black = kit::Color::blackColor();
  // Both a field from elsewhere and null must be harmless. The cast on nullptr gives the two list
  // entries one type, without which the loop's braced list would not compile.
  for (const kit::TextField* field : {stranger.get(), static_cast<kit::TextField*>(nullptr)}) {
    // Restoring raises the flag that notValid must then lower, so the second pass cannot succeed
    // on what the first one left behind.
    fields->restoreUI(fields->nameTextField().get());
    fields->notValid(field);
    // The flag drops even for a field the piece does not own, while icons and colours stay as they
    // were.
    EXPECT_FALSE(fields->isUIRestored());
    EXPECT_EQ(imageName(fields->nameIcon()), "name_field_icon");
    EXPECT_EQ(imageName(fields->emailIcon()), "email_field_icon");
    EXPECT_EQ(fields->emailTextField()->textColor(), black);
  }
  // With one of its own fields only that field's icon turns to the error image; the text stays
  // black.
  fields->notValid(fields->nameTextField().get());
  EXPECT_EQ(imageName(fields->nameIcon()), "name_field_error");
  EXPECT_EQ(fields->nameTextField()->textColor(), black);
  // The restores in the loop have posted as well, so the list is emptied to count just the next
  // one.
  senders.clear();
  fields->restoreUI(stranger.get());  // still tells the banner
  EXPECT_EQ(senders, std::vector<const void*>{fields.get()});
  EXPECT_TRUE(fields->isUIRestored());
  // The restore was for a field from elsewhere, so the flag came back up but the name icon keeps
  // its error.
  EXPECT_EQ(imageName(fields->nameIcon()), "name_field_error");
}

TEST_F(TicketFormPiecesTest, TheNotificationComesFromThePieceBeforeItsIconChanges) {
  auto comment = showPiece<TNEnterCommentView>();
  ASSERT_TRUE(comment);
  comment->notValid(comment->commentInputField().get());
  EXPECT_EQ(imageName(comment->commentIcon()), "comment_field_error");
  std::optional<std::string> iconWhenPosted;
  // This second observer reads the icon from inside the post, which is the only moment that tells
  // whether the notification goes out before or after the icon changes.
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      kHideErrorMessageNotification, nullptr,
      [&](const kit::Notification&) { iconWhenPosted = imageName(comment->commentIcon()); });
  ASSERT_TRUE(kit::typeText(comment->commentInputField(), "a"));
  EXPECT_EQ(iconWhenPosted, "comment_field_error");
  EXPECT_EQ(imageName(comment->commentIcon()), "comment_field_icon");
  EXPECT_EQ(senders, std::vector<const void*>{comment.get()});
  // The limit is 200, so one typed letter leaves 199.
  EXPECT_EQ(comment->charCount()->text(), "199");
}

TEST_F(TicketFormPiecesTest, ACommentSetPastTheLimitByCodeTakesOnlyEditsThatEndWithinIt) {
  auto comment = showPiece<TNEnterCommentView>();
  ASSERT_TRUE(comment);
  auto input = comment->commentInputField();
  // At 205 characters both edits below would still end above 200: typing gives 206 and deleting
  // gives 204, so each is refused and the text stays as it was.
  input->setText(std::string(205, 'z'));  // set by code, not typed
  EXPECT_FALSE(kit::typeText(input, "a"));
  EXPECT_FALSE(kit::deleteBackward(input));  // 204 is still too long
  EXPECT_EQ(kit::text::utf16Length(input->text()), 205u);
  // Replacing 10 characters with 2 ends at 205 - 10 + 2 = 197, which is within the limit, so the
  // edit is taken and 3 remain.
  EXPECT_TRUE(kit::replaceText(input, 195, 10, "ab"));
  EXPECT_EQ(comment->charCount()->text(), "3");
  // Removing all 197 leaves the comment empty, which brings the count back to 200 and shows the
  // placeholder again.
  EXPECT_TRUE(kit::replaceText(input, 0, 197, ""));
  EXPECT_EQ(comment->charCount()->text(), "200");
  EXPECT_FALSE(comment->lblPlaceholder()->isHidden());
}

TEST_F(TicketFormPiecesTest, ThePlaceholderComesBackOnlyWhenEditingBeginsOnAnEmptyComment) {
  auto comment = showPiece<TNEnterCommentView>();
  ASSERT_TRUE(comment);
  auto input = comment->commentInputField();
  auto placeholder = comment->lblPlaceholder();
  input->setText("typed elsewhere");  // no delegate message
  EXPECT_FALSE(placeholder->isHidden());
  // The start of editing is what makes the piece look at the text; finding some, it hides the
  // placeholder.
  ASSERT_TRUE(input->becomeFirstResponder());
  EXPECT_TRUE(placeholder->isHidden());
  ASSERT_TRUE(input->resignFirstResponder());
  EXPECT_TRUE(placeholder->isHidden());
  // Emptied by code between two edits, so it is the next start of editing that has to notice and
  // bring the placeholder back.
  input->setText("");
  ASSERT_TRUE(input->becomeFirstResponder());
  EXPECT_FALSE(placeholder->isHidden());
  ASSERT_TRUE(input->resignFirstResponder());  // ending on an empty comment changes nothing
  EXPECT_FALSE(placeholder->isHidden());
}

// --- the two pieces nothing shows ----------------------------------------------------

class RecordingSubjects : public TNChooseSubjectViewDelegate {
 public:
  // Keeps each button in order of arrival, so the test can tell a repeated message from a missing
  // one.
  void onSubjectChange(kit::Button* button) override { pressed.push_back(button); }
  std::vector<kit::Button*> pressed;
};

TEST_F(TicketFormPiecesTest, TheSubjectChooserChecksOneSubjectAtATime) {
  auto chooser = showPiece<TNChooseSubjectView>();
  ASSERT_TRUE(chooser);
  auto subjects = std::make_shared<RecordingSubjects>();
  chooser->setDelegate(subjects);
  // Reads the three checkmarks afresh on each call, in the order not credited, report, other.
  const auto checked = [&] {
    return std::vector<bool>{!chooser->notCreditCheckmark()->isHidden(), !chooser->reportCheckmark()->isHidden(),
                             !chooser->otherCheckmark()->isHidden()};
  };
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(imageName(chooser->reportCheckmark()), "checkmark");

  ASSERT_TRUE(screen.tap(chooser->reportBtn()));
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  ASSERT_TRUE(screen.tap(chooser->reportBtn()));  // the chosen one again: nothing
  ASSERT_TRUE(screen.tap(chooser->otherBtn()));
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
  // Three taps but two messages: the repeated tap on the chosen subject never reached the
  // delegate.
  EXPECT_EQ(subjects->pressed, (std::vector<kit::Button*>{chooser->reportBtn().get(), chooser->otherBtn().get()}));

  // The chooser passes itself as the sender, which matches no button, so the present choice must
  // stay.
  chooser->onSelectionChange(chooser.get());  // not one of its buttons
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
  chooser->clearSelection();
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));
  // The same button was chosen before the clearing. That it reports again, as the third message,
  // shows that clearing forgets the choice and does not merely hide the checkmark.
  ASSERT_TRUE(screen.tap(chooser->otherBtn()));
  EXPECT_EQ(subjects->pressed.size(), 3u);
}

TEST_F(TicketFormPiecesTest, TheOfferTitlePieceFlagsAndRestoresItsFieldWithoutColours) {
  auto title = showPiece<TNEnterOfferTitleView>();
  ASSERT_TRUE(title && title->offerNameField());
  EXPECT_EQ(title->offerNameField()->delegate().get(), static_cast<kit::TextFieldDelegate*>(title.get()));
  ASSERT_TRUE(kit::typeText(title->offerNameField(), "Castle"));
  // The whole word goes in with one typeText call and gives one notification, sent by the piece
  // and not by the field.
  EXPECT_EQ(senders, std::vector<const void*>{title.get()});
  title->notValid(title->offerNameField().get());
  EXPECT_EQ(imageName(title->nameIcon()), "title_field_error");
  EXPECT_EQ(title->offerNameField()->textColor(), kit::Color::blackColor());
  // Clearing counts as an edit: it posts a second time and takes the error icon away.
  ASSERT_TRUE(kit::clearField(title->offerNameField()));
  EXPECT_EQ(senders.size(), 2u);
  EXPECT_EQ(imageName(title->nameIcon()), "title_field_icon");
  EXPECT_EQ(title->offerNameField()->text(), "");
}

}  // namespace
}  // namespace tavrin
