/*
 * Limits and counts the comment as it is typed. The text view asks before each change, which is
 * where the length is checked and the error look is reset; after a change the counter and the
 * placeholder follow the new text. isUIRestored_ starts false and is cleared by notValid, so the
 * banner notification goes out at the first edit after either, not at each keystroke.
 */
#include "TavrinMedia/offerwall/support/TNEnterCommentView.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Text.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "TavrinMedia/offerwall/support/HideErrorMessageNotification.h"

namespace tavrin {

namespace {

void showIcon(const std::shared_ptr<kit::ImageView>& icon, const char* name) {
  if (icon) icon->setImage(kit::Image::imageNamed(name, kit::Bundle::bundleForClass()));
}

}  // namespace

std::string TNEnterCommentView::identifier() { return "TNEnterCommentView"; }

void TNEnterCommentView::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNEnterCommentView>("TNEnterCommentView", "View")
      .weakOutlet("commentInputField", &TNEnterCommentView::commentInputField_)
      .weakOutlet("charCount", &TNEnterCommentView::charCount_)
      .weakOutlet("commentIcon", &TNEnterCommentView::commentIcon_);
}

// The label takes the input's width at this moment. Without an input it is still created, but with
// width 0 and no parent.
void TNEnterCommentView::awakeFromNib() {
  kit::View::awakeFromNib();
  auto input = commentInputField();
  const double width = input ? input->bounds().size.width : 0;
  lblPlaceholder_ = std::make_shared<kit::Label>(kit::Rect{3.0, 7.0, width, 20.0});
  lblPlaceholder_->setText("Comments");
  lblPlaceholder_->setBackgroundColor(kit::Color::clearColor());
  lblPlaceholder_->setTextColor(kit::Color{199 / 255.0, 199 / 255.0, 205 / 255.0, 1.0});
  lblPlaceholder_->setFont(kit::Font::systemFontOfSize(14));
  if (input) input->addSubview(lblPlaceholder_);
}

// The icon changes only for this piece's own text view, but the flag is cleared for any argument,
// so the next edit calls restoreUI.
void TNEnterCommentView::notValid(const kit::TextView* view) {
  if (view && view == commentInputField().get()) showIcon(commentIcon(), "comment_field_error");
  isUIRestored_ = false;
}

void TNEnterCommentView::restoreUI(const kit::TextView* view) {
  kit::NotificationCenter::defaultCenter().post(kHideErrorMessageNotification, this);
  if (view && view == commentInputField().get()) showIcon(commentIcon(), "comment_field_icon");
  isUIRestored_ = true;
}

bool TNEnterCommentView::textViewShouldChangeTextInRange(kit::TextView& view, kit::TextRange range,
                                                         const std::string& text) {
  // Done before the length check, so even a refused edit resets the error look.
  if (!isUIRestored_) restoreUI(&view);
  // Signed, so that a range longer than the text cannot wrap around.
  const long current = static_cast<long>(kit::text::utf16Length(view.text()));
  const long replaced = static_cast<long>(range.length);
  const long added = static_cast<long>(kit::text::utf16Length(text));
  // With 195 units in the field, replacing 5 by 10 gives 200 and is allowed; replacing 5 by 11
  // gives 201 and is refused. A character outside the basic plane, such as most emoji, counts as
  // two.
  return current - replaced + added <= kMaxCommentLength;
}

void TNEnterCommentView::textViewDidChange(kit::TextView& view) {
  const long left = kMaxCommentLength - static_cast<long>(kit::text::utf16Length(view.text()));
  if (auto counter = charCount()) counter->setText(std::to_string(left));
  if (lblPlaceholder_) lblPlaceholder_->setHidden(view.hasText());
}

void TNEnterCommentView::textViewDidBeginEditing(kit::TextView& view) {
  if (lblPlaceholder_) lblPlaceholder_->setHidden(view.hasText());
}

void TNEnterCommentView::textViewDidEndEditing(kit::TextView& view) {
  // Only ever hides the label; an empty text leaves it as it was.
  if (lblPlaceholder_ && view.hasText()) lblPlaceholder_->setHidden(true);
}

}  // namespace tavrin
