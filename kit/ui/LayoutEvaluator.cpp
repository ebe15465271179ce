#include "kit/ui/LayoutEvaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutSolver.h"

namespace kit {

namespace {

enum Axis { kX = 0, kY = 1 };
enum class Edge { Min, Max, Center, Length };
struct Place {
  Axis axis;
  Edge edge;
};

std::optional<Place> placeOf(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading: return Place{kX, Edge::Min};
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing: return Place{kX, Edge::Max};
    case LayoutAttribute::CenterX: return Place{kX, Edge::Center};
    case LayoutAttribute::Width: return Place{kX, Edge::Length};
    case LayoutAttribute::Top: return Place{kY, Edge::Min};
    case LayoutAttribute::Bottom: return Place{kY, Edge::Max};
    case LayoutAttribute::CenterY: return Place{kY, Edge::Center};
    case LayoutAttribute::Height: return Place{kY, Edge::Length};
    case LayoutAttribute::NotAnAttribute: break;
  }
  return std::nullopt;
}

bool isDirectional(LayoutAttribute a) { return a == LayoutAttribute::Leading || a == LayoutAttribute::Trailing; }
bool isAbsolute(LayoutAttribute a) { return a == LayoutAttribute::Left || a == LayoutAttribute::Right; }

// Below the lowest priority a constraint may have (1): what the frame had
// counts only where nothing else decides, its length before its position.
// A view that constraints only refer to (the "a" of "[a]-8-[b]") keeps its
// frame before one that they place.
constexpr double kAnchorKeepsLength = 0.4;
constexpr double kAnchorKeepsPosition = 0.3;
constexpr double kKeepLength = 0.2;
constexpr double kKeepPosition = 0.1;

struct Box {
  std::array<double, 2> pos{0, 0};
  std::array<double, 2> len{0, 0};
};

Box boxOf(const Rect& r) { return Box{{r.origin.x, r.origin.y}, {r.size.width, r.size.height}}; }

constexpr int kContainer = -1;

// One usable constraint, with its items as indexes into the subviews.
struct Relation {
  const LayoutConstraint* source;
  int first;
  Place firstPlace;
  std::optional<int> second;
  Place secondPlace;  // unused without a second
  double multiplier;
  double constant;
  LayoutRelation relation;
  LayoutPriority priority;
};

std::vector<std::shared_ptr<LayoutConstraint>> gatherConstraints(View& container) {
  std::vector<std::shared_ptr<LayoutConstraint>> all;
  std::unordered_set<const LayoutConstraint*> seen;
  auto take = [&](const View& v) {
    for (auto& c : v.constraints())
      if (seen.insert(c.get()).second) all.push_back(c);
  };
  take(container);
  for (auto up = container.superview(); up; up = up->superview()) take(*up);
  for (auto& sub : container.subviews()) take(*sub);
  return all;
}

// A label's height depends on the width the constraints give it.
std::optional<double> intrinsicLength(const View& view, Axis axis, double width) {
  if (auto* label = dynamic_cast<const Label*>(&view)) {
    // Across, a label is as wide as its unwrapped text (or its preferred
    // maximum); down, as tall as its lines at the width it was given.
    if (axis == kX) return label->intrinsicContentSizeForWidth(label->preferredMaxLayoutWidth()).width;
    return label->intrinsicContentSizeForWidth(width).height;
  }
  Size size = view.intrinsicContentSize();
  double length = axis == kX ? size.width : size.height;
  if (length < 0) return std::nullopt;
  return length;
}

bool flexibleLength(const View& view, Axis axis) {
  return hasFlag(view.autoresizingMask(),
                 axis == kX ? AutoresizingMask::FlexibleWidth : AutoresizingMask::FlexibleHeight);
}

LayoutSolver::Relation solverRelation(LayoutRelation relation) {
  switch (relation) {
    case LayoutRelation::LessThanOrEqual: return LayoutSolver::Relation::LessThanOrEqual;
    case LayoutRelation::GreaterThanOrEqual: return LayoutSolver::Relation::GreaterThanOrEqual;
    case LayoutRelation::Equal: break;
  }
  return LayoutSolver::Relation::Equal;
}

std::string describeView(const View& view) {
  std::string text = view.className();
  if (!view.nibOutletName().empty()) text += " \"" + view.nibOutletName() + "\"";
  return text;
}

// The subviews of one view and the constraints that place them.
class ContainerLayout {
 public:
  explicit ContainerLayout(View& container) : container_(container) {
    subs_ = container.subviews();
    for (size_t i = 0; i < subs_.size(); ++i) {
      index_.emplace(subs_[i].get(), int(i));
      boxes_.push_back(boxOf(subs_[i]->frame()));
    }
    for (auto& c : gatherConstraints(container)) addRelation(c);
    for (const auto& r : relations_) {
      mentioned_[r.firstPlace.axis].insert(r.first);
      if (r.second) mentioned_[r.firstPlace.axis].insert(*r.second);
      // The superview first ("|" closing a format) places the second.
      placed_[r.firstPlace.axis].insert(r.first == kContainer ? *r.second : r.first);
    }
  }

  bool empty() const { return relations_.empty(); }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subs_; }
  const Box& box(int i) const { return boxes_[size_t(i)]; }
  bool mentions(int i, Axis axis) const { return mentioned_[axis].count(i) != 0; }

  // Whether a constraint ties the container's far edge, centre or length on
  // the axis to a subview: only then do the constraints give its length.
  bool tiesContainer(Axis axis) const {
    return std::any_of(relations_.begin(), relations_.end(), [&](const Relation& r) {
      if (r.firstPlace.axis != axis) return false;
      return (r.first == kContainer && r.firstPlace.edge != Edge::Min) ||
             (r.second == kContainer && r.secondPlace.edge != Edge::Min);
    });
  }

  // An axis that no constraint mentions follows the autoresizing mask when
  // the container's length differs from its bounds (a fitted cell's content).
  void followResizing(const std::array<std::optional<double>, 2>& lengths) {
    Size now = container_.bounds().size;
    for (size_t i = 0; i < subs_.size(); ++i) {
      for (Axis axis : {kX, kY}) {
        auto length = lengths[axis];
        double current = axis == kX ? now.width : now.height;
        if (!length || *length == current || mentions(int(i), axis) || !flexibleLength(*subs_[i], axis)) continue;
        boxes_[i].len[axis] = std::max(0.0, boxes_[i].len[axis] + *length - current);
      }
    }
  }

  struct Fit {
    double target;
    LayoutPriority priority;
  };

  // Solves one axis for a container of the given length, or (none) for the
  // length that `fit` asks for as far as the constraints allow; returns the
  // container's length.
  double solve(Axis axis, std::optional<double> length, Fit fit) {
    const auto& mentioned = mentioned_[axis];
    if (mentioned.empty()) return length.value_or(fit.target);
    LayoutSolver solver;
    std::map<int, std::pair<int, int>> vars;  // subview → (position, length)
    for (int i : mentioned)
      if (i != kContainer) vars[i] = {solver.addVariable(), solver.addVariable()};
    int containerLength = length ? -1 : solver.addVariable();

    auto add = [&](LayoutSolver::Expression& e, int item, Edge edge, double scale) {
      if (item == kContainer) {
        if (edge == Edge::Min) return;  // the container's own coordinates start at 0
        double share = edge == Edge::Center ? scale / 2 : scale;
        if (containerLength >= 0)
          e.terms.push_back({containerLength, share});
        else
          e.constant += share * *length;
        return;
      }
      auto [pos, len] = vars.at(item);
      switch (edge) {
        case Edge::Min: e.terms.push_back({pos, scale}); break;
        case Edge::Max: e.terms.insert(e.terms.end(), {{pos, scale}, {len, scale}}); break;
        case Edge::Center: e.terms.insert(e.terms.end(), {{pos, scale}, {len, scale / 2}}); break;
        case Edge::Length: e.terms.push_back({len, scale}); break;
      }
    };

    std::unordered_map<size_t, const Relation*> sourceOf;
    for (const auto& r : relations_) {
      if (r.firstPlace.axis != axis) continue;
      LayoutSolver::Expression e;
      add(e, r.first, r.firstPlace.edge, 1);
      if (r.second) add(e, *r.second, r.secondPlace.edge, -r.multiplier);
      e.constant -= r.constant;
      sourceOf[solver.add(std::move(e), solverRelation(r.relation), r.priority)] = &r;
    }
    for (auto& [i, var] : vars) {
      auto [pos, len] = var;
      Box& b = boxes_[size_t(i)];
      if (auto intrinsic = intrinsicLength(*subs_[size_t(i)], axis, b.len[kX])) {
        solver.add({{{len, 1}}, -*intrinsic}, LayoutSolver::Relation::GreaterThanOrEqual, LayoutPriorityDefaultHigh);
        solver.add({{{len, 1}}, -*intrinsic}, LayoutSolver::Relation::LessThanOrEqual, LayoutPriorityDefaultLow);
      }
      bool anchor = placed_[axis].count(i) == 0;
      solver.add({{{len, 1}}, -b.len[axis]}, LayoutSolver::Relation::Equal, anchor ? kAnchorKeepsLength : kKeepLength);
      solver.add({{{pos, 1}}, -b.pos[axis]}, LayoutSolver::Relation::Equal,
                 anchor ? kAnchorKeepsPosition : kKeepPosition);
    }
    if (containerLength >= 0)
      solver.add({{{containerLength, 1}}, -fit.target}, LayoutSolver::Relation::Equal, fit.priority);

    auto result = solver.solve();
    for (const auto& conflict : result.conflicts) {
      std::string line = "Layout of " + describeView(container_) + ": unable to satisfy these constraints together:";
      for (size_t row : conflict) line += " [" + sourceOf.at(row)->source->description() + "]";
      log(line + "; breaking them as little as it can");
    }
    for (auto& [i, var] : vars) {
      boxes_[size_t(i)].pos[axis] = result.values[size_t(var.first)];
      boxes_[size_t(i)].len[axis] = result.values[size_t(var.second)];
    }
    return containerLength >= 0 ? result.values[size_t(containerLength)] : *length;
  }

  void apply() {
    for (size_t i = 0; i < subs_.size(); ++i) {
      if (!mentions(int(i), kX) && !mentions(int(i), kY)) continue;
      const Box& b = boxes_[i];
      Rect frame{b.pos[kX], b.pos[kY], std::max(0.0, b.len[kX]), std::max(0.0, b.len[kY])};
      if (!(subs_[i]->frame() == frame)) subs_[i]->setFrame(frame);
    }
  }

 private:
  // Keeps a constraint whose items are this container and its subviews;
  // those of other passes, and those whose items went away, are not ours.
  void addRelation(const std::shared_ptr<LayoutConstraint>& c) {
    auto first = c->firstItem();
    auto firstPlace = placeOf(c->firstAttribute());
    if (!first || !firstPlace) return;
    auto firstIndex = itemIndex(first.get());
    if (!firstIndex) return;
    Relation r{c.get(), *firstIndex, *firstPlace, std::nullopt, {kX, Edge::Min},
               c->multiplier(), c->constant(), c->relation(), c->priority()};
    if (c->hasSecondItem()) {
      auto second = c->secondItem();
      auto secondPlace = placeOf(c->secondAttribute());
      if (!second || !secondPlace || secondPlace->axis != firstPlace->axis) return;
      auto secondIndex = itemIndex(second.get());
      if (!secondIndex) return;
      r.second = *secondIndex;
      r.secondPlace = *secondPlace;
    }
    if (r.first == kContainer && (!r.second || *r.second == kContainer)) return;
    relations_.push_back(r);
  }

  std::optional<int> itemIndex(const View* view) const {
    if (view == &container_) return kContainer;
    auto it = index_.find(view);
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }

  View& container_;
  std::vector<std::shared_ptr<View>> subs_;
  std::unordered_map<const View*, int> index_;
  std::vector<Box> boxes_;
  std::vector<Relation> relations_;
  std::array<std::set<int>, 2> mentioned_;
  std::array<std::set<int>, 2> placed_;
};

// The container's length on `axis` that its content asks for, as near to
// fit.target as the constraints allow: from the constraints that tie its far
// edge, centre or length to a subview, else from a subview that fills it by
// autoresizing, else none.
std::optional<double> fittedLength(View& root, Axis axis, std::array<std::optional<double>, 2> lengths,
                                   ContainerLayout::Fit fit) {
  lengths[axis].reset();
  ContainerLayout layout(root);
  layout.followResizing(lengths);
  // Across first: a label's height follows its width.
  double fitted = layout.solve(kX, lengths[kX], fit);
  if (axis == kY) fitted = layout.solve(kY, std::nullopt, fit);
  if (layout.tiesContainer(axis)) return fitted;

  std::optional<double> best;
  double rootLength = axis == kX ? root.bounds().size.width : root.bounds().size.height;
  const auto& subs = layout.subviews();
  for (size_t i = 0; i < subs.size(); ++i) {
    if (layout.mentions(int(i), axis) || !flexibleLength(*subs[i], axis)) continue;
    const Box& b = layout.box(int(i));
    double margin = rootLength - b.len[axis];
    std::array<std::optional<double>, 2> inner{b.len[kX], b.len[kY]};
    if (auto content = fittedLength(*subs[i], axis, inner, {fit.target - margin, fit.priority})) {
      double offer = *content + margin;
      best = best ? std::max(*best, offer) : offer;
    }
  }
  return best;
}

}  // namespace

void applyConstraints(View& container) {
  if (container.subviews().empty()) return;
  ContainerLayout layout(container);
  if (layout.empty()) return;
  Size size = container.bounds().size;
  layout.solve(kX, size.width, {size.width, LayoutPriorityRequired});
  layout.solve(kY, size.height, {size.height, LayoutPriorityRequired});
  layout.apply();
}

Size View::systemLayoutSizeFittingSize(Size target) {
  return systemLayoutSizeFittingSize(target, LayoutPriorityFittingSizeLevel, LayoutPriorityFittingSizeLevel);
}

Size View::systemLayoutSizeFittingSize(Size target, float horizontalPriority, float verticalPriority) {
  KIT_ASSERT_MAIN_THREAD();
  bool fixedWidth = horizontalPriority >= LayoutPriorityRequired;
  bool fixedHeight = verticalPriority >= LayoutPriorityRequired;
  std::array<std::optional<double>, 2> lengths{std::nullopt, std::nullopt};
  if (fixedWidth) lengths[kX] = target.width;
  if (fixedHeight) lengths[kY] = target.height;
  double width = fixedWidth ? target.width
                            : fittedLength(*this, kX, lengths, {target.width, horizontalPriority}).value_or(target.width);
  lengths[kX] = width;
  double height = fixedHeight
                      ? target.height
                      : fittedLength(*this, kY, lengths, {target.height, verticalPriority}).value_or(target.height);
  return {width, height};
}

std::optional<std::string> unsupportedConstraint(const LayoutConstraint& c, const View* home) {
  if (!std::isfinite(c.multiplier()) || !std::isfinite(c.constant())) return "its multiplier and constant must be finite";
  auto first = c.firstItem();
  if (!first) return "it has no first item";
  auto firstPlace = placeOf(c.firstAttribute());
  if (!firstPlace) return "it has no first attribute";
  const View* placer = first->superview().get();  // the view whose layout pass places the items
  if (!c.hasSecondItem()) {
    if (firstPlace->edge != Edge::Length) return "a position needs a second item to be relative to";
  } else {
    auto second = c.secondItem();
    if (!second) return "its second item is gone";
    auto secondPlace = placeOf(c.secondAttribute());
    if (!secondPlace) return "it has no second attribute";
    if (firstPlace->axis != secondPlace->axis) return "it relates the horizontal axis to the vertical one";
    if ((firstPlace->edge == Edge::Length) != (secondPlace->edge == Edge::Length))
      return "it relates a position to a length";
    if ((isDirectional(c.firstAttribute()) && isAbsolute(c.secondAttribute())) ||
        (isAbsolute(c.firstAttribute()) && isDirectional(c.secondAttribute())))
      return "it mixes left/right with leading/trailing";
    if (firstPlace->edge != Edge::Length && c.multiplier() == 0) return "a position's multiplier cannot be 0";
    if (second == first) {
    } else if (second == first->superview()) {
      placer = second.get();
    } else if (second->superview() == first) {
      placer = first.get();
    } else if (!first->superview() || first->superview() != second->superview()) {
      return "its items are neither siblings nor a view and its superview";
    }
  }
  // The pass of `placer` reads the constraints of itself, its ancestors and
  // its subviews; a view without a superview yet holds its own.
  bool seen = !home || (placer ? home == placer || placer->isDescendantOfView(home) || home->superview().get() == placer
                               : home == first.get());
  if (!seen) return "it is installed where the layout of its items does not see it";
  return std::nullopt;
}

}  // namespace kit
