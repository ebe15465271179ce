#pragma once
// The ticket form's comment piece: a text view of at most 200 characters
// (UTF-16 units, as the keyboard counts them) with a counter of what is
// left and a grey "Comments" placeholder while it is empty. Its first edit
// posts "HideErrorMessageNotification" like the other entry pieces.
//
// Threading: main thread only; the text view's delegate messages run inline.
#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNEnterCommentView : public kit::View,
                           public kit::TextViewDelegate,
                           public kit::TextViewShouldChangeText,
                           public kit::TextViewDidChange,
                           public kit::TextViewDidBeginEditing,
                           public kit::TextViewDidEndEditing {
 public:
  static constexpr long kMaxCommentLength = 200;

  using kit::View::View;
  std::string className() const override { return "TNEnterCommentView"; }
  // The nib name.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // Adds the placeholder label inside the text view.
  void awakeFromNib() override;

  // Nothing flags the comment today; kept for the piece's symmetry.
  void notValid(const kit::TextView* view);
  void restoreUI(const kit::TextView* view);
  bool isUIRestored() const { return isUIRestored_; }

  bool textViewShouldChangeTextInRange(kit::TextView& view, kit::TextRange range, const std::string& text) override;
  void textViewDidChange(kit::TextView& view) override;
  void textViewDidBeginEditing(kit::TextView& view) override;
  void textViewDidEndEditing(kit::TextView& view) override;

  std::shared_ptr<kit::TextView> commentInputField() const { return commentInputField_.lock(); }
  std::shared_ptr<kit::Label> charCount() const { return charCount_.lock(); }
  std::shared_ptr<kit::ImageView> commentIcon() const { return commentIcon_.lock(); }
  const std::shared_ptr<kit::Label>& lblPlaceholder() const { return lblPlaceholder_; }

 private:
  std::weak_ptr<kit::TextView> commentInputField_;
  std::weak_ptr<kit::Label> charCount_;
  std::weak_ptr<kit::ImageView> commentIcon_;
  std::shared_ptr<kit::Label> lblPlaceholder_;
  bool isUIRestored_ = false;
};

}  // namespace tavrin
