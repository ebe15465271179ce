#include "kit/ui/LayoutConstraint.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "kit/foundation/Log.h"
#include "kit/ui/Label.h"

namespace kit {

namespace {

struct AttributeName {
  LayoutAttribute attribute;
  const char* name;
};
constexpr AttributeName kAttributeNames[] = {
    {LayoutAttribute::NotAnAttribute, "notAnAttribute"},
    {LayoutAttribute::Left, "left"},
    {LayoutAttribute::Right, "right"},
    {LayoutAttribute::Top, "top"},
    {LayoutAttribute::Bottom, "bottom"},
    {LayoutAttribute::Leading, "leading"},
    {LayoutAttribute::Trailing, "trailing"},
    {LayoutAttribute::Width, "width"},
    {LayoutAttribute::Height, "height"},
    {LayoutAttribute::CenterX, "centerX"},
    {LayoutAttribute::CenterY, "centerY"},
};

}  // namespace

std::optional<LayoutAttribute> layoutAttributeNamed(const std::string& name) {
  for (auto& entry : kAttributeNames)
    if (name == entry.name) return entry.attribute;
  return std::nullopt;
}

const char* layoutAttributeName(LayoutAttribute attribute) {
  for (auto& entry : kAttributeNames)
    if (entry.attribute == attribute) return entry.name;
  return "notAnAttribute";
}

// --- the constraint ----------------------------------------------------------

LayoutConstraint::LayoutConstraint(const std::shared_ptr<View>& first, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, const std::shared_ptr<View>& second,
                                   LayoutAttribute secondAttribute, double multiplier, double constant)
    : first_(first),
      firstAttribute_(firstAttribute),
      relation_(relation),
      second_(second),
      hasSecond_(second != nullptr && secondAttribute != LayoutAttribute::NotAnAttribute),
      secondAttribute_(hasSecond_ ? secondAttribute : LayoutAttribute::NotAnAttribute),
      multiplier_(multiplier),
      constant_(constant) {
  if (!hasSecond_) second_.reset();
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::constraintWithItem(const std::shared_ptr<View>& first,
                                                                       LayoutAttribute firstAttribute,
                                                                       LayoutRelation relation,
                                                                       const std::shared_ptr<View>& second,
                                                                       LayoutAttribute secondAttribute,
                                                                       double multiplier, double constant) {
  return std::make_shared<LayoutConstraint>(first, firstAttribute, relation, second, secondAttribute, multiplier,
                                            constant);
}

void LayoutConstraint::markLayout() {
  for (auto& item : {first_.lock(), second_.lock(), owner_.lock()}) {
    if (!item) continue;
    item->setNeedsLayout();
    if (auto super = item->superview()) super->setNeedsLayout();
  }
}

void LayoutConstraint::setConstant(double constant) {
  KIT_ASSERT_MAIN_THREAD();
  if (constant_ == constant) return;
  constant_ = constant;
  markLayout();
}

void LayoutConstraint::setPriority(LayoutPriority priority) {
  priority_ = std::clamp(priority, 1.0f, LayoutPriorityRequired);
  markLayout();
}

void LayoutConstraint::setActive(bool active) {
  KIT_ASSERT_MAIN_THREAD();
  if (active == isActive()) return;
  auto self = sharedAs<LayoutConstraint>();
  if (!self) return;
  if (!active) {
    if (auto owner = owner_.lock()) owner->removeConstraint(self);
    return;
  }
  auto first = first_.lock();
  if (!first) return;
  std::shared_ptr<View> home = first;
  if (hasSecond_) {
    auto second = second_.lock();
    if (!second) return;
    // The nearest view that holds both items.
    while (home && !second->isDescendantOfView(home.get())) home = home->superview();
    if (!home) {
      log(std::string("Unable to activate constraint with anchors ") + layoutAttributeName(firstAttribute_) +
          " and " + layoutAttributeName(secondAttribute_) +
          " because they have no common ancestor. Does the constraint or its anchors reference items in "
          "different view hierarchies? That's illegal.");
      return;
    }
  }
  home->addConstraint(self);
}

void LayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (auto& c : constraints)
    if (c) c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (auto& c : constraints)
    if (c) c->setActive(false);
}

// --- View's side ---------------------------------------------------------------

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
  KIT_ASSERT_MAIN_THREAD();
  if (!constraint) return;
  auto owner = constraint->owner_.lock();
  if (owner.get() == this) return;
  if (owner) owner->removeConstraint(constraint);
  constraints_.push_back(constraint);
  constraint->owner_ = sharedAs<View>();
  constraint->markLayout();
  setNeedsLayout();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (auto& c : constraints) addConstraint(c);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
  KIT_ASSERT_MAIN_THREAD();
  auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
  if (it == constraints_.end()) return;
  auto keep = *it;
  constraints_.erase(it);
  keep->markLayout();
  keep->owner_.reset();
  setNeedsLayout();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (auto& c : constraints) removeConstraint(c);
}

// --- the evaluator ---------------------------------------------------------------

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

struct Box {
  std::array<double, 2> pos{0, 0};
  std::array<double, 2> len{0, 0};
  double value(Place p) const {
    switch (p.edge) {
      case Edge::Min: return pos[p.axis];
      case Edge::Max: return pos[p.axis] + len[p.axis];
      case Edge::Center: return pos[p.axis] + len[p.axis] / 2;
      case Edge::Length: return len[p.axis];
    }
    return 0;
  }
  bool operator==(const Box&) const = default;
};

Box boxOf(const Rect& r) { return Box{{r.origin.x, r.origin.y}, {r.size.width, r.size.height}}; }

constexpr int kContainer = -1;
constexpr int kNothing = -2;

// One usable constraint, with its items as indexes into the subviews.
struct Relation {
  int first;
  Place firstPlace;
  int second;
  Place secondPlace;  // unused when second is kNothing
  double multiplier;
  double constant;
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

class Resolver {
 public:
  // A container length left empty is unknown: what it is to be is fitted.
  Resolver(View& container, std::array<std::optional<double>, 2> containerLength)
      : container_(container), containerLength_(containerLength) {
    subs_ = container.subviews();
    for (size_t i = 0; i < subs_.size(); ++i) {
      index_.emplace(subs_[i].get(), int(i));
      boxes_.push_back(boxOf(subs_[i]->frame()));
    }
    for (auto& c : gatherConstraints(container)) addRelation(*c);
  }

  bool empty() const { return relations_.empty(); }
  const std::vector<Relation>& relations() const { return relations_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subs_; }
  const Box& box(int i) const { return boxes_[size_t(i)]; }

  void resolve() {
    followResizing();
    for (Axis axis : {kX, kY}) {
      // Chains between siblings settle in as many passes as they are long.
      for (size_t pass = 0; pass <= subs_.size(); ++pass) {
        bool changed = false;
        for (size_t i = 0; i < subs_.size(); ++i) changed |= solve(int(i), axis);
        if (!changed) break;
      }
    }
  }

  void apply() {
    for (size_t i = 0; i < subs_.size(); ++i) {
      const Box& b = boxes_[i];
      Rect frame{b.pos[kX], b.pos[kY], std::max(0.0, b.len[kX]), std::max(0.0, b.len[kY])};
      if (!(subs_[i]->frame() == frame)) subs_[i]->setFrame(frame);
    }
  }

  bool mentions(int i, Axis axis) const {
    return std::any_of(relations_.begin(), relations_.end(), [&](const Relation& r) {
      return (r.first == i && r.firstPlace.axis == axis) ||
             (r.second == i && r.secondPlace.axis == axis && r.first == kContainer);
    });
  }

  // The container's value of an attribute; none when it is being fitted.
  std::optional<double> containerValue(Place p) const {
    if (p.edge == Edge::Min) return 0.0;
    auto length = containerLength_[p.axis];
    if (!length) return std::nullopt;
    return p.edge == Edge::Center ? *length / 2 : *length;
  }

  std::optional<double> read(int item, Place p) const {
    if (item == kContainer) return containerValue(p);
    return boxes_[size_t(item)].value(p);
  }

 private:
  void addRelation(const LayoutConstraint& c) {
    if (c.relation() != LayoutRelation::Equal) return;
    auto first = c.firstItem();
    if (!first) return;
    auto firstPlace = placeOf(c.firstAttribute());
    if (!firstPlace) return;
    Relation r{itemIndex(first.get()), *firstPlace, kNothing, {kX, Edge::Min}, c.multiplier(), c.constant(),
               c.priority()};
    if (c.hasSecondItem()) {
      auto second = c.secondItem();
      auto secondPlace = placeOf(c.secondAttribute());
      if (!second || !secondPlace) return;
      r.second = itemIndex(second.get());
      r.secondPlace = *secondPlace;
      if (r.second == kNothing) return;
    }
    if (r.first == kNothing || (r.first == kContainer && r.second < 0)) return;
    relations_.push_back(r);
  }

  int itemIndex(const View* view) const {
    if (view == &container_) return kContainer;
    auto it = index_.find(view);
    return it == index_.end() ? kNothing : it->second;
  }

  // An axis that no constraint mentions follows the autoresizing mask when
  // the container's length differs from its bounds (a fitted cell's content).
  void followResizing() {
    Size now = container_.bounds().size;
    for (size_t i = 0; i < subs_.size(); ++i) {
      for (Axis axis : {kX, kY}) {
        auto length = containerLength_[axis];
        double current = axis == kX ? now.width : now.height;
        if (!length || *length == current || mentions(int(i), axis) || !flexibleLength(*subs_[i], axis)) continue;
        boxes_[i].len[axis] = std::max(0.0, boxes_[i].len[axis] + *length - current);
      }
    }
  }

  struct Candidate {
    double value;
    LayoutPriority priority;
  };

  // Solves one subview's axis from the constraints that determine it.
  bool solve(int i, Axis axis) {
    std::array<std::optional<Candidate>, 4> known;  // by Edge
    auto put = [&](Edge edge, double value, LayoutPriority priority) {
      auto& slot = known[size_t(edge)];
      if (!slot || priority >= slot->priority) slot = Candidate{value, priority};
    };
    bool any = false;
    for (auto& r : relations_) {
      if (r.first == i && r.firstPlace.axis == axis) {
        double value = r.constant;
        if (r.second != kNothing) {
          auto other = read(r.second, r.secondPlace);
          if (!other) continue;
          value = *other * r.multiplier + r.constant;
        }
        put(r.firstPlace.edge, value, r.priority);
        any = true;
      } else if (r.second == i && r.secondPlace.axis == axis && r.first == kContainer && r.multiplier != 0) {
        auto other = containerValue(r.firstPlace);
        if (!other) continue;
        put(r.secondPlace.edge, (*other - r.constant) / r.multiplier, r.priority);
        any = true;
      }
    }
    if (!any) return false;
    auto get = [&](Edge e) -> std::optional<double> {
      auto& slot = known[size_t(e)];
      return slot ? std::optional<double>(slot->value) : std::nullopt;
    };
    auto min = get(Edge::Min), max = get(Edge::Max), center = get(Edge::Center), length = get(Edge::Length);
    Box& b = boxes_[size_t(i)];
    Box before = b;
    double len;
    if (length) {
      len = *length;
    } else if (min && max) {
      len = *max - *min;
    } else if (min && center) {
      len = 2 * (*center - *min);
    } else if (max && center) {
      len = 2 * (*max - *center);
    } else {
      len = intrinsicLength(*subs_[size_t(i)], axis, b.len[kX]).value_or(b.len[axis]);
    }
    double pos = b.pos[axis];
    if (min)
      pos = *min;
    else if (max)
      pos = *max - len;
    else if (center)
      pos = *center - len / 2;
    b.pos[axis] = pos;
    b.len[axis] = len;
    return !(b == before);
  }

  View& container_;
  std::array<std::optional<double>, 2> containerLength_;
  std::vector<std::shared_ptr<View>> subs_;
  std::unordered_map<const View*, int> index_;
  std::vector<Box> boxes_;
  std::vector<Relation> relations_;
};

// The container's length on `axis` that its content asks for: from the
// constraints that tie its far edge, centre or length to a subview, else from
// a subview that fills it by autoresizing, else none.
std::optional<double> fittedLength(View& root, Axis axis, std::array<std::optional<double>, 2> lengths) {
  lengths[axis].reset();
  Resolver resolver(root, lengths);
  resolver.resolve();
  std::optional<double> best;
  auto offer = [&](double value) { best = best ? std::max(*best, value) : value; };
  auto lengthFrom = [](Edge edge, double value) { return edge == Edge::Center ? value * 2 : value; };
  for (auto& r : resolver.relations()) {
    if (r.first == kContainer && r.firstPlace.axis == axis && r.firstPlace.edge != Edge::Min && r.second >= 0) {
      offer(lengthFrom(r.firstPlace.edge, resolver.box(r.second).value(r.secondPlace) * r.multiplier + r.constant));
    } else if (r.second == kContainer && r.secondPlace.axis == axis && r.secondPlace.edge != Edge::Min &&
               r.first >= 0 && r.multiplier != 0) {
      offer(lengthFrom(r.secondPlace.edge, (resolver.box(r.first).value(r.firstPlace) - r.constant) / r.multiplier));
    }
  }
  if (best) return best;
  double rootLength = axis == kX ? root.bounds().size.width : root.bounds().size.height;
  const auto& subs = resolver.subviews();
  for (size_t i = 0; i < subs.size(); ++i) {
    if (resolver.mentions(int(i), axis) || !flexibleLength(*subs[i], axis)) continue;
    const Box& b = resolver.box(int(i));
    std::array<std::optional<double>, 2> inner{b.len[kX], b.len[kY]};
    if (auto fitted = fittedLength(*subs[i], axis, inner)) offer(*fitted + rootLength - b.len[axis]);
  }
  return best;
}

}  // namespace

void applyConstraints(View& container) {
  if (container.subviews().empty()) return;
  Size size = container.bounds().size;
  Resolver resolver(container, {size.width, size.height});
  if (resolver.empty()) return;
  resolver.resolve();
  resolver.apply();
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
  double width = fixedWidth ? target.width : fittedLength(*this, kX, lengths).value_or(target.width);
  lengths[kX] = width;
  double height = fixedHeight ? target.height : fittedLength(*this, kY, lengths).value_or(target.height);
  return {width, height};
}

// --- the visual format -----------------------------------------------------------

namespace {

constexpr double kStandardSiblingSpacing = 8;
constexpr double kStandardSuperviewSpacing = 20;

class VisualFormat {
 public:
  VisualFormat(const std::string& format, const LayoutConstraint::ViewMap& views,
               const LayoutConstraint::MetricMap& metrics)
      : text_(format), views_(views), metrics_(metrics) {}

  std::optional<std::vector<std::shared_ptr<LayoutConstraint>>> parse() {
    skipSpaces();
    if (text_.compare(at_, 2, "H:") == 0) {
      at_ += 2;
    } else if (text_.compare(at_, 2, "V:") == 0) {
      vertical_ = true;
      at_ += 2;
    }
    auto lead = vertical_ ? LayoutAttribute::Top : LayoutAttribute::Leading;
    auto trail = vertical_ ? LayoutAttribute::Bottom : LayoutAttribute::Trailing;
    auto length = vertical_ ? LayoutAttribute::Height : LayoutAttribute::Width;

    bool fromSuperview = consume('|');
    std::optional<double> gap;
    if (fromSuperview) {
      gap = connection(kStandardSuperviewSpacing);
      if (!gap) return fail("a connection after '|'");
    }
    std::shared_ptr<View> previous;
    while (true) {
      if (!consume('[')) return fail("a view");
      auto name = identifier();
      if (name.empty()) return fail("a view name");
      auto it = views_.find(name);
      if (it == views_.end() || !it->second) return fail("a view named \"" + name + "\" in the views", false);
      auto view = it->second;
      if (consume('(')) {
        auto size = number();
        if (consume('@')) number();  // a priority: accepted, every constraint is required
        if (!size || !consume(')')) return fail("a size in '(...)'");
        add(view, length, nullptr, LayoutAttribute::NotAnAttribute, *size);
      }
      if (!consume(']')) return fail("']'");
      if (previous) {
        add(view, lead, previous, trail, *gap);
      } else if (fromSuperview) {
        auto super = superviewOf(view);
        if (!super) return std::nullopt;
        add(view, lead, super, lead, *gap);
      }
      previous = view;
      skipSpaces();
      if (at_ == text_.size()) return out_;
      gap = consume('|') ? std::optional<double>(0.0) : std::nullopt;
      if (!gap) {
        gap = connection(kStandardSiblingSpacing);
        if (!gap) return fail("a connection after a view");
        if (!consume('|')) continue;
      }
      // The superview's trailing edge closes the format.
      auto super = superviewOf(view);
      if (!super) return std::nullopt;
      add(super, trail, view, trail, *gap);
      skipSpaces();
      if (at_ != text_.size()) return fail("the end after '|'");
      return out_;
    }
  }

 private:
  // "-N-", "-" (standard spacing) or nothing before a view (flush); none
  // when malformed.
  std::optional<double> connection(double standardBeforeView) {
    skipSpaces();
    if (!consume('-')) {
      if (at_ < text_.size() && text_[at_] == '[') return 0.0;
      return std::nullopt;
    }
    skipSpaces();
    if (at_ < text_.size() && text_[at_] == '[') return standardBeforeView;
    if (at_ < text_.size() && text_[at_] == '|') return kStandardSuperviewSpacing;
    bool parenthesised = consume('(');
    auto value = number();
    if (consume('@')) number();
    if (parenthesised && !consume(')')) return std::nullopt;
    if (!value || !consume('-')) return std::nullopt;
    return value;
  }

  // "8", "4.5", "==8", ">=8" (taken as equal) or a metric's name.
  std::optional<double> number() {
    skipSpaces();
    if (text_.compare(at_, 2, "==") == 0 || text_.compare(at_, 2, ">=") == 0 || text_.compare(at_, 2, "<=") == 0)
      at_ += 2;
    auto digit = [&](size_t i) { return i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i])); };
    size_t start = at_;
    char sign = at_ < text_.size() ? text_[at_] : '\0';
    if ((sign == '-' || sign == '+') && digit(at_ + 1)) ++at_;
    if (digit(at_)) {
      while (digit(at_) || (at_ < text_.size() && text_[at_] == '.')) ++at_;
      char* end = nullptr;
      std::string digits = text_.substr(start, at_ - start);
      double value = std::strtod(digits.c_str(), &end);
      if (end != digits.c_str() + digits.size()) return std::nullopt;
      return value;
    }
    at_ = start;
    auto name = identifier();
    if (name.empty()) return std::nullopt;
    auto it = metrics_.find(name);
    if (it == metrics_.end()) return std::nullopt;
    return it->second;
  }

  std::string identifier() {
    skipSpaces();
    size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
    return text_.substr(start, at_ - start);
  }

  bool consume(char c) {
    skipSpaces();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void skipSpaces() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  std::shared_ptr<View> superviewOf(const std::shared_ptr<View>& view) {
    auto super = view->superview();
    if (!super) log("Unable to parse constraint format: the view has no superview. " + text_);
    return super;
  }

  void add(const std::shared_ptr<View>& first, LayoutAttribute a, const std::shared_ptr<View>& second,
           LayoutAttribute b, double constant) {
    out_.push_back(LayoutConstraint::constraintWithItem(first, a, LayoutRelation::Equal, second, b, 1, constant));
  }

  std::nullopt_t fail(const std::string& expected, bool expectedText = true) {
    log("Unable to parse constraint format: " + std::string(expectedText ? "expected " : "no ") + expected +
        " at " + std::to_string(at_) + " in \"" + text_ + "\"");
    return std::nullopt;
  }

  const std::string& text_;
  const LayoutConstraint::ViewMap& views_;
  const LayoutConstraint::MetricMap& metrics_;
  size_t at_ = 0;
  bool vertical_ = false;
  std::vector<std::shared_ptr<LayoutConstraint>> out_;
};

}  // namespace

std::vector<std::shared_ptr<LayoutConstraint>> LayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, const ViewMap& views, const MetricMap& metrics) {
  return VisualFormat(format, views, metrics).parse().value_or(std::vector<std::shared_ptr<LayoutConstraint>>{});
}

}  // namespace kit
