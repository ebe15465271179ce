/*
 * Exercises constraint layout from end to end: constraints are built from item pairs or from
 * visual format text, activated, and resolved by layoutIfNeeded() on the containing view, after
 * which frames are compared with hand-computed numbers. The fixture supplies a wall with one panel
 * inside it, while the table tests build a fresh box holding a and b. Starting frames use unequal
 * odd values, so an axis that no constraint touches shows up as unchanged numbers. Log output is
 * part of the contract too: refused or conflicting constraints are counted through LogCapture,
 * which has to exist before the call that logs. Later tests cover which view owns a constraint,
 * what removal from the tree drops, and fitting sizes for wrapping labels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"

namespace {

using kit::LayoutAttribute;
using kit::LayoutConstraint;
using kit::LayoutRelation;
using kit::Rect;

// Builds first.a == second.b * multiplier + constant and leaves it inactive, so a caller must
// activate it before layout takes it into account. With multiplier 0.5 and constant 4, a second
// width of 200 gives 104.
std::shared_ptr<LayoutConstraint> relate(const std::shared_ptr<kit::View>& first, LayoutAttribute a,
                                         const std::shared_ptr<kit::View>& second, LayoutAttribute b,
                                         double multiplier, double constant) {
  return LayoutConstraint::constraintWithItem(first, a, LayoutRelation::Equal, second, b, multiplier, constant);
}

// Pins one attribute to a number by passing no second item, which leaves the constant as the whole
// right-hand side. That suits lengths; a position built this way is refused on activation, as a
// later test checks.
std::shared_ptr<LayoutConstraint> fixed(const std::shared_ptr<kit::View>& view, LayoutAttribute a, double constant) {
  return LayoutConstraint::constraintWithItem(view, a, LayoutRelation::Equal, nullptr, LayoutAttribute::NotAnAttribute,
                                              1, constant);
}

class ConstraintsTest : public ::testing::Test {
 protected:
  // Replaces both views rather than resetting them, so a test may call it again in mid-run to drop
  // earlier constraints along with the old views.
  void SetUp() override {
    wall = std::make_shared<kit::View>(Rect{0, 0, 375, 667});
    panel = std::make_shared<kit::View>(Rect{1, 2, 30, 40});
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    wall->addSubview(panel);
  }
  // Knows the single name panel, so a text naming any other view yields an empty list. The result
  // is not active yet.
  std::vector<std::shared_ptr<LayoutConstraint>> format(const std::string& text) {
    return LayoutConstraint::constraintsWithVisualFormat(text, {{"panel", panel}});
  }

  std::shared_ptr<kit::View> wall;
  std::shared_ptr<kit::View> panel;
};

// Checks pinning, sizing and default gaps one format at a time. A gap written as a bare dash is 20
// to the superview, and a text without an axis letter is horizontal, so "|-[panel]-|" gives x 20
// and width 375 - 20 - 20 = 335.
TEST_F(ConstraintsTest, VisualFormatPinsToTheSuperview) {
  struct Case {
    const char* format;
    Rect frame;
  };
  // The untouched axis keeps 1, 2, 30 or 40 from SetUp(). Pinned on both sides, the panel
  // stretches: 667 - 80 - 0 = 587. Pinned at the bottom alone, it keeps its height and moves: 667
  // - 10 - 40 = 617.
  const std::vector<Case> cases = {
      {"H:|-8-[panel]-8-|", {8, 2, 359, 40}},
      {"H:|[panel]|", {0, 2, 375, 40}},
      {"|-[panel]-|", {20, 2, 335, 40}},
      {"V:|-80-[panel]-0-|", {1, 80, 30, 587}},
      {"V:|-80-[panel]", {1, 80, 30, 40}},   // the height stays the frame's
      {"V:[panel]-10-|", {1, 617, 30, 40}},
      {"H:[panel(44)]", {1, 2, 44, 40}},
      {"H:|-12-[panel(100)]", {12, 2, 100, 40}},
  };
  for (const auto& c : cases) {
    // Starts each case from new views; otherwise the pins of the previous format would still hold
    // and compete with this one.
    SetUp();
    auto made = format(c.format);
    // Stops here if parsing failed, since activating an empty list would surface as a puzzling
    // frame mismatch.
    ASSERT_FALSE(made.empty()) << c.format;
    LayoutConstraint::activateConstraints(made);
    wall->layoutIfNeeded();
    EXPECT_EQ(panel->frame(), c.frame) << c.format;
  }
}

// A text is rejected as a whole: one bad part gives an empty list, not the constraints that could
// be read before it. The samples are an unclosed bracket, an unknown name, a gap that is no
// number, an empty text, a format without views and a gap that leads nowhere.
TEST_F(ConstraintsTest, MalformedFormatsGiveNothingAndSayWhy) {
  kit::LogCapture capture;
  for (const char* text : {"H:|-8-[panel", "H:|-8-[ghost]-8-|", "H:|-x-[panel]|", "", "H:|-8-|", "V:|-8-[panel]-8"}) {
    EXPECT_TRUE(format(text).empty()) << text;
  }
  // Six texts, six lines: each rejection has to be reported once, the empty text included.
  EXPECT_EQ(capture.lines().size(), 6u);
  // The bars stand for the superview, and this view has none, so the format cannot be resolved
  // even though its syntax is right.
  auto orphan = std::make_shared<kit::View>();
  EXPECT_TRUE(LayoutConstraint::constraintsWithVisualFormat("H:|[v]|", {{"v", orphan}}).empty());
}

TEST_F(ConstraintsTest, SlidingPanelFollowsItsChangedConstant) {
  // A panel beside the visible area that slides in when its leading constant drops to 0.
  auto width = relate(panel, LayoutAttribute::Width, wall, LayoutAttribute::Width, 1, 0);
  // 375 is the wall's width, which puts the panel's leading edge exactly on the wall's trailing
  // edge.
  auto left = relate(panel, LayoutAttribute::Leading, wall, LayoutAttribute::Leading, 1, 375);
  width->setActive(true);
  left->setActive(true);
  LayoutConstraint::activateConstraints(format("V:|-80-[panel]-0-|"));
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame(), (Rect{375, 80, 375, 587}));
  left->setConstant(0);
  // Changing the constant of an active constraint must by itself mark the wall for layout; without
  // that the following layoutIfNeeded() would have nothing to do.
  EXPECT_TRUE(wall->needsLayout());
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame(), (Rect{0, 80, 375, 587}));
  // A new superview size carries the panel with it.
  wall->setFrame({0, 0, 667, 375});
  wall->layoutIfNeeded();
  // The width follows the wall to 667, and the two vertical pins leave 375 - 80 = 295.
  EXPECT_EQ(panel->frame(), (Rect{0, 80, 667, 295}));
}

TEST_F(ConstraintsTest, DroppingPanelFromAboveByItsBottomConstant) {
  auto height = relate(panel, LayoutAttribute::Height, wall, LayoutAttribute::Height, 1, 0);
  // The panel is as tall as the wall, so a bottom edge at 667 - 603 = 64 puts its top at 64 - 667
  // = -603. Raising the constant to 0 brings it down to cover the wall.
  auto bottom = relate(panel, LayoutAttribute::Bottom, wall, LayoutAttribute::Bottom, 1, -603);
  height->setActive(true);
  bottom->setActive(true);
  LayoutConstraint::activateConstraints(format("H:|-0-[panel]-0-|"));
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame(), (Rect{0, -603, 375, 667}));
  bottom->setConstant(0);
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame(), (Rect{0, 0, 375, 667}));
}

// Solves a chain in which below depends on panel and panel on wall, then changes two constants and
// expects both views to follow.
TEST_F(ConstraintsTest, RelationsToSiblingsAndTheSuperview) {
  auto below = std::make_shared<kit::View>(Rect{0, 0, 10, 10});
  wall->addSubview(below);
  // Later lines change entries by index, 0 being the panel's width and 3 its top, so new entries
  // belong at the end.
  std::vector<std::shared_ptr<LayoutConstraint>> all = {
      fixed(panel, LayoutAttribute::Width, 200),
      fixed(panel, LayoutAttribute::Height, 50),
      relate(panel, LayoutAttribute::CenterX, wall, LayoutAttribute::CenterX, 1, 10),
      relate(panel, LayoutAttribute::Top, wall, LayoutAttribute::Top, 1, 30),
      // below: under the panel, half its width plus 4, same centre, fixed height.
      relate(below, LayoutAttribute::Top, panel, LayoutAttribute::Bottom, 1, 8),
      relate(below, LayoutAttribute::Width, panel, LayoutAttribute::Width, 0.5, 4),
      relate(below, LayoutAttribute::CenterX, panel, LayoutAttribute::CenterX, 1, 0),
      fixed(below, LayoutAttribute::Height, 20),
  };
  // Activated in reverse: sibling chains do not depend on the order.
  for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->setActive(true);
  wall->layoutIfNeeded();
  // The wall's centre is 187.5, plus 10 gives 197.5, and half of 200 to its left is 97.5.
  EXPECT_EQ(panel->frame(), (Rect{97.5, 30, 200, 50}));
  // Top is 30 + 50 + 8 = 88, width 200 * 0.5 + 4 = 104, and x is 197.5 - 52 = 145.5.
  EXPECT_EQ(below->frame(), (Rect{145.5, 88, 104, 20}));
  // Constants change the frames on the next layout.
  all[3]->setConstant(100);
  all[0]->setConstant(100);
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame(), (Rect{147.5, 100, 100, 50}));
  // The new width of 100 reaches below through the multiplier: 100 * 0.5 + 4 = 54, so x is 197.5 -
  // 27 = 170.5, while the top becomes 100 + 50 + 8 = 158.
  EXPECT_EQ(below->frame(), (Rect{170.5, 158, 54, 20}));
}

// Two widths compete and the one with the default priority beats the one lowered to
// LayoutPriorityDefaultLow. The height starts at 40 and the inequality lifts it just to its bound
// of 500.
TEST_F(ConstraintsTest, TheHigherPriorityWinsAndInequalitiesHold) {
  auto strong = fixed(panel, LayoutAttribute::Width, 100);
  auto weak = fixed(panel, LayoutAttribute::Width, 300);
  weak->setPriority(kit::LayoutPriorityDefaultLow);
  auto atLeast = LayoutConstraint::constraintWithItem(panel, LayoutAttribute::Height,
                                                      LayoutRelation::GreaterThanOrEqual, nullptr,
                                                      LayoutAttribute::NotAnAttribute, 1, 500);
  LayoutConstraint::activateConstraints({strong, weak, atLeast});
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame(), (Rect{1, 2, 100, 500}));
  // Once met, an inequality leaves the frame alone.
  atLeast->setConstant(20);
  wall->layoutIfNeeded();
  // The height stays at 500 although the bound fell to 20: layout starts from the current frame,
  // not from the original 40.
  EXPECT_EQ(panel->frame(), (Rect{1, 2, 100, 500}));
  strong->setActive(false);
  wall->layoutIfNeeded();
  // The weak width was active all along and merely outvoted, so it takes over as soon as the
  // strong one leaves.
  EXPECT_EQ(panel->frame().size.width, 300);
}

// Two subviews a and b of a box 300 × 100; each case constrains them and
// reads their frames. Axes no constraint mentions keep the frames' values.
struct TableCase {
  const char* name;
  // A function rather than a ready list, because the views do not exist until the test loop
  // creates them for that case. It receives a, b and box by name and returns constraints still
  // inactive.
  std::function<std::vector<std::shared_ptr<LayoutConstraint>>(const LayoutConstraint::ViewMap&)> constrain;
  Rect a;
  Rect b;
};

// Joins the constraints of several formats into one list. A text that yields none fails the test
// but does not stop it, so the remaining texts are still read.
std::vector<std::shared_ptr<LayoutConstraint>> formats(const LayoutConstraint::ViewMap& views,
                                                       std::initializer_list<const char*> texts) {
  std::vector<std::shared_ptr<LayoutConstraint>> all;
  for (const char* text : texts) {
    auto made = LayoutConstraint::constraintsWithVisualFormat(text, views);
    EXPECT_FALSE(made.empty()) << text;
    all.insert(all.end(), made.begin(), made.end());
  }
  return all;
}

// Changes the priority of the constraint it was given and hands the same object back, which lets a
// list set priorities inline.
std::shared_ptr<LayoutConstraint> at(std::shared_ptr<LayoutConstraint> c, kit::LayoutPriority priority) {
  c->setPriority(priority);
  return c;
}

TEST(ConstraintTableTest, FramesFollowEqualitiesInequalitiesAndPriorities) {
  using A = LayoutAttribute;
  // Some sums behind the frames. With the at-least gap, b is pinned at 300 - 20 - 50 = 230 and the
  // gap of 160 already meets 8. With the at-most gap, b would sit 30 past a, so it is pulled to 70
  // + 8 = 78. In the lower priority case the leading 20@250 loses to the trailing 30, giving 300 -
  // 30 - 100 = 170, and the height's upper bound of 40 beats its optional 60.
  const std::vector<TableCase> cases = {
      {"equal widths share the row",
       [](auto& v) {
         auto all = formats(v, {"H:|[a][b]|"});
         // The format fixes the outer edges and the shared edge but not where a ends; this
         // equality settles it at 300 / 2 = 150.
         all.push_back(relate(v.at("a"), A::Width, v.at("b"), A::Width, 1, 0));
         return all;
       },
       {0, 10, 150, 20}, {150, 50, 150, 20}},
      {"an at-least gap lets the far pin win", [](auto& v) { return formats(v, {"|-[a(50)]-(>=8)-[b(50)]-|"}); },
       {20, 10, 50, 20}, {230, 50, 50, 20}},
      {"an at-most gap pulls the view in", [](auto& v) { return formats(v, {"|-[a(50)]-(<=8)-[b(50)]"}); },
       {20, 10, 50, 20}, {78, 50, 50, 20}},
      {"a met at-least gap keeps the frame", [](auto& v) { return formats(v, {"H:[a]-(>=8)-[b]"}); },
       {5, 10, 30, 20}, {100, 50, 40, 20}},
      {"a lower priority gives way",
       [](auto& v) { return formats(v, {"H:|-(20@250)-[a(100)]-(30)-|", "V:|-[b(>=60@750,<=40)]"}); },
       {170, 10, 100, 20}, {100, 20, 40, 40}},
      {"optional lengths at two priorities",
       [](auto& v) {
         // Width 120 at 750 beats 200 at 500. Even priority 1 is honoured when nothing opposes it,
         // so b becomes 90 tall.
         return std::vector{at(fixed(v.at("a"), A::Width, 200), 500), at(fixed(v.at("a"), A::Width, 120), 750),
                            at(fixed(v.at("b"), A::Height, 90), 1)};
       },
       {5, 10, 120, 20}, {100, 50, 40, 90}},
      {"an equal width beside a fixed one, centred",
       [](auto& v) {
         // The width passes from a to b and the position from b to a: b ends at 300 - 10 = 290 and
         // starts at 210, and the shared centre puts a there too.
         return std::vector{fixed(v.at("a"), A::Width, 80), relate(v.at("b"), A::Width, v.at("a"), A::Width, 1, 0),
                            relate(v.at("a"), A::CenterX, v.at("b"), A::CenterX, 1, 0),
                            relate(v.at("b"), A::Trailing, v.at("box"), A::Trailing, 1, -10)};
       },
       {210, 10, 80, 20}, {210, 50, 80, 20}},
      {"a view's length to a sibling's", [](auto& v) { return formats(v, {"V:|-0-[a(==b)]-0-[b]-0-|"}); },
       {5, 0, 30, 50}, {100, 50, 40, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = std::make_shared<kit::View>(Rect{0, 0, 300, 100});
    auto a = std::make_shared<kit::View>(Rect{5, 10, 30, 20});
    auto b = std::make_shared<kit::View>(Rect{100, 50, 40, 20});
    box->addSubview(a);
    box->addSubview(b);
    // Created before activation so that both a refusal and a conflict found during layout would be
    // caught. Optional constraints that lose must not be logged.
    kit::LogCapture capture;
    LayoutConstraint::activateConstraints(c.constrain({{"a", a}, {"b", b}, {"box", box}}));
    box->layoutIfNeeded();
    EXPECT_EQ(a->frame(), c.a);
    EXPECT_EQ(b->frame(), c.b);
    // The message after << is evaluated on failure alone, when there is at least one line, so
    // front() is never called on an empty list.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
  }
}

// Two equal-priority widths contradict each other while the position constraints are independent
// of them. The conflict must cost one log line and leave the origin correct.
TEST(ConstraintTableTest, AnUnsatisfiablePairIsLoggedWithItsConstraintsAndTheRestHolds) {
  auto box = std::make_shared<kit::View>(Rect{0, 0, 300, 100});
  auto a = std::make_shared<kit::View>(Rect{5, 10, 30, 20});
  // The outlet name is how the log text identifies the view, and an identifier set on a constraint
  // is appended in brackets, so both are checked in the message below.
  a->setNibOutletName("tile");
  box->addSubview(a);
  auto narrow = fixed(a, LayoutAttribute::Width, 100);
  auto wide = fixed(a, LayoutAttribute::Width, 200);
  wide->setIdentifier("wide");
  auto left = relate(a, LayoutAttribute::Leading, box, LayoutAttribute::Leading, 1, 12);
  auto top = relate(a, LayoutAttribute::Top, box, LayoutAttribute::Top, 1, 4);
  kit::LogCapture capture;
  LayoutConstraint::activateConstraints({left, narrow, top, wide});
  box->layoutIfNeeded();
  ASSERT_EQ(capture.lines().size(), 1u);
  const std::string line = capture.lines().front();
  EXPECT_NE(line.find("unable to satisfy"), std::string::npos) << line;
  EXPECT_NE(line.find("[View \"tile\".width == 100]"), std::string::npos) << line;
  EXPECT_NE(line.find("[View \"tile\".width == 200 (wide)]"), std::string::npos) << line;
  EXPECT_EQ(line.find("leading"), std::string::npos) << line;  // only the constraints that conflict
  EXPECT_EQ(a->frame().origin, (kit::Point{12, 4}));
  // Which width wins a true conflict is left open; the test asks just for a value between the two
  // demands.
  EXPECT_GE(a->frame().size.width, 100);
  EXPECT_LE(a->frame().size.width, 200);
  // Once one of them goes, the other holds and nothing is logged.
  capture.clear();
  wide->setActive(false);
  box->layoutIfNeeded();
  EXPECT_EQ(a->frame(), (Rect{12, 4, 100, 20}));
  EXPECT_TRUE(capture.lines().empty());
}

// Building an unsupported constraint succeeds; activating it is what fails, with one log line and
// isActive() still false. Formats are refused earlier, while being read.
TEST(ConstraintTableTest, UnsupportedFormsAreRefusedAndNeverReadAsOthers) {
  using A = LayoutAttribute;
  auto box = std::make_shared<kit::View>(Rect{0, 0, 300, 100});
  auto a = std::make_shared<kit::View>(Rect{5, 10, 30, 20});
  auto b = std::make_shared<kit::View>(Rect{100, 50, 40, 20});
  auto inner = std::make_shared<kit::View>(Rect{1, 1, 5, 5});
  box->addSubview(a);
  box->addSubview(b);
  // Puts inner one level below a's sibling, so a and inner are neither siblings nor parent and
  // child.
  b->addSubview(inner);
  // The why text doubles as the expected fragment of the log line, so rewording a message means
  // changing it here as well.
  struct Refused {
    const char* why;
    std::shared_ptr<LayoutConstraint> constraint;
  };
  const std::vector<Refused> refused = {
      {"relates a position to a length", relate(a, A::Leading, b, A::Width, 1, 0)},
      {"relates the horizontal axis to the vertical one", relate(a, A::Width, b, A::Height, 1, 0)},
      {"mixes left/right with leading/trailing", relate(a, A::Left, b, A::Trailing, 1, 0)},
      {"a position needs a second item", fixed(a, A::Top, 8)},
      {"a position's multiplier cannot be 0", relate(a, A::Top, b, A::Top, 0, 8)},
      {"neither siblings nor a view and its superview", relate(a, A::Top, inner, A::Top, 1, 0)},
      {"must be finite", fixed(a, A::Width, std::nan(""))},
  };
  for (const auto& r : refused) {
    // A new capture per entry keeps the count at one line for each refusal.
    kit::LogCapture capture;
    r.constraint->setActive(true);
    EXPECT_FALSE(r.constraint->isActive()) << r.why;
    ASSERT_EQ(capture.lines().size(), 1u) << r.why;
    EXPECT_NE(capture.lines().front().find(r.why), std::string::npos) << capture.lines().front();
  }
  box->layoutIfNeeded();
  // The starting frame survives, which shows that no refused constraint reached the layout.
  EXPECT_EQ(a->frame(), (Rect{5, 10, 30, 20}));

  // The visual format refuses what it cannot say, with a line each.
  kit::LogCapture capture;
  const LayoutConstraint::ViewMap views{{"a", a}, {"b", b}, {"inner", inner}};
  // Priorities 0 and 1001 are out of range, while 1 is accepted in the table above. The others
  // lack a number or a priority, use a single equals sign, name an unknown axis, or relate a to a
  // view that is not its sibling.
  for (const char* text : {"H:[a]-8-[inner]", "H:[a(==inner)]", "H:[a(50@0)]", "H:[a(50@1001)]", "H:|-(>=)-[a]",
                           "H:[a(=50)]", "H:[a]-(8@)-[b]", "D:[a]"}) {
    EXPECT_TRUE(LayoutConstraint::constraintsWithVisualFormat(text, views).empty()) << text;
  }
  EXPECT_EQ(capture.lines().size(), 8u);
}

// A constraint lives on the lowest view that contains all its items, where an item may itself be
// that view: a lone width stays on the panel, a child tied to its parent goes on the parent, and
// two siblings go on the wall.
TEST_F(ConstraintsTest, ActivationInstallsOnTheNearestCommonAncestor) {
  auto inner = std::make_shared<kit::View>();
  panel->addSubview(inner);
  auto sibling = std::make_shared<kit::View>();
  wall->addSubview(sibling);
  auto own = fixed(panel, LayoutAttribute::Width, 10);
  auto toSuper = relate(inner, LayoutAttribute::Top, panel, LayoutAttribute::Top, 1, 0);
  auto across = relate(panel, LayoutAttribute::Top, sibling, LayoutAttribute::Top, 1, 0);
  LayoutConstraint::activateConstraints({own, toSuper, across});
  EXPECT_EQ(own->owner(), panel);
  EXPECT_EQ(toSuper->owner(), panel);
  EXPECT_EQ(across->owner(), wall);
  EXPECT_EQ(wall->constraints().size(), 1u);

  across->setActive(false);
  EXPECT_FALSE(across->isActive());
  EXPECT_TRUE(wall->constraints().empty());

  kit::LogCapture capture;
  auto stranger = std::make_shared<kit::View>();
  // The stranger is in no tree with the panel, so there is no view to install on and activation is
  // refused with a log line.
  auto apart = relate(panel, LayoutAttribute::Top, stranger, LayoutAttribute::Top, 1, 0);
  apart->setActive(true);
  EXPECT_FALSE(apart->isActive());
  EXPECT_EQ(capture.lines().size(), 1u);
  // Cousins share an ancestor, but the evaluator relates siblings only.
  auto cousins = relate(inner, LayoutAttribute::Top, sibling, LayoutAttribute::Top, 1, 0);
  cousins->setActive(true);
  EXPECT_FALSE(cousins->isActive());
  EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(ConstraintsTest, TheViewOwnsItsConstraintsSoAWeakOutletStaysValid) {
  std::weak_ptr<LayoutConstraint> outlet;
  {
    auto left = relate(panel, LayoutAttribute::Leading, wall, LayoutAttribute::Leading, 1, 375);
    left->setActive(true);
    // Once the block ends, the reference held by the view tree is the one thing keeping the
    // constraint alive.
    outlet = left;
  }
  ASSERT_FALSE(outlet.expired());
  outlet.lock()->setConstant(5);
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame().origin.x, 5);
  // The temporary from lock() keeps the constraint alive during the call; when the statement ends,
  // that last reference goes and the outlet expires.
  outlet.lock()->setActive(false);
  EXPECT_TRUE(outlet.expired());
}

// Removing a view takes the constraints that tie it or its subviews to the
// views it leaves; those within the moved tree stay with it.
TEST_F(ConstraintsTest, ARemovedViewTakesItsTiesToTheOutsideWithIt) {
  auto inner = std::make_shared<kit::View>();
  panel->addSubview(inner);
  auto sibling = std::make_shared<kit::View>();
  wall->addSubview(sibling);
  auto pinned = relate(panel, LayoutAttribute::Leading, wall, LayoutAttribute::Leading, 1, 50);
  auto toSibling = relate(panel, LayoutAttribute::Top, sibling, LayoutAttribute::Top, 1, 0);
  auto within = relate(inner, LayoutAttribute::Top, panel, LayoutAttribute::Top, 1, 4);
  auto own = fixed(panel, LayoutAttribute::Width, 10);
  auto other = fixed(sibling, LayoutAttribute::Width, 20);
  // The first two land on the wall, within and own on the panel, and other on the sibling. No
  // layout runs before the removal, so the leading constant of 50 is never applied and x is still
  // 1 at the end.
  LayoutConstraint::activateConstraints({pinned, toSibling, within, own, other});

  panel->removeFromSuperview();
  EXPECT_FALSE(pinned->isActive());
  EXPECT_FALSE(toSibling->isActive());
  EXPECT_TRUE(within->isActive());
  EXPECT_TRUE(own->isActive());
  EXPECT_TRUE(other->isActive());
  ASSERT_EQ(wall->constraints().size(), 0u);
  wall->layoutIfNeeded();
  EXPECT_EQ(panel->frame().origin.x, 1);  // nothing holds it to the wall any more

  // Removing a subview only: the ties it had inside the tree go.
  inner->removeFromSuperview();
  EXPECT_FALSE(within->isActive());
  // The width names the panel alone, so losing a subview does not concern it.
  EXPECT_TRUE(own->isActive());
}

// Added by hand, a constraint may outlive a view it names.
TEST_F(ConstraintsTest, ADeadItemIsSkipped) {
  auto stranger = std::make_shared<kit::View>();
  // Installs directly on the wall, without the check for a common ancestor that refuses such a
  // pair on activation.
  wall->addConstraint(relate(panel, LayoutAttribute::Leading, stranger, LayoutAttribute::Leading, 1, 50));
  stranger.reset();
  // Requests a pass explicitly so that the layout really runs into the constraint whose item is
  // gone.
  wall->setNeedsLayout();
  wall->layoutIfNeeded();  // nothing moves, nothing breaks
  EXPECT_EQ(panel->frame().origin.x, 1);
}

// A cell of two wrapping labels in a vertical chain, as a question-and-answer row.
struct QACell {
  std::shared_ptr<kit::View> cell = std::make_shared<kit::View>(Rect{0, 0, 320, 50});
  std::shared_ptr<kit::View> content = std::make_shared<kit::View>(Rect{0, 0, 320, 50});
  std::shared_ptr<kit::Label> question = std::make_shared<kit::Label>(Rect{0, 0, 100, 20});
  std::shared_ptr<kit::Label> answer = std::make_shared<kit::Label>(Rect{0, 0, 100, 20});

  QACell() {
    // The content has no constraints to the cell; it follows the cell's size through this mask,
    // starting from equal frames.
    content->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    cell->addSubview(content);
    for (auto& label : {question, answer}) {
      // Zero lifts the line limit, so a label's height depends on the width it gets.
      label->setNumberOfLines(0);
      label->setTranslatesAutoresizingMaskIntoConstraints(false);
      content->addSubview(label);
    }
    question->setFont(kit::Font::boldSystemFontOfSize(15));
    answer->setFont(kit::Font::systemFontOfSize(15));
    LayoutConstraint::ViewMap views{{"q", question}, {"a", answer}};
    // The vertical chain has no open gap, so the labels' own heights determine the total: 10 + q +
    // 8 + a + 12.
    for (const char* f : {"H:|-8-[q]-8-|", "H:|-8-[a]-8-|", "V:|-10-[q]-8-[a]-12-|"})
      LayoutConstraint::activateConstraints(LayoutConstraint::constraintsWithVisualFormat(f, views));
  }
};

// Fits the cell at two fixed widths and compares the result with text measured independently, then
// lays the cell out at the fitted size to see that both agree.
TEST(ConstraintsFittingTest, WrappingLabelsGiveTheCellItsHeight) {
  QACell row;
  row.question->setText("How do I earn credits for completing an offer?");
  row.answer->setText(
      "Complete the offer as described. Credits usually arrive within minutes, but some partners take up to a day "
      "to confirm a completion.");
  for (double width : {320.0, 200.0}) {
    // The labels are inset by 8 on both sides, so a cell of 320 leaves 304 for text.
    double labelWidth = width - 16;
    double q = kit::boundingRectWithSize(row.question->text(), row.question->font(), {labelWidth, 0}).size.height;
    double a = kit::boundingRectWithSize(row.answer->text(), row.answer->font(), {labelWidth, 0}).size.height;
    ASSERT_GT(a, 2 * row.answer->font().lineHeight());  // it really wraps
    // The width is required and the height has a low priority, so the passed height of 0 gives way
    // to what the chain needs.
    auto size = row.cell->systemLayoutSizeFittingSize({width, 0}, kit::LayoutPriorityRequired,
                                                      kit::LayoutPriorityFittingSizeLevel);
    EXPECT_EQ(size, (kit::Size{width, 10 + q + 8 + a + 12})) << width;
  }
  // Fitting changes no frame; a layout at the fitted size places the labels.
  EXPECT_EQ(row.cell->frame(), (Rect{0, 0, 320, 50}));
  auto fitted = row.cell->systemLayoutSizeFittingSize({320, 0}, kit::LayoutPriorityRequired, 250);
  row.cell->setFrame({{0, 0}, fitted});
  row.cell->layoutIfNeeded();
  EXPECT_EQ(row.question->frame().origin, (kit::Point{8, 10}));
  EXPECT_EQ(row.answer->frame().origin.y, row.question->frame().origin.y + row.question->frame().size.height + 8);
  // The answer's lower edge plus the margin of 12 lands exactly on the fitted height, so no slack
  // was added.
  EXPECT_EQ(row.answer->frame().origin.y + row.answer->frame().size.height + 12, fitted.height);
}

// With neither axis held, the labels stay on one line. The wider text, here the answer, sets the
// width together with its two margins of 8, and the heights add up along the chain.
TEST(ConstraintsFittingTest, BothAxesFitTheUnwrappedContent) {
  QACell row;
  row.question->setText("Short");
  row.answer->setText("A little longer");
  auto size = row.content->systemLayoutSizeFittingSize(kit::LayoutFittingCompressedSize);
  auto a = kit::sizeWithAttributes("A little longer", row.answer->font());
  auto q = kit::sizeWithAttributes("Short", row.question->font());
  EXPECT_EQ(size, (kit::Size{8 + a.width + 8, 10 + q.height + 8 + a.height + 12}));
}

}  // namespace
