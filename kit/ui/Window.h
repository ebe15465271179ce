#pragma once
// The window: the root of a tree of views on screen, with the root view
// controller whose view fills it. Presented controllers' views are added to
// the window above it.
//
// Threading: main thread only.
#include <memory>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

class ViewController;

class KIT_EXPORT Window : public View {
 public:
  using View::View;
  std::string className() const override { return "Window"; }

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // The old root's view leaves the window, the new root's view is loaded,
  // sized to the window and added, and both get their appearance callbacks.
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // Nothing to show on a headless screen; kept for hosts written against it.
  void makeKeyAndVisible() {}

  // The view in this window that takes typing, if any (kept by View's
  // becomeFirstResponder and resignFirstResponder).
  std::shared_ptr<View> firstResponder() const;
  // Whether this window's keyboard is up.
  bool isKeyboardShown() const { return keyboardShown_; }

 private:
  friend class View;
  std::shared_ptr<ViewController> root_;
  std::weak_ptr<View> firstResponder_;
  bool keyboardShown_ = false;
};

}  // namespace kit
