#pragma once
// A rectangle on screen: frame in its superview, bounds in its own
// coordinates, appearance values, ordered subviews, layout and hit testing.
// Views hold their subviews; a subview holds its superview weakly.
//
// Threading: main thread only (checked in debug builds).
//
//   auto box = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 50});
//   box->addSubview(label);
//   auto hit = box->hitTest({10, 10});
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Object.h"

namespace kit {

class Window;
class View;
class ViewController;
class GestureRecognizer;
class LayoutConstraint;
enum class AnimationOptions : std::uint32_t;  // kit/ui/Animation.h

// A finger that came down on the screen: the view it hit and where.
struct KIT_EXPORT Touch {
  std::weak_ptr<View> view;
  Point locationInWindow;
};

enum class AutoresizingMask : std::uint32_t {
  None = 0,
  FlexibleLeftMargin = 1 << 0,
  FlexibleWidth = 1 << 1,
  FlexibleRightMargin = 1 << 2,
  FlexibleTopMargin = 1 << 3,
  FlexibleHeight = 1 << 4,
  FlexibleBottomMargin = 1 << 5,
};
constexpr AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
  return AutoresizingMask(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool hasFlag(AutoresizingMask mask, AutoresizingMask flag) {
  return (std::uint32_t(mask) & std::uint32_t(flag)) != 0;
}

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right };

// Which corners a rounded mask path rounds.
enum class RectCorner : std::uint32_t {
  TopLeft = 1 << 0,
  TopRight = 1 << 1,
  BottomLeft = 1 << 2,
  BottomRight = 1 << 3,
  All = 0xF,
};
constexpr RectCorner operator|(RectCorner a, RectCorner b) { return RectCorner(std::uint32_t(a) | std::uint32_t(b)); }

// A mask path with rounded corners, kept as values.
struct KIT_EXPORT RoundedMaskPath {
  Rect rect;
  RectCorner corners = RectCorner::All;
  Size cornerRadii;
  bool operator==(const RoundedMaskPath&) const = default;
};

// The layer's values that the framework sets.
struct KIT_EXPORT Layer {
  double cornerRadius = 0;
  std::optional<Color> borderColor;  // none: the platform's opaque black
  double borderWidth = 0;
  bool masksToBounds = false;
  bool shouldRasterize = false;
  std::optional<RoundedMaskPath> mask;
};

class KIT_EXPORT View : public Object {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;
  std::string className() const override { return "View"; }

  // --- geometry -----------------------------------------------------------
  Rect frame() const { return {frameOrigin_, bounds_.size}; }
  void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  // A new size keeps the centre; the origin is the scroll offset of later
  // scroll views.
  void setBounds(const Rect& bounds);
  Point center() const;
  void setCenter(Point center);

  // --- appearance ---------------------------------------------------------
  double alpha() const { return alpha_; }
  void setAlpha(double alpha) { KIT_ASSERT_MAIN_THREAD(); alpha_ = alpha; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { KIT_ASSERT_MAIN_THREAD(); hidden_ = hidden; }
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(std::optional<Color> color) {
    KIT_ASSERT_MAIN_THREAD();
    backgroundColor_ = std::move(color);
  }
  // Own tint, else the superview's, else the platform's default blue.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color) { KIT_ASSERT_MAIN_THREAD(); tintColor_ = std::move(color); }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { KIT_ASSERT_MAIN_THREAD(); userInteractionEnabled_ = enabled; }
  int tag() const { return tag_; }
  void setTag(int tag) { KIT_ASSERT_MAIN_THREAD(); tag_ = tag; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { KIT_ASSERT_MAIN_THREAD(); contentMode_ = mode; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool clips) { KIT_ASSERT_MAIN_THREAD(); layer_.masksToBounds = clips; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  // --- hierarchy ----------------------------------------------------------
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  // The window at the root of this view's tree, if any.
  std::shared_ptr<Window> window() const;
  // Adds on top; a view that has another superview leaves it first.
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, size_t index);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  // True for the view itself too, as on the platform.
  bool isDescendantOfView(const View* view) const;
  // The first view with the tag in this tree (itself included), depth first.
  std::shared_ptr<View> viewWithTag(int tag);

  // Hooks, called after the change.
  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* /*newWindow*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* /*subview*/) {}
  virtual void willRemoveSubview(View* /*subview*/) {}

  // --- coordinates (between views of one tree; nullptr = the root's) -------
  Point convertPointToView(Point point, const View* view) const;
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(const Rect& rect, const View* view) const;
  Rect convertRectFromView(const Rect& rect, const View* view) const;

  // --- layout -------------------------------------------------------------
  void setNeedsLayout() { KIT_ASSERT_MAIN_THREAD(); needsLayout_ = true; }
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view when marked, then its subviews, as the platform's
  // layout pass does.
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(AutoresizingMask mask) { KIT_ASSERT_MAIN_THREAD(); autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { KIT_ASSERT_MAIN_THREAD(); autoresizesSubviews_ = on; }
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool on) {
    KIT_ASSERT_MAIN_THREAD();
    translatesAutoresizingMask_ = on;
  }

  // --- sizing and constraints (kit/ui/LayoutConstraint.h) -------------------
  // The size this view would like within `size`; the current size by default.
  virtual Size sizeThatFits(Size /*size*/) const { return bounds_.size; }
  // The natural size of the content; a side below 0 has none (the default).
  virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
  static constexpr double kNoIntrinsicMetric = -1;
  // Constraints installed on this view, which holds them.
  void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
  void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
  void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
  // The smallest size that the constraints inside this view allow, with an
  // axis whose fitting priority is required (1000) held at the target's.
  Size systemLayoutSizeFittingSize(Size target);
  Size systemLayoutSizeFittingSize(Size target, float horizontalPriority, float verticalPriority);

  // --- animation (kit/ui/Animation.h: options and the records tests read) ---
  using Animations = std::function<void()>;
  using AnimationCompletion = std::function<void(bool finished)>;
  static void animate(double duration, Animations animations);
  static void animate(double duration, Animations animations, AnimationCompletion completion);
  static void animate(double duration, double delay, AnimationOptions options, Animations animations,
                      AnimationCompletion completion);
  static void animate(double duration, double delay, double damping, double velocity, AnimationOptions options,
                      Animations animations, AnimationCompletion completion);

  // --- drawing ------------------------------------------------------------
  virtual void drawRect(const Rect& /*rect*/, GraphicsContext& /*context*/) {}
  void setNeedsDisplay() { KIT_ASSERT_MAIN_THREAD(); needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }
  // Draws this view's own content (not its subviews) into a fresh context.
  std::vector<DrawOperation> renderDrawing();

  // --- events -------------------------------------------------------------
  // The deepest visible, interactive view under the point (in this view's
  // coordinates), topmost subview first; none when this view is hidden,
  // nearly transparent, not interactive or the point is outside its bounds.
  virtual std::shared_ptr<View> hitTest(Point point);
  virtual bool pointInside(Point point) const { return bounds_.contains(point); }
  // A touch that no control, tap recognizer, text input or list cell took
  // (see kit::tap). By default it goes up the responder chain: this view's
  // controller when it is a controller's view, else the superview.
  virtual void touchesBegan(const std::vector<Touch>& touches);

  // --- first responder ----------------------------------------------------
  // The window keeps one first responder, the view that takes the keyboard's
  // input. The first view to take focus brings the keyboard up and the last
  // to give it up takes it down; focus moving from one view to another keeps
  // it up (see Application::postKeyboardShow).
  virtual bool canBecomeFirstResponder() const { return false; }
  // False when this view cannot take focus, is in no window, refuses, or the
  // current first responder refuses to give it up.
  bool becomeFirstResponder();
  // True when this view gave up focus or had none.
  bool resignFirstResponder();
  bool isFirstResponder() const;
  // Resigns the first responder if it lies in this view's tree (this view
  // included); with force it is not asked. True when none is left there.
  bool endEditing(bool force);

  // Called by the nib loader once every outlet is connected.
  virtual void awakeFromNib() {}

  // --- gesture recognizers (kit/ui/GestureRecognizer.h) -------------------
  // The view holds them; each holds the view weakly.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // The controller whose view this is (set by ViewController).
  std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }
  void setViewController(const std::shared_ptr<ViewController>& controller) {
    KIT_ASSERT_MAIN_THREAD();
    controller_ = controller;
  }

 protected:
  // Interaction is on by default; labels and image views turn it off.
  void setDefaultUserInteraction(bool enabled) { KIT_ASSERT_MAIN_THREAD(); userInteractionEnabled_ = enabled; }
  // Asked before this view takes or gives up focus (not when it is forced
  // away), and told after it did, before any keyboard notification.
  virtual bool shouldBecomeFirstResponder() { return true; }
  virtual bool shouldResignFirstResponder() { return true; }
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}

 private:
  void sizeDidChange(Size old);
  void autoresize(Size oldSuperSize, Size newSuperSize);
  void attach(const std::shared_ptr<View>& view, size_t index);
  void detachFromSuperview();
  Point pointToRoot(Point point) const;
  Point pointFromRoot(Point point) const;
  bool giveUpFocus(bool force, bool keyboardStays);

  Point frameOrigin_;
  Rect bounds_;
  double alpha_ = 1;
  bool hidden_ = false;
  std::optional<Color> backgroundColor_;
  std::optional<Color> tintColor_;
  bool userInteractionEnabled_ = true;
  int tag_ = 0;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  Layer layer_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<View> superview_;
  std::weak_ptr<ViewController> controller_;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  bool autoresizesSubviews_ = true;
  bool translatesAutoresizingMask_ = true;
  AutoresizingMask autoresizingMask_ = AutoresizingMask::None;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

}  // namespace kit
