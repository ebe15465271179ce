#pragma once
// Manages one screen's view: loads it lazily, tells it when it appears and
// disappears, presents other controllers modally and holds child
// controllers.
//
// The view is made on first access by loadView() (the nib named nibName(),
// else a plain View), then viewDidLoad() runs once. A nib that fails to
// load logs an "Error: … could not load its nib" line with the NibError's
// message, and the controller gets a plain View. Appearance callbacks follow the view joining or leaving a
// window (as the root's view, a child's view or by presentation); the
// presenter of a full-screen controller gets them too, an alert's presenter
// does not.
//
// Threading: main thread only. present/dismiss completions, and the did-
// appear/did-disappear callbacks of a transition, run on a later turn of the
// main run loop, never inside the call.
//
//   auto screen = std::make_shared<MyScreen>();
//   root->present(screen, true, [] { ... });      // later: screen->dismiss(true, nullptr);
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Object.h"
#include "kit/ui/View.h"

namespace kit {

class Bundle;
class PopoverPresentationController;

// None: what a popover's delegate answers to keep it a popover on the phone.
enum class ModalPresentationStyle { FullScreen, Popover, None };

enum class InterfaceOrientationMask : unsigned {
  Portrait = 1 << 1,
  PortraitUpsideDown = 1 << 2,
  LandscapeRight = 1 << 3,
  LandscapeLeft = 1 << 4,
  Landscape = (1 << 3) | (1 << 4),
  All = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
  AllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4),
};

enum class StatusBarStyle { Default, LightContent };

class KIT_EXPORT ViewController : public Object {
 public:
  using Completion = std::function<void()>;
  // Loads the nib of a controller; nullptr or a NibError when it could not.
  // Kit's nib loader (kit::installNibLoader) is installed on first need.
  using NibLoader =
      std::function<std::shared_ptr<View>(ViewController& owner, const std::string& nibName, const Bundle* bundle)>;
  static void setNibLoader(NibLoader loader);

  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  explicit ViewController(std::optional<std::string> nibName = std::nullopt, const Bundle* nibBundle = nullptr);
  ~ViewController() override;
  std::string className() const override { return "ViewController"; }

  const std::optional<std::string>& nibName() const { return nibName_; }
  const Bundle* nibBundle() const { return nibBundle_; }

  // --- the view -------------------------------------------------------------
  std::shared_ptr<View> view();  // loads it on first access
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { KIT_ASSERT_MAIN_THREAD(); title_ = std::move(title); }

  // Sends viewWill… now and viewDid… at endAppearanceTransition, to this
  // controller and to the children whose views lie in its view. A repeated
  // call for the same direction does nothing.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();
  Appearance appearanceState() const { return appearance_; }

  // --- presentation ---------------------------------------------------------
  // A child presents through its outermost parent. Refused, with a log line,
  // while that controller already presents one.
  void present(const std::shared_ptr<ViewController>& controller, bool animated, Completion completion);
  // Dismisses what this controller presents, or this controller when it is
  // presented (a child asks its parent); does nothing otherwise.
  void dismiss(bool animated, Completion completion);
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { KIT_ASSERT_MAIN_THREAD(); modalStyle_ = style; }
  // Whether presenting it hides the presenter (and sends the presenter its
  // appearance callbacks). Alerts and popovers leave it showing; a popover
  // shown full screen where there is no room for one covers it.
  virtual bool coversPresenter() const {
    return modalStyle_ == ModalPresentationStyle::FullScreen ||
           (modalStyle_ == ModalPresentationStyle::Popover && !inPopover_ && !presenting_.expired());
  }
  // Made on first use while the style is Popover (kit/ui/PopoverPresentationController.h);
  // none for another style.
  std::shared_ptr<PopoverPresentationController> popoverPresentationController();
  // A popover gives its content's view this size.
  Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(Size size) { KIT_ASSERT_MAIN_THREAD(); preferredContentSize_ = size; }
  // True from a presentation shown as a popover until its dismissal ends.
  bool isPresentedInPopover() const { return inPopover_; }

  // --- children -------------------------------------------------------------
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}

  // --- device ---------------------------------------------------------------
  virtual bool shouldAutorotate() const { return true; }
  virtual InterfaceOrientationMask supportedInterfaceOrientations() const {
    return InterfaceOrientationMask::AllButUpsideDown;
  }
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  // Sent by Application::rotate before the window takes the new size, to
  // every controller of the tree (children and the presentation chain).
  virtual void viewWillTransitionToSize(Size /*size*/) {}

  // --- touches --------------------------------------------------------------
  // A touch passed on by its view (View::touchesBegan); by default it goes
  // on to the superview of this controller's view.
  virtual void touchesBegan(const std::vector<Touch>& touches);

  // For Application::resetForTesting: drops every presentation link below
  // this controller without callbacks.
  void abandonPresentations();

 private:
  void finishPresentation(bool animated, Completion completion);
  void dismissPresented(bool animated, Completion completion);
  std::string describe() const;

  std::optional<std::string> nibName_;
  const Bundle* nibBundle_;  // not owned: bundles live for the process
  std::shared_ptr<View> view_;
  bool loading_ = false;
  std::optional<std::string> title_;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;

  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool presentedCoversPresenter_ = false;
  bool transitioning_ = false;  // a present or dismiss of presented_ is under way
  ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
  std::shared_ptr<PopoverPresentationController> popover_;
  Size preferredContentSize_;
  bool inPopover_ = false;

  std::vector<std::shared_ptr<ViewController>> children_;
  std::weak_ptr<ViewController> parent_;
};

}  // namespace kit
