/*
 * Keeps the view tree and its geometry: a view stores its frame origin and its bounds, and derives
 * frame and center from them. Size changes mark layout as needed and autoresize the subviews,
 * which carries on down the tree. Adding or removing a view runs the "will" callbacks on the old
 * hierarchy, then changes the links, then runs the "did" callbacks, with controller appearance
 * transitions wrapped around the whole move. Subviews are ordered back to front, which hit testing
 * reads in reverse. Point conversion and window lookup climb the superview links to the root.
 */
#include "kit/ui/View.h"

#include <algorithm>

#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutEvaluator.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Spreads a change of the superview's length over the flexible parts of one
// axis in proportion to their current lengths (evenly when they are all 0).
void resizeAxis(double& origin, double& length, double oldSuper, double newSuper, bool flexLeading,
                bool flexLength, bool flexTrailing) {
  // Example: the superview grows from 100 to 180 around a view at 20 with length 20, so 60 trails.
  // With length and trailing flexible the sum is 80 and delta 80: length gains 20 and becomes 40,
  // and the trailing part becomes 120 without being stored.
  double delta = newSuper - oldSuper;
  if (delta == 0 || !(flexLeading || flexLength || flexTrailing)) return;
  double leading = origin;
  double trailing = oldSuper - origin - length;
  double sum = (flexLeading ? leading : 0) + (flexLength ? length : 0) + (flexTrailing ? trailing : 0);
  int count = int(flexLeading) + int(flexLength) + int(flexTrailing);
  // A sum of zero or less, possible when the view overhangs its superview, also takes the even
  // split, so nothing divides by zero.
  auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / count; };
  if (flexLeading) origin += share(leading);
  if (flexLength) length += share(length);
  length = std::max(0.0, length);
}

void collectControllers(View& view, std::vector<std::shared_ptr<ViewController>>& out) {
  // A controller counts only at the view it has loaded as its own, so one that several views
  // report is collected once. Outer controllers come before inner ones.
  if (auto controller = view.viewController(); controller && controller->viewIfLoaded().get() == &view)
    out.push_back(std::move(controller));
  for (auto& sub : view.subviews()) collectControllers(*sub, out);
}

void notifyWillMoveToWindow(View& view, Window* window) {
  view.willMoveToWindow(window);
  for (auto& sub : view.subviews()) notifyWillMoveToWindow(*sub, window);
}

void notifyDidMoveToWindow(View& view) {
  view.didMoveToWindow();
  for (auto& sub : view.subviews()) notifyDidMoveToWindow(*sub);
}

// Controllers whose view joins or leaves a window get their appearance
// callbacks, unless a presentation already drives them.
class AppearanceForwarding {
 public:
  AppearanceForwarding(View& view, const Window* oldWindow, const Window* newWindow) {
    // A move from one window straight to another is neither entering nor leaving, so controllers
    // hear nothing.
    bool entering = !oldWindow && newWindow;
    bool leaving = oldWindow && !newWindow;
    if (!entering && !leaving) return;
    std::vector<std::shared_ptr<ViewController>> controllers;
    collectControllers(view, controllers);
    for (auto& c : controllers) {
      auto state = c->appearanceState();
      if ((entering && state == ViewController::Appearance::Disappeared) ||
          (leaving && state == ViewController::Appearance::Appeared)) {
        c->beginAppearanceTransition(entering, false);
        started_.push_back(c);
      }
    }
  }
  ~AppearanceForwarding() {
    for (auto& c : started_) c->endAppearanceTransition();
  }

 private:
  // Exactly the controllers begun in the constructor, held strongly so that they live until the
  // destructor ends their transitions.
  std::vector<std::shared_ptr<ViewController>> started_;
};

}  // namespace

View::View() = default;

View::View(const Rect& frame) : frameOrigin_(frame.origin), bounds_({0, 0}, frame.size) {}

View::~View() = default;

void View::setFrame(const Rect& frame) {
  KIT_ASSERT_MAIN_THREAD();
  Size old = bounds_.size;
  frameOrigin_ = frame.origin;
  bounds_.size = frame.size;
  // A pure move needs no layout and leaves the subviews alone.
  if (!(old == frame.size)) sizeDidChange(old);
}

void View::setBounds(const Rect& bounds) {
  KIT_ASSERT_MAIN_THREAD();
  // The center stays fixed while the size changes: origin 10 and width 100 give center 60, so a
  // new width of 60 puts the origin at 30.
  Point keep = center();
  Size old = bounds_.size;
  bounds_ = bounds;
  frameOrigin_ = {keep.x - bounds.size.width / 2, keep.y - bounds.size.height / 2};
  if (!(old == bounds.size)) sizeDidChange(old);
}

Point View::center() const {
  return {frameOrigin_.x + bounds_.size.width / 2, frameOrigin_.y + bounds_.size.height / 2};
}

void View::setCenter(Point center) {
  KIT_ASSERT_MAIN_THREAD();
  frameOrigin_ = {center.x - bounds_.size.width / 2, center.y - bounds_.size.height / 2};
}

void View::sizeDidChange(Size old) {
  setNeedsLayout();
  if (!autoresizesSubviews_) return;
  // A copy, so that a resize that alters the subview list does not break the loop.
  auto subviews = subviews_;
  for (auto& sub : subviews) sub->autoresize(old, bounds_.size);
}

void View::autoresize(Size oldSuper, Size newSuper) {
  auto mask = autoresizingMask_;
  Rect f = frame();
  resizeAxis(f.origin.x, f.size.width, oldSuper.width, newSuper.width,
             hasFlag(mask, AutoresizingMask::FlexibleLeftMargin), hasFlag(mask, AutoresizingMask::FlexibleWidth),
             hasFlag(mask, AutoresizingMask::FlexibleRightMargin));
  resizeAxis(f.origin.y, f.size.height, oldSuper.height, newSuper.height,
             hasFlag(mask, AutoresizingMask::FlexibleTopMargin), hasFlag(mask, AutoresizingMask::FlexibleHeight),
             hasFlag(mask, AutoresizingMask::FlexibleBottomMargin));
  // When the size changed, this passes the change on to the view's own subviews through
  // sizeDidChange.
  setFrame(f);
}

Color View::tintColor() const {
  if (tintColor_) return *tintColor_;
  if (auto super = superview()) return super->tintColor();
  return Color::systemBlueColor();
}

std::shared_ptr<Window> View::window() const {
  const View* root = this;
  std::shared_ptr<View> holder;
  // root is a raw pointer, so holder keeps the ancestor it points to alive during the climb. The
  // result is null when the topmost view is not a Window.
  while (auto super = root->superview()) {
    holder = std::move(super);
    root = holder.get();
  }
  return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(root->sharedAs<View>()));
}

bool View::isDescendantOfView(const View* view) const {
  if (!view) return false;
  const View* at = this;
  std::shared_ptr<View> holder;
  while (at) {
    // A view counts as its own descendant; attach relies on this to refuse adding a view to
    // itself.
    if (at == view) return true;
    holder = at->superview();
    at = holder.get();
  }
  return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return sharedAs<View>();
  for (auto& sub : subviews_)
    if (auto found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) { attach(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  size_t index = size_t(it - subviews_.begin());
  // A view already below the sibling shifts the index when it leaves.
  auto current = std::find(subviews_.begin(), subviews_.end(), view);
  // Example: in [A, B, C], moving A below C finds index 2, lowered to 1; once A is out, inserting
  // at 1 gives [B, A, C].
  if (current != subviews_.end() && size_t(current - subviews_.begin()) < index) --index;
  attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  size_t index = size_t(it - subviews_.begin()) + 1;
  auto current = std::find(subviews_.begin(), subviews_.end(), view);
  if (current != subviews_.end() && size_t(current - subviews_.begin()) < index) --index;
  attach(view, index);
}

void View::attach(const std::shared_ptr<View>& view, size_t index) {
  KIT_ASSERT_MAIN_THREAD();
  // A view cannot contain itself or one of its ancestors.
  if (!view || isDescendantOfView(view.get())) return;
  // Reordering within the same superview changes no links, so no callbacks run. The index refers
  // to the list without the view and is clamped to its end.
  if (view->superview().get() == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    subviews_.erase(it);
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), view);
    return;
  }
  auto keepAlive = view;
  auto oldWindow = view->window();
  auto newWindow = window();
  bool windowChanges = oldWindow != newWindow;
  // Begins the transitions before the hierarchy changes; they end when this object leaves scope,
  // after the last "did" callback.
  AppearanceForwarding appearance(*view, oldWindow.get(), newWindow.get());
  view->willMoveToSuperview(this);
  // Sent while the old links still stand, because overrides compare the new window with window()
  // to detect leaving.
  if (windowChanges) notifyWillMoveToWindow(*view, newWindow.get());
  if (auto old = view->superview()) {
    old->willRemoveSubview(view.get());
    auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
    if (it != old->subviews_.end()) old->subviews_.erase(it);
  }
  subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), view);
  view->superview_ = sharedAs<View>();
  view->didMoveToSuperview();
  didAddSubview(view.get());
  if (windowChanges) notifyDidMoveToWindow(*view);
}

void View::removeFromSuperview() {
  KIT_ASSERT_MAIN_THREAD();
  auto super = superview();
  if (!super) return;
  auto self = sharedAs<View>();  // the superview may hold the last reference
  auto oldWindow = window();
  AppearanceForwarding appearance(*this, oldWindow.get(), nullptr);
  willMoveToSuperview(nullptr);
  if (oldWindow) notifyWillMoveToWindow(*this, nullptr);
  super->willRemoveSubview(this);
  // As on the platform: constraints that tie the view or its subviews to
  // the views it leaves go with it; those within the moved tree stay.
  for (auto holder = super; holder; holder = holder->superview()) {
    // Gathered first and removed together, so the holder's constraints do not change during the
    // walk.
    std::vector<std::shared_ptr<LayoutConstraint>> ties;
    for (const auto& constraint : holder->constraints()) {
      auto reaches = [this](const std::shared_ptr<View>& item) { return item && item->isDescendantOfView(this); };
      if (reaches(constraint->firstItem()) || reaches(constraint->secondItem())) ties.push_back(constraint);
    }
    holder->removeConstraints(ties);
  }
  // Looked up only now, since the callbacks above may have changed the list.
  auto it = std::find_if(super->subviews_.begin(), super->subviews_.end(),
                         [this](const std::shared_ptr<View>& v) { return v.get() == this; });
  if (it != super->subviews_.end()) super->subviews_.erase(it);
  superview_.reset();
  didMoveToSuperview();
  if (oldWindow) notifyDidMoveToWindow(*this);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  // The end of the list is the front: bringing A forward in [A, B, C] gives [B, C, A].
  std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  // Sending C back in [A, B, C] gives [C, A, B]; the others keep their order.
  std::rotate(subviews_.begin(), it, it + 1);
}

Point View::pointToRoot(Point p) const {
  auto super = superview();
  if (!super) return p;
  // Leaves the bounds' coordinates, then enters the superview's: with bounds origin (0, 50) and
  // frame origin (10, 20), point (5, 60) becomes (15, 30). The root's own frame is not applied.
  return super->pointToRoot({p.x - bounds_.origin.x + frameOrigin_.x, p.y - bounds_.origin.y + frameOrigin_.y});
}

Point View::pointFromRoot(Point p) const {
  auto super = superview();
  if (!super) return p;
  // The ancestors are undone first, from the root down, so the steps exactly reverse pointToRoot.
  Point q = super->pointFromRoot(p);
  return {q.x - frameOrigin_.x + bounds_.origin.x, q.y - frameOrigin_.y + bounds_.origin.y};
}

Point View::convertPointToView(Point point, const View* view) const {
  // Goes by way of the root, so the result is meaningful only when both views share one. A null
  // view means root coordinates.
  Point root = pointToRoot(point);
  return view ? view->pointFromRoot(root) : root;
}

Point View::convertPointFromView(Point point, const View* view) const {
  Point root = view ? view->pointToRoot(point) : point;
  return pointFromRoot(root);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
  // Conversion only shifts points and never scales them, so the size carries over unchanged.
  return {convertPointToView({rect.minX(), rect.minY()}, view), {rect.width(), rect.height()}};
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
  return {convertPointFromView({rect.minX(), rect.minY()}, view), {rect.width(), rect.height()}};
}

void View::layoutIfNeeded() {
  KIT_ASSERT_MAIN_THREAD();
  if (needsLayout_) {
    // Cleared before the work, so a layout request made during this pass stays pending instead of
    // being wiped at the end.
    needsLayout_ = false;
    auto controller = viewController();
    // Only the view that a controller loaded as its own reports layout to it.
    if (controller && controller->viewIfLoaded().get() != this) controller.reset();
    if (controller) controller->viewWillLayoutSubviews();
    // Runs before layoutSubviews, so an override sees the constrained frames and has the last word
    // on them.
    applyConstraints(*this);  // frames of the subviews that constraints place
    layoutSubviews();
    if (controller) controller->viewDidLayoutSubviews();
  }
  // Subviews are visited even when this view needed no layout, since one deeper down may. The copy
  // guards against list changes made by their layout.
  auto subviews = subviews_;
  for (auto& sub : subviews) sub->layoutIfNeeded();
}

std::vector<DrawOperation> View::renderDrawing() {
  GraphicsContext context;
  drawRect(bounds_, context);
  needsDisplay_ = false;
  return context.operations();
}

void View::touchesBegan(const std::vector<Touch>& touches) {
  // A controller takes the touches and ends the climb; otherwise they pass to the superview, and
  // at a root without a controller they are dropped.
  if (auto controller = viewController()) {
    controller->touchesBegan(touches);
    return;
  }
  if (auto parent = superview()) parent->touchesBegan(touches);
}

std::shared_ptr<View> View::hitTest(Point point) {
  // A failed test rules out the whole subtree, so a subview that sticks out of this view is not
  // hit there.
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point)) return nullptr;
  auto subviews = subviews_;
  // From front to back, so the topmost of overlapping subviews wins.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    auto& sub = *it;
    Point inSub{point.x - sub->frameOrigin_.x + sub->bounds_.origin.x,
                point.y - sub->frameOrigin_.y + sub->bounds_.origin.y};
    if (auto hit = sub->hitTest(inSub)) return hit;
  }
  return sharedAs<View>();
}

}  // namespace kit
