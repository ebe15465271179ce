/*
 * Builds the ticket form from five nib pieces stacked in one column inside a scroll view, and
 * turns a press of Send into a support request. The pieces are made first, since the column's
 * height, its layout and the button actions depend on them. Send runs validateFields, reads the
 * same fields again and passes their text with the transaction's details to TavrinRestAPI; the
 * reply ends in an alert and, on success, in the parent's history. The typed text lives only in
 * the fields, so Cancel and a failed request leave it in place.
 */
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Text.h"
#include "kit/system/Device.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ReplyBinding.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/common/ViewControllerUtility.h"
#include "TavrinMedia/common/ViewRounded.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/offerwall/support/TNCancelButtonView.h"
#include "TavrinMedia/offerwall/support/TNEnterCommentView.h"
#include "TavrinMedia/offerwall/support/TNEnterInformationView.h"
#include "TavrinMedia/offerwall/support/TNSupportSendButtonView.h"
#include "TavrinMedia/offerwall/support/TNSupportViewController.h"
#include "TavrinMedia/offerwall/support/TNTransactionInfoView.h"

namespace tavrin {

namespace {

bool isPad() { return kit::Device::current().userInterfaceIdiom() == kit::UserInterfaceIdiom::Pad; }

// The last top-level object of the piece's nib, made without an owner.
template <class Piece>
std::shared_ptr<Piece> loadPiece() {
  auto nib = kit::Nib::nibWithNibName(Piece::identifier(), kit::Bundle::bundleForClass());
  auto objects = nib->instantiateWithOwner(nullptr);
  // The result is null when the nib yields no objects or its last one is of another type, which is
  // why the form tests its pieces before use.
  if (objects.empty()) return nullptr;
  return std::dynamic_pointer_cast<Piece>(objects.back());
}

// A frame of the keyboard's user information ([x, y, width, height]); none
// when the entry is missing or malformed.
std::optional<kit::Rect> keyboardFrame(const nlohmann::json& userInfo, const char* key) {
  if (!userInfo.is_object()) return std::nullopt;
  auto it = userInfo.find(key);
  // Exactly four numbers are accepted: [0, 480, 320, 216] becomes a rectangle 216 high, while an
  // array of three gives none.
  if (it == userInfo.end() || !it->is_array() || it->size() != 4) return std::nullopt;
  double values[4];
  for (size_t i = 0; i < 4; ++i) {
    const nlohmann::json& value = (*it)[i];
    // Tested before get, which throws on a value such as a string.
    if (!value.is_number()) return std::nullopt;
    values[i] = value.get<double>();
  }
  return kit::Rect{values[0], values[1], values[2], values[3]};
}

// A missing field reads as empty text, so validation rejects it just as it does a blank one.
std::string textOf(const std::shared_ptr<kit::TextField>& field) { return field ? field->text() : std::string(); }

}  // namespace

// The keyboard observers are registered with the form as owner, so the
// centre forgets them as the form goes.
TNEmailViewController::~TNEmailViewController() = default;

void TNEmailViewController::registerClass(kit::ClassRegistry& registry) {
  // An owner only: the support screen makes it with its nib name.
  registry.registerClass<TNEmailViewController>("TNEmailViewController", "ViewController")
      .weakOutlet("scrollView", &TNEmailViewController::scrollView_);
}

// May be called before the view has loaded: the piece is still null then, so the transaction is
// only stored and loadPieces passes it on later. After loading, updateUI hands it over at once.
void TNEmailViewController::setTransaction(std::shared_ptr<TNTransaction> transaction) {
  transaction_ = std::move(transaction);
  updateUI();
}

void TNEmailViewController::updateUI() {
  if (transactionInfoView_) transactionInfoView_->setTransaction(transaction_);
}

// --- screen ---------------------------------------------------------------------

void TNEmailViewController::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  // Has to come before the steps below: the content height adds up the pieces' heights, setUIState
  // stacks them and the actions go on buttons inside them.
  loadPieces();
  auto scroll = scrollView();
  contentView_ = std::make_shared<kit::View>(
      kit::Rect{0, 0, scroll ? scroll->bounds().size.width : view()->bounds().size.width, getMaximumHeight()});
  contentView_->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth);
  contentView_->setBackgroundColor(kit::Color::clearColor());
  if (scroll) scroll->addSubview(contentView_);
  // State 0 puts the pieces into contentView_, so it must follow the creation of that view.
  setUIState(0);

  // The form holds the pieces that carry these buttons; a strong capture in an action could keep
  // the form alive through its own buttons.
  std::weak_ptr<TNEmailViewController> weakSelf = sharedAs<TNEmailViewController>();
  if (auto send = sendButtonView_ ? sendButtonView_->sendBtn() : nullptr) {
    send->addTarget(
        weakSelf, [weakSelf](kit::Object*) { if (auto self = weakSelf.lock()) self->sendPressed(); },
        kit::ControlEvent::TouchUpInside);
  }
  if (auto cancel = cancelButtonView_ ? cancelButtonView_->btnCancel() : nullptr) {
    cancel->addTarget(
        weakSelf, [weakSelf](kit::Object*) { if (auto self = weakSelf.lock()) self->didSelectCancel(); },
        kit::ControlEvent::TouchUpInside);
  }
  observeKeyboard();
}

void TNEmailViewController::loadPieces() {
  transactionInfoView_ = loadPiece<TNTransactionInfoView>();
  if (transactionInfoView_) transactionInfoView_->setTransaction(transaction_);
  enterInfoView_ = loadPiece<TNEnterInformationView>();
  enterCommentView_ = loadPiece<TNEnterCommentView>();
  sendButtonView_ = loadPiece<TNSupportSendButtonView>();
  cancelButtonView_ = loadPiece<TNCancelButtonView>();
}

void TNEmailViewController::observeKeyboard() {
  auto self = sharedAs<TNEmailViewController>();
  if (!self) return;
  std::weak_ptr<TNEmailViewController> weak = self;
  auto& center = kit::NotificationCenter::defaultCenter();
  // Shares the form's reference count, so it expires with the form, and the temporary pointer it
  // is made from adds no lasting hold.
  const std::weak_ptr<const void> owner = std::shared_ptr<const void>(self);
  center.addObserver(owner, kit::KeyboardDidShowNotification, nullptr, [weak](const kit::Notification& n) {
    if (auto form = weak.lock()) form->keyboardDidShow(n);
  });
  // The pad's keyboard floats over the popover: its insets stay as they are.
  if (!isPad()) {
    center.addObserver(owner, kit::KeyboardWillHideNotification, nullptr, [weak](const kit::Notification& n) {
      if (auto form = weak.lock()) form->keyboardWillBeHidden(n);
    });
  }
}

void TNEmailViewController::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Applied at each appearance and not at load, so a profile set in between still colours the
  // button.
  setCustomizationColor();
}

void TNEmailViewController::viewDidLayoutSubviews() {
  kit::ViewController::viewDidLayoutSubviews();
  // The content is at least as tall as the form's view, so its size is worked out again whenever
  // layout may have changed those bounds.
  updateContentSize();
}

void TNEmailViewController::setCustomizationColor() {
  // The two colours below are independent: one that is absent leaves that state of the Send button
  // as it was.
  if (!profile_ || !profile_->colorCustomization()) return;
  auto send = sendButtonView_ ? sendButtonView_->sendBtn() : nullptr;
  if (!send) return;
  const auto& colors = *profile_->colorCustomization();
  if (colors.generalEmailSendStatic())
    setBackgroundColor(*send, *colors.generalEmailSendStatic(), kit::ControlState::Normal);
  if (colors.generalEmailSendOnPress())
    setBackgroundColor(*send, *colors.generalEmailSendOnPress(), kit::ControlState::Highlighted);
}

// --- layout ---------------------------------------------------------------------

double TNEmailViewController::getMaximumHeight() const {
  // The origin counts only until setUIState(0) has moved the transaction piece to y = 0. With
  // origin 0 and heights 100, 120, 150, 60 and 60 the result is 490; a missing piece adds nothing.
  double height = transactionInfoView_ ? transactionInfoView_->frame().origin.y : 0;
  const std::shared_ptr<kit::View> pieces[] = {transactionInfoView_, enterInfoView_, enterCommentView_,
                                               sendButtonView_, cancelButtonView_};
  for (const auto& piece : pieces)
    if (piece) height += piece->bounds().size.height;
  return height;
}

// Any state but 0 is only recorded and leaves the pieces where they are; the content size is still
// refreshed.
void TNEmailViewController::setUIState(int state) {
  uiState_ = state;
  if (state == 0 && contentView_) {
    const double width = view()->bounds().size.width;
    const std::shared_ptr<kit::View> pieces[] = {transactionInfoView_, enterInfoView_, enterCommentView_,
                                                 sendButtonView_, cancelButtonView_};
    double y = 0;
    for (const auto& piece : pieces) {
      // Skipped before y moves on, so a missing piece leaves no gap in the column.
      if (!piece) continue;
      contentView_->addSubview(piece);
      // Each piece keeps its nib height and takes the form's width. Heights 100, 120 and 150 give
      // tops at 0, 100 and 220.
      piece->setFrame({0, y, width, piece->bounds().size.height});
      y = piece->frame().maxY();
    }
  }
  updateContentSize();
}

void TNEmailViewController::updateContentSize() {
  auto scroll = scrollView();
  if (!scroll || !contentView_) return;
  double height = transactionInfoView_ ? transactionInfoView_->frame().origin.y : 0;
  // Counts what was really added to the column, so before setUIState(0) has run the sum holds no
  // pieces.
  for (const auto& piece : contentView_->subviews()) height += piece->bounds().size.height;
  const kit::Rect own = view()->bounds();
  // Pieces 490 high in a view of 568 give 568; in a view of 400 they give 490, and the column
  // scrolls.
  scroll->setContentSize({own.size.width, std::max(height, own.size.height)});
}

// --- keyboard and scrolling ---------------------------------------------------------

void TNEmailViewController::keyboardDidShow(const kit::Notification& notification) {
  auto scroll = scrollView();
  if (!scroll) return;
  if (!isPad()) {
    // Only the height of this frame is used. If the entry is unusable, the insets stay as they are
    // and the scrolling below still takes place.
    if (auto begin = keyboardFrame(notification.userInfo, kit::KeyboardFrameBeginUserInfoKey)) {
      const kit::Rect keyboard = view()->convertRectFromView(*begin, nullptr);
      // The third value is the bottom inset: a keyboard 216 high lets the content scroll 216
      // points further, so that its end can rise above the keyboard.
      const kit::EdgeInsets insets{0, 0, keyboard.size.height, 0};
      scroll->setContentInset(insets);
      scroll->setScrollIndicatorInsets(insets);
    }
  }
  // Runs after the insets are set, as they make the room to scroll into. While the comment is
  // being edited, the Send piece directly below it is brought into view. Its frame is relative to
  // contentView_, which starts at (0, 0) in the scroll view, so it serves as a scroll rectangle
  // unconverted.
  auto comment = enterCommentView_ ? enterCommentView_->commentInputField() : nullptr;
  if (comment && comment->isFirstResponder() && sendButtonView_)
    scroll->scrollRectToVisible(sendButtonView_->frame(), true);
}

void TNEmailViewController::keyboardWillBeHidden(const kit::Notification&) {
  auto scroll = scrollView();
  if (!scroll) return;
  scroll->setContentInset({});
  scroll->setScrollIndicatorInsets({});
}

void TNEmailViewController::scrollViewDidScroll(kit::ScrollView& scrollView) {
  const double offsetY = scrollView.contentOffset().y;
  // With a last offset of 120, a callback at 105 ends editing, since 120 > 115; one at 112 does
  // not. The last offset moves on with each callback, so a slow drag in small steps never adds up
  // to the distance.
  if (lastContentOffsetY_ > offsetY + kDismissKeyboardDragDistance) view()->endEditing(true);
  lastContentOffsetY_ = offsetY;
}

// --- the ticket -------------------------------------------------------------------

bool TNEmailViewController::validateFields() {
  view()->endEditing(true);
  auto fields = enterInfoView_;
  auto nameField = fields ? fields->nameTextField() : nullptr;
  auto emailField = fields ? fields->emailTextField() : nullptr;
  // Shared way out for both checks: flags the field, passes on the message and scrolls the piece
  // into view. It always returns false, so the caller can return its result directly.
  auto reject = [&](const std::shared_ptr<kit::TextField>& field, const char* message) {
    if (fields) fields->notValid(field.get());
    if (auto listener = delegate()) listener->invalidInputMessage(message);
    if (auto scroll = scrollView(); scroll && fields) scroll->scrollRectToVisible(fields->frame(), true);
    return false;
  };
  // The name is checked first and ends the method on failure, so the delegate hears at most one
  // message per press, even with both fields wrong.
  if (kit::text::trimWhitespace(textOf(nameField)).empty()) return reject(nameField, kInvalidNameMessage);
  const std::string email = kit::text::trimWhitespace(textOf(emailField));
  if (email.empty() || !Utility::isValidEmail(email)) return reject(emailField, kInvalidEmailMessage);
  return true;
}

void TNEmailViewController::sendPressed() {
  if (!validateFields()) return;
  // Sent as checked: the blanks and tabs around the name and the address are
  // no part of them. The comment goes as typed.
  auto fields = enterInfoView_;
  const std::string name = kit::text::trimWhitespace(textOf(fields ? fields->nameTextField() : nullptr));
  const std::string email = kit::text::trimWhitespace(textOf(fields ? fields->emailTextField() : nullptr));
  auto comment = enterCommentView_ ? enterCommentView_->commentInputField() : nullptr;
  const std::string message = comment ? comment->text() : std::string();
  // Without a transaction these three stay unset, while clickId is an empty string, as it also is
  // for a transaction that has none.
  std::optional<std::string> offerName, completedAt, offerId;
  std::string clickId;
  if (transaction_) {
    offerName = transaction_->offerName();
    completedAt = transaction_->timestamp();
    offerId = transaction_->offerId();
    clickId = transaction_->clickId().value_or("");
  }
  auto self = sharedAs<TNEmailViewController>();
  TavrinRestAPI::sharedInstance().createSupportTicket(
      name, email, message, offerName, completedAt, offerId, clickId,
      bindReply(self,
                [](TNEmailViewController& form, nlohmann::json) {
                  // The alert is presented and the fields are emptied before the parent is asked
                  // to switch to the history. On failure neither happens: the form stays with its
                  // text, ready for another press of Send.
                  form.showTicketCreatedAlert();
                  form.selectHistoryInParent();
                }),
      bindReply(self, [](TNEmailViewController& form) { form.showFailureAlert(); }));
}

void TNEmailViewController::showTicketCreatedAlert() {
  presentOneButtonAlert(*this, "Message Sent", "We will review your inquiry and respond shortly.", "Ok");
  // Part of showing the success alert, so a caller that needs the typed text must read it
  // beforehand.
  clearInputFields();
}

void TNEmailViewController::showFailureAlert() {
  presentOneButtonAlert(*this, "Sorry", "Requesting support ticket has failed.", "Ok");
}

void TNEmailViewController::clearInputFields() {
  if (enterInfoView_) {
    if (auto field = enterInfoView_->nameTextField()) field->setText("");
    if (auto field = enterInfoView_->emailTextField()) field->setText("");
  }
  if (enterCommentView_) {
    if (auto comment = enterCommentView_->commentInputField()) comment->setText("");
    // Taken from the limit, so it agrees with what textViewDidChange computes for an empty text:
    // 200 - 0 = 200.
    if (auto counter = enterCommentView_->charCount())
      counter->setText(std::to_string(TNEnterCommentView::kMaxCommentLength));
  }
}

void TNEmailViewController::didSelectCancel() { selectHistoryInParent(); }

void TNEmailViewController::selectHistoryInParent() {
  // Does nothing when the parent is absent or of another type; the form then stays on screen.
  if (auto support = std::dynamic_pointer_cast<TNSupportViewController>(parentViewController()))
    support->selectHistory();
}

}  // namespace tavrin
