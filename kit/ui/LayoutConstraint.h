#pragma once
// Layout constraints: "first.attribute = second.attribute × multiplier +
// constant" (or ≥, ≤) between a view and its superview, a sibling or
// nothing, at a priority.
//
// A constraint is held by the view it is installed on (View::addConstraint,
// or setActive, which installs it on the nearest common ancestor of its
// items); it holds its items weakly, so a weak outlet to a constraint stays
// valid while its view lives. Changing the constant marks the layout; the
// next layout pass (or layoutIfNeeded) moves the views.
//
// The evaluator (kit/ui/LayoutEvaluator.h) solves equalities and
// inequalities between a view and its superview or a sibling, and lengths
// to constants, with priorities for the optional ones. A constraint of
// another form is refused when it is installed (a log line), parsed from a
// visual format (a log line and no constraints) or read from a nib (a
// NibError), never read as something else.
//
// Threading: main thread only.
//
//   auto pins = kit::LayoutConstraint::constraintsWithVisualFormat("H:|-0-[panel]-0-|", {{"panel", panel}});
//   kit::LayoutConstraint::activateConstraints(pins);
//   auto left = kit::LayoutConstraint::constraintWithItem(panel, kit::LayoutAttribute::Leading,
//       kit::LayoutRelation::Equal, wall, kit::LayoutAttribute::Leading, 1, width);
//   left->setActive(true);
//   left->setConstant(0);  // the next layout pass moves the panel
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitExport.h"
#include "kit/ui/Object.h"
#include "kit/ui/View.h"

namespace kit {

enum class LayoutAttribute {
  NotAnAttribute,
  Left,
  Right,
  Top,
  Bottom,
  Leading,
  Trailing,
  Width,
  Height,
  CenterX,
  CenterY,
};

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

using LayoutPriority = float;
inline constexpr LayoutPriority LayoutPriorityRequired = 1000;
inline constexpr LayoutPriority LayoutPriorityDefaultHigh = 750;
inline constexpr LayoutPriority LayoutPriorityDefaultLow = 250;
inline constexpr LayoutPriority LayoutPriorityFittingSizeLevel = 50;
inline constexpr Size LayoutFittingCompressedSize{0, 0};

// "top", "leading", "centerX", ... (the nib's names); none for an unknown name.
KIT_EXPORT std::optional<LayoutAttribute> layoutAttributeNamed(const std::string& name);
KIT_EXPORT const char* layoutAttributeName(LayoutAttribute attribute);

class KIT_EXPORT LayoutConstraint : public Object {
 public:
  using ViewMap = std::map<std::string, std::shared_ptr<View>>;
  using MetricMap = std::map<std::string, double>;

  // Use constraintWithItem; public for make_shared.
  LayoutConstraint(const std::shared_ptr<View>& first, LayoutAttribute firstAttribute, LayoutRelation relation,
                   const std::shared_ptr<View>& second, LayoutAttribute secondAttribute, double multiplier,
                   double constant);
  std::string className() const override { return "LayoutConstraint"; }

  // second may be nullptr with NotAnAttribute: first.attribute = constant.
  static std::shared_ptr<LayoutConstraint> constraintWithItem(const std::shared_ptr<View>& first,
                                                              LayoutAttribute firstAttribute, LayoutRelation relation,
                                                              const std::shared_ptr<View>& second,
                                                              LayoutAttribute secondAttribute, double multiplier,
                                                              double constant);
  // Superview pins, sibling spacing and lengths in the visual format
  // language (kit/ui/VisualFormat.h): "H:|-8-[v]-8-|", "V:|-80-[v]-0-|",
  // "H:|[a][b]|", "[a]-(>=8)-[b]", "[v(44@750)]", "[a(==b)]", "|-[v]-|"
  // (standard spacing: 20 to the superview, 8 between views); a number may
  // be a metric's name. Unknown views, a missing superview, views that are
  // not siblings or a malformed format log a line and give no constraints.
  static std::vector<std::shared_ptr<LayoutConstraint>> constraintsWithVisualFormat(const std::string& format,
                                                                                    const ViewMap& views,
                                                                                    const MetricMap& metrics = {});
  static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

  std::shared_ptr<View> firstItem() const { return first_.lock(); }
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  LayoutRelation relation() const { return relation_; }
  std::shared_ptr<View> secondItem() const { return second_.lock(); }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }
  bool hasSecondItem() const { return hasSecond_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  void setConstant(double constant);
  LayoutPriority priority() const { return priority_; }
  void setPriority(LayoutPriority priority);
  const std::string& identifier() const { return identifier_; }
  // "Label \"title\".top >= View.bottom + 8 @750 (id)", for logs.
  std::string description() const;
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

  // Active while installed on a view. Activating installs it on the nearest
  // common ancestor of its items (a log line and no change when they have
  // none); deactivating removes it from the view that holds it.
  bool isActive() const { return !owner_.expired(); }
  void setActive(bool active);
  // The view it is installed on.
  std::shared_ptr<View> owner() const { return owner_.lock(); }

 private:
  friend class View;
  void markLayout();

  std::weak_ptr<View> first_;
  LayoutAttribute firstAttribute_;
  LayoutRelation relation_;
  std::weak_ptr<View> second_;
  bool hasSecond_;
  LayoutAttribute secondAttribute_;
  double multiplier_;
  double constant_;
  LayoutPriority priority_ = LayoutPriorityRequired;
  std::string identifier_;
  std::weak_ptr<View> owner_;
};

}  // namespace kit
