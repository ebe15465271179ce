#pragma once
// A chooser of one of three ticket subjects, each with a checkmark. Nothing
// in the framework shows it today: the ticket's subject is fixed by the
// request.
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

class TAVRIN_EXPORT TNChooseSubjectViewDelegate {
 public:
  virtual ~TNChooseSubjectViewDelegate() = default;
  // The subject's button that was pressed.
  virtual void onSubjectChange(kit::Button* button) = 0;
};

class TAVRIN_EXPORT TNChooseSubjectView : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "TNChooseSubjectView"; }
  // The nib name.
  static std::string identifier();
  static void registerClass(kit::ClassRegistry& registry);

  // Hides the three checkmarks.
  void clearSelection();
  // The three buttons' action: a subject not chosen yet becomes the only
  // one checked and is told to the delegate; the chosen one again does nothing.
  void onSelectionChange(kit::Object* sender);

  std::shared_ptr<TNChooseSubjectViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNChooseSubjectViewDelegate> delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<kit::Button> notCreditBtn() const { return notCreditBtn_.lock(); }
  std::shared_ptr<kit::Button> reportBtn() const { return reportBtn_.lock(); }
  std::shared_ptr<kit::Button> otherBtn() const { return otherBtn_.lock(); }
  std::shared_ptr<kit::ImageView> notCreditCheckmark() const { return notCreditCheckmark_.lock(); }
  std::shared_ptr<kit::ImageView> reportCheckmark() const { return reportCheckmark_.lock(); }
  std::shared_ptr<kit::ImageView> otherCheckmark() const { return otherCheckmark_.lock(); }

 private:
  std::weak_ptr<kit::Button> notCreditBtn_;
  std::weak_ptr<kit::Button> reportBtn_;
  std::weak_ptr<kit::Button> otherBtn_;
  std::weak_ptr<kit::ImageView> notCreditCheckmark_;
  std::weak_ptr<kit::ImageView> reportCheckmark_;
  std::weak_ptr<kit::ImageView> otherCheckmark_;
  std::weak_ptr<TNChooseSubjectViewDelegate> delegate_;
};

}  // namespace tavrin
