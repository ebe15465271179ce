#pragma once
// A yes/no choice of a form: two buttons, each with a checkmark that shows
// while it is the chosen one. A press on the other answer moves the mark and
// tells the delegate; a press on the chosen one does nothing.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TAVRIN_EXPORT TNOfferTimeCompletedViewDelegate {
 public:
  virtual ~TNOfferTimeCompletedViewDelegate() = default;
  // The button that was pressed, yesButton or noButton.
  virtual void onChoiceChange(const std::shared_ptr<kit::Button>& button) = 0;
};

class TAVRIN_EXPORT TNOfferTimeCompletedView : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "TNOfferTimeCompletedView"; }

  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // Hides both checkmarks.
  void clearSelection();
  // The action of both buttons.
  void onSelectionChange(kit::Object* sender);

  std::shared_ptr<TNOfferTimeCompletedViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNOfferTimeCompletedViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<kit::Button> yesButton() const { return yesButton_.lock(); }
  std::shared_ptr<kit::Button> noButton() const { return noButton_.lock(); }
  std::shared_ptr<kit::ImageView> yesCheckmark() const { return yesCheckmark_.lock(); }
  std::shared_ptr<kit::ImageView> noCheckmark() const { return noCheckmark_.lock(); }

 private:
  std::weak_ptr<TNOfferTimeCompletedViewDelegate> delegate_;
  std::weak_ptr<kit::Button> yesButton_;
  std::weak_ptr<kit::Button> noButton_;
  std::weak_ptr<kit::ImageView> yesCheckmark_;
  std::weak_ptr<kit::ImageView> noCheckmark_;
};

}  // namespace tavrin
