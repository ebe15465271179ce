/*
 * Loads a controller's view on demand and runs modal presentation, child containment and the
 * appearance callbacks around them. A presentation or dismissal has two halves: the first changes
 * state and starts the appearance transitions at once, the second is posted to the main run loop
 * and ends them. Between the halves transitioning_ is set, and each posted half first checks that
 * presented_ is still the controller it was posted for. The presenter owns what it presents, and
 * the posted tasks hold the presenter weakly.
 */
#include "kit/ui/ViewController.h"

#include <algorithm>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/PopoverPresentationController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {
// A function-local static is built on first use, so a loader can be installed even during static
// initialisation elsewhere.
ViewController::NibLoader& installedNibLoader() {
  static ViewController::NibLoader loader;
  return loader;
}
}  // namespace

// A popover's transition runs on the run loop's clock; the others end on
// the next turn.
namespace {
template <class Task>
void afterTransition(bool popover, bool animated, Task task) {
  // Either way the task is queued and not run inline, so present and dismiss return before their
  // second half runs.
  if (popover && animated)
    RunLoop::main().postAfter(Duration(PopoverPresentationController::kTransitionDuration), std::move(task));
  else
    mainQueue().post(std::move(task));
}
}  // namespace

std::shared_ptr<PopoverPresentationController> ViewController::popoverPresentationController() {
  // The style is checked on each call, so a cached popover_ is not handed out once the style has
  // changed.
  if (modalStyle_ != ModalPresentationStyle::Popover) return nullptr;
  if (!popover_) popover_ = std::make_shared<PopoverPresentationController>(sharedAs<ViewController>());
  return popover_;
}

void ViewController::setNibLoader(NibLoader loader) { installedNibLoader() = std::move(loader); }

ViewController::ViewController(std::optional<std::string> nibName, const Bundle* nibBundle)
    : nibName_(std::move(nibName)), nibBundle_(nibBundle) {}

ViewController::~ViewController() = default;

std::string ViewController::describe() const { return "<" + className() + ">"; }

std::shared_ptr<View> ViewController::view() {
  KIT_ASSERT_MAIN_THREAD();
  // loading_ stops recursion: a call to view() from inside loadView returns the view set so far,
  // perhaps null. It is cleared before viewDidLoad, when view_ is already set. After
  // setView(nullptr) the next call loads again and repeats viewDidLoad.
  if (!view_ && !loading_) {
    loading_ = true;
    loadView();
    // An overridden loadView may set nothing; callers still get a view of the window's size.
    if (!view_) setView(std::make_shared<View>(Rect{{0, 0}, Application::shared().windowSize()}));
    loading_ = false;
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  // A plain view is used when there is no nib name, no installed loader, or the loader returns
  // null.
  if (nibName_ && installedNibLoader()) {
    if (auto loaded = installedNibLoader()(*this, *nibName_, nibBundle_)) {
      setView(std::move(loaded));
      return;
    }
  }
  setView(std::make_shared<View>(Rect{{0, 0}, Application::shared().windowSize()}));
}

void ViewController::setView(std::shared_ptr<View> view) {
  KIT_ASSERT_MAIN_THREAD();
  // The old view's link is cleared only if it still points here, since another controller may have
  // taken that view over.
  if (view_ && view_->viewController().get() == this) view_->setViewController(nullptr);
  view_ = std::move(view);
  if (view_) view_->setViewController(sharedAs<ViewController>());
}

// A repeated call in the same direction does nothing, while the opposite direction may interrupt a
// running transition: Appearing can go straight to Disappearing.
void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  if (isAppearing) {
    if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
    view();
    appearance_ = Appearance::Appearing;
    appearanceAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
    appearance_ = Appearance::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  // Iterates over a copy because the callbacks may add or remove children. Only children whose
  // loaded view lies in this view's tree follow along; the others are not made to load.
  auto children = children_;
  for (auto& child : children)
    if (child->view_ && view_ && child->view_->isDescendantOfView(view_.get()))
      child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  auto children = children_;
  // No view check is needed here, as a child with no transition under way returns at once.
  for (auto& child : children) child->endAppearanceTransition();
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             Completion completion) {
  KIT_ASSERT_MAIN_THREAD();
  if (!controller) return;
  auto host = sharedAs<ViewController>();
  // The outermost container presents: with a child inside B inside A, a call on the child makes A
  // the host. Refused presentations drop the completion.
  if (!host) return;
  while (auto parent = host->parentViewController()) host = std::move(parent);
  if (host->presented_) {
    log("Warning: Attempt to present " + controller->describe() + " on " + host->describe() +
        " which is already presenting " + host->presented_->describe());
    return;
  }
  if (controller == host || controller->presentingViewController() || controller->parentViewController()) {
    log("Application tried to present modally an active controller " + controller->describe() + ".");
    return;
  }
  bool covers = controller->coversPresenter();
  // A popover where there is no room for one is shown full screen.
  auto popover = controller->popoverPresentationController();
  // Recorded once, so the dismissal uses the same timing as the presentation.
  controller->inPopover_ = popover && popover->showsAsPopover();
  if (popover) covers = !controller->inPopover_;
  host->presented_ = controller;
  host->presentedCoversPresenter_ = covers;
  host->transitioning_ = true;
  controller->presenting_ = host;

  auto presentedView = controller->view();
  if (covers) host->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  // Without a window no view is inserted, but the state and the appearance callbacks proceed as
  // usual.
  std::shared_ptr<Window> window = host->view_ ? host->view_->window() : nullptr;
  if (window && controller->inPopover_) {
    presentedView->setAutoresizingMask(AutoresizingMask::None);
    presentedView->setFrame(popover->frameInWindow(window->bounds(), controller->preferredContentSize_));
    window->addSubview(presentedView);
  } else if (window) {
    presentedView->setFrame(window->bounds());
    presentedView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    window->addSubview(presentedView);
  }
  host->finishPresentation(animated, std::move(completion));
}

void ViewController::finishPresentation(bool animated, Completion completion) {
  std::weak_ptr<ViewController> weakHost = sharedAs<ViewController>();
  std::weak_ptr<ViewController> weakPresented = presented_;
  bool popover = presented_ && presented_->inPopover_;
  afterTransition(popover, animated, [weakHost, weakPresented, completion = std::move(completion)]() mutable {
    auto host = weakHost.lock();
    auto presented = weakPresented.lock();
    if (!host || !presented || host->presented_ != presented) return;
    // Cleared before the callbacks, so a dismiss made from the completion starts at once instead
    // of waiting.
    host->transitioning_ = false;
    bool covers = host->presentedCoversPresenter_;
    // A covered presenter's view leaves the window, as on the platform.
    if (covers && host->view_) {
      auto super = host->view_->superview();
      if (super && std::dynamic_pointer_cast<Window>(super)) host->view_->removeFromSuperview();
    }
    presented->endAppearanceTransition();
    if (covers) host->endAppearanceTransition();
    if (completion) completion();
  });
}

// What this controller presents goes first, then the controller itself, then its parent is asked.
// If A presents B and B presents C, B's first dismiss removes C and, once that has ended, a second
// removes B.
void ViewController::dismiss(bool animated, Completion completion) {
  KIT_ASSERT_MAIN_THREAD();
  if (presented_) return dismissPresented(animated, std::move(completion));
  if (auto presenter = presentingViewController()) return presenter->dismissPresented(animated, std::move(completion));
  if (auto parent = parentViewController()) return parent->dismiss(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, Completion completion) {
  auto presented = presented_;
  if (!presented) return;
  auto self = sharedAs<ViewController>();
  if (transitioning_) {
    // Wait for the running transition; the posted task runs after it.
    std::weak_ptr<ViewController> weakSelf = self;
    // The retry looks up presented_ afresh; if nothing is presented by then, it ends without
    // calling the completion.
    afterTransition(presented->inPopover_, true, [weakSelf, animated, completion = std::move(completion)]() mutable {
      if (auto host = weakSelf.lock()) host->dismissPresented(animated, std::move(completion));
    });
    return;
  }
  transitioning_ = true;
  bool covers = presentedCoversPresenter_;
  presented->beginAppearanceTransition(false, animated);
  if (covers) {
    auto presentedView = presented->view_;
    auto window = presentedView ? presentedView->window() : nullptr;
    beginAppearanceTransition(true, animated);
    // The presenter's view goes back beneath the outgoing one, so it is in place when that is
    // removed. Its frame is set anew because the window may have changed size meanwhile.
    if (window && view_ && !view_->superview()) {
      view_->setFrame(window->bounds());
      window->insertSubviewBelow(view_, presentedView);
    }
  }
  std::weak_ptr<ViewController> weakSelf = self;
  bool popover = presented->inPopover_;
  // The strong capture of presented keeps it alive after presented_ is reset below.
  afterTransition(popover, animated, [weakSelf, presented, covers, completion = std::move(completion)]() mutable {
    auto host = weakSelf.lock();
    if (!host || host->presented_ != presented) return;
    presented->inPopover_ = false;
    // Whatever the dismissed controller presents goes with it.
    presented->abandonPresentations();
    if (covers) host->endAppearanceTransition();
    if (presented->view_) presented->view_->removeFromSuperview();
    presented->endAppearanceTransition();
    // State is cleared before the completion, which may therefore present again on the same host.
    host->transitioning_ = false;
    host->presented_.reset();
    presented->presenting_.reset();
    if (completion) completion();
  });
}

// Takes down the whole chain, innermost first, without appearance callbacks. Pending second halves
// then find presented_ changed and return early, so transitioning_ has to be reset here.
void ViewController::abandonPresentations() {
  if (!presented_) return;
  auto presented = std::move(presented_);
  presented_.reset();
  presented->abandonPresentations();
  if (presented->view_) presented->view_->removeFromSuperview();
  presented->presenting_.reset();
  presented->inPopover_ = false;
  transitioning_ = false;
}

// Only the controller relation changes; the child's view is not inserted. Adding a child to its
// current parent again does nothing.
void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  KIT_ASSERT_MAIN_THREAD();
  if (!child || child.get() == this || child->parentViewController().get() == this) return;
  if (child->parentViewController()) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = sharedAs<ViewController>();
}

void ViewController::removeFromParentViewController() {
  KIT_ASSERT_MAIN_THREAD();
  auto parent = parentViewController();
  if (!parent) return;
  // Holds this controller while the parent's list, possibly its last owner, lets go of it.
  auto self = sharedAs<ViewController>();
  auto& siblings = parent->children_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [this](const std::shared_ptr<ViewController>& c) { return c.get() == this; }),
                 siblings.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

// Passes to the superview, not to view_, whose default handler would send the touch straight back
// here.
void ViewController::touchesBegan(const std::vector<Touch>& touches) {
  if (view_)
    if (auto parent = view_->superview()) parent->touchesBegan(touches);
}

}  // namespace kit
