/*
 * Builds constraints between views, prints them for logs, and installs them on the view that will
 * hold them. setActive finds that view and hands over to View::addConstraint, which checks the
 * constraint, takes it from its former owner and records the new one in owner_. That weak pointer
 * is the whole active state, so it has to change together with the view's constraints_ list.
 * Nothing is solved here: changes only mark views, and a later layout pass moves them.
 */
#include "kit/ui/LayoutConstraint.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "kit/foundation/Log.h"
#include "kit/ui/LayoutEvaluator.h"

namespace kit {

namespace {

struct AttributeName {
  LayoutAttribute attribute;
  const char* name;
};
// Read in both directions, by name and by value. An attribute without a row could not be looked up
// by name and would print as "notAnAttribute".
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

// The match is exact and case-sensitive. "notAnAttribute" is itself a known name, so it gives a
// value, unlike an unknown one.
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
  // A view passed with NotAnAttribute counts as no second item. hasSecond_ keeps that decision, so
  // a second item that dies later still differs from one never given.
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

namespace {

std::string describeItem(const std::shared_ptr<View>& view) {
  if (!view) return "(gone)";
  std::string text = view->className();
  if (!view->nibOutletName().empty()) text += " \"" + view->nibOutletName() + "\"";
  return text;
}

// A stream drops trailing zeros: 44.0 prints as "44" and 0.5 as "0.5".
std::string number(double value) {
  std::ostringstream out;
  out.precision(10);
  out << value;
  return out.str();
}

}  // namespace

std::string LayoutConstraint::description() const {
  std::string text = describeItem(firstItem()) + "." + layoutAttributeName(firstAttribute_);
  text += relation_ == LayoutRelation::Equal ? " == " : relation_ == LayoutRelation::GreaterThanOrEqual ? " >= " : " <= ";
  if (hasSecond_) {
    text += describeItem(secondItem()) + "." + layoutAttributeName(secondAttribute_);
    if (multiplier_ != 1) text += " * " + number(multiplier_);
    // The sign goes into the operator, so -8 reads " - 8"; a constant of 0 is left out after a
    // second item.
    if (constant_ != 0) text += (constant_ < 0 ? " - " : " + ") + number(std::abs(constant_));
  } else {
    text += number(constant_);
  }
  if (priority_ < LayoutPriorityRequired) text += " @" + number(priority_);
  if (!identifier_.empty()) text += " (" + identifier_ + ")";
  return text;
}

// Superviews are marked too, because a view's frame is set by its superview's layout pass. Items
// that are gone are skipped.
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
  // Kept within 1 to 1000, so 0 becomes 1. The evaluator's own wishes to keep old frames weigh
  // less than 1 and must stay below any constraint.
  priority_ = std::clamp(priority, 1.0f, LayoutPriorityRequired);
  markLayout();
}

void LayoutConstraint::setActive(bool active) {
  KIT_ASSERT_MAIN_THREAD();
  if (active == isActive()) return;
  // The view's list shares ownership, so a shared pointer to this constraint is needed to go on.
  auto self = sharedAs<LayoutConstraint>();
  if (!self) return;
  if (!active) {
    if (auto owner = owner_.lock()) owner->removeConstraint(self);
    return;
  }
  auto first = first_.lock();
  if (!first) return;
  // Without a second item the constraint goes on the first item itself. With one, the search
  // climbs from the first: for two siblings it ends at their superview, and for separate trees it
  // runs out and home is null.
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
  // addConstraint may still refuse it, so isActive can be false after setActive(true).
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
  // Checked before the old owner lets go, so a refused constraint stays installed where it was.
  if (auto unsupported = unsupportedConstraint(*constraint, this)) {
    log("Unable to install constraint " + constraint->description() + " on " + className() + ": " + *unsupported);
    return;
  }
  // Must come before owner_ is set below, since removal resets owner_.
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
  // The argument may refer to the very element being erased, and the list may hold the last
  // reference; this copy keeps the constraint alive to the end.
  auto keep = *it;
  constraints_.erase(it);
  // Marks while owner_ is still set, so that the owner's superview is reached as well.
  keep->markLayout();
  keep->owner_.reset();
  setNeedsLayout();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (auto& c : constraints) removeConstraint(c);
}

}  // namespace kit
