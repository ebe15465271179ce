/*
 * Checks how kit views form a tree, convert coordinates, resize, lay out, draw and take taps. The
 * earlier tests build loose views with makeView and need no application. TapTest instead puts a
 * button in a container under the shared application's key window, since a view outside the window
 * takes no tap, and resets that application before and after so that no state leaks between tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Testing.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

using kit::Rect;
using kit::View;

std::shared_ptr<View> makeView(Rect frame) { return std::make_shared<View>(frame); }

TEST(ViewTest, SubviewOrderAndMoves) {
  auto root = makeView({0, 0, 100, 100});
  auto other = makeView({0, 0, 100, 100});
  auto a = makeView({}), b = makeView({}), c = makeView({});
  root->addSubview(a);
  root->addSubview(b);
  // The last subview is the front one: c goes in at index 0, behind a and b, and bringing it to
  // the front moves it to the end.
  root->insertSubview(c, 0);
  EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
  root->bringSubviewToFront(c);
  EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
  root->sendSubviewToBack(b);
  EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));

  other->addSubview(a);  // moves
  EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{b, c}));
  EXPECT_EQ(a->superview(), other);
  EXPECT_TRUE(a->isDescendantOfView(other.get()));
  EXPECT_FALSE(a->isDescendantOfView(root.get()));

  c->removeFromSuperview();
  EXPECT_EQ(c->superview(), nullptr);
  EXPECT_EQ(root->subviews().size(), 1u);

  root->addSubview(root);  // a view never contains itself or an ancestor
  // b is a child of root here, so accepting this call would close a cycle of shared pointers. The
  // request is dropped and root keeps no superview.
  b->addSubview(root);
  EXPECT_EQ(root->superview(), nullptr);
}

TEST(ViewTest, SuperviewIsWeakAndWindowWalksUp) {
  auto window = std::make_shared<kit::Window>(Rect{0, 0, 320, 480});
  auto middle = makeView({10, 10, 100, 100});
  auto leaf = makeView({5, 5, 10, 10});
  middle->addSubview(leaf);
  EXPECT_EQ(leaf->window(), nullptr);
  window->addSubview(middle);
  EXPECT_EQ(leaf->window(), window);
  // After the removal the local pointer is the last owner, so resetting it must destroy the middle
  // view even though leaf is still alive.
  std::weak_ptr<View> weakMiddle = middle;
  middle->removeFromSuperview();
  middle.reset();
  EXPECT_TRUE(weakMiddle.expired());  // the leaf does not keep its superview alive
  EXPECT_EQ(leaf->superview(), nullptr);
}

TEST(ViewTest, ConvertsBetweenViewsOfOneTree) {
  auto root = makeView({0, 0, 320, 480});
  auto a = makeView({10, 20, 200, 200});
  auto b = makeView({5, 5, 50, 50});
  auto c = makeView({100, 0, 100, 100});
  root->addSubview(a);
  a->addSubview(b);
  root->addSubview(c);
  a->setBounds({0, 10, 200, 200});  // scrolled down by 10

  // Going up, add the frame origin and subtract the parent's bounds origin: (1, 2) becomes (6, 7)
  // in a, then 6 + 10 = 16 and 7 - 10 + 20 = 17 in root. The size stays as it is. In c, which
  // starts at x 100, the same point has x 16 - 100 = -84.
  EXPECT_EQ(b->convertRectToView({1, 2, 3, 4}, root.get()), (Rect{16, 17, 3, 4}));
  EXPECT_EQ(b->convertRectToView({1, 2, 3, 4}, nullptr), (Rect{16, 17, 3, 4}));
  EXPECT_EQ(b->convertRectToView({1, 2, 3, 4}, c.get()), (Rect{-84, 17, 3, 4}));
  EXPECT_EQ(c->convertRectFromView({1, 2, 3, 4}, b.get()), (Rect{-84, 17, 3, 4}));
  EXPECT_EQ(root->convertPointToView({16, 17}, b.get()), (kit::Point{1, 2}));
}

TEST(ViewTest, FrameBoundsAndCenter) {
  auto v = makeView({10, 20, 100, 50});
  EXPECT_EQ(v->center(), (kit::Point{60, 45}));
  v->setCenter({0, 0});
  EXPECT_EQ(v->frame(), (Rect{-50, -25, 100, 50}));
  v->setBounds({0, 0, 20, 10});  // keeps the centre
  EXPECT_EQ(v->frame(), (Rect{-10, -5, 20, 10}));
}

TEST(ViewTest, AutoresizingFollowsTheSuperviewsSize) {
  using M = kit::AutoresizingMask;
  auto root = makeView({0, 0, 100, 100});
  auto fill = makeView({10, 10, 80, 80});
  fill->setAutoresizingMask(M::FlexibleWidth | M::FlexibleHeight);
  auto pinnedRight = makeView({70, 0, 20, 20});
  pinnedRight->setAutoresizingMask(M::FlexibleLeftMargin);
  auto centred = makeView({40, 40, 20, 20});
  centred->setAutoresizingMask(M::FlexibleLeftMargin | M::FlexibleRightMargin);
  auto fixed = makeView({1, 2, 3, 4});
  for (auto& v : {fill, pinnedRight, centred, fixed}) root->addSubview(v);

  // The parent grows by 100 across and 50 down. fill takes both into its size (80 + 100, 80 + 50),
  // pinnedRight moves by 100 and keeps its right margin of 10, and centred splits the 100 over two
  // equal margins, so its x goes from 40 to 90. The view with no mask stays put.
  root->setFrame({0, 0, 200, 150});
  EXPECT_EQ(fill->frame(), (Rect{10, 10, 180, 130}));
  EXPECT_EQ(pinnedRight->frame(), (Rect{170, 0, 20, 20}));
  EXPECT_EQ(centred->frame(), (Rect{90, 40, 20, 20}));
  EXPECT_EQ(fixed->frame(), (Rect{1, 2, 3, 4}));
}

class CountingView : public View {
 public:
  using View::View;
  int layouts = 0;
  void layoutSubviews() override { ++layouts; }
  void drawRect(const Rect& rect, kit::GraphicsContext& ctx) override {
    ctx.setStrokeColor(kit::Color::lightGrayColor());
    ctx.setLineWidth(2);
    ctx.moveTo({0, rect.maxY()});
    ctx.addLineTo({rect.maxX(), rect.maxY()});
    ctx.strokePath();
  }
};

TEST(ViewTest, LayoutRunsOnlyWhenMarked) {
  auto v = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
  // A new view starts out marked, so the first call lays out and the second finds nothing to do.
  v->layoutIfNeeded();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 1);
  v->setNeedsLayout();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 2);
  v->setFrame({0, 0, 20, 10});  // a new size marks
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 3);
}

TEST(ViewTest, DrawingIsRecorded) {
  auto v = std::make_shared<CountingView>(Rect{0, 0, 30, 10});
  kit::GraphicsContext ctx;
  v->drawRect(v->bounds(), ctx);
  auto strokes = ctx.strokes();
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].subpaths, (std::vector<std::vector<kit::Point>>{{{0, 10}, {30, 10}}}));
  EXPECT_EQ(strokes[0].color, kit::Color::lightGrayColor());
  EXPECT_EQ(strokes[0].lineWidth, 2);
  EXPECT_EQ(v->renderDrawing(), ctx.operations());
}

// --- hit testing and taps -------------------------------------------------

class TapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::resetApplicationForTesting();
    taps = 0;
    root = std::make_shared<kit::ViewController>();
    kit::Application::shared().keyWindow()->setRootViewController(root);
    container = makeView({0, 100, 200, 200});
    root->view()->addSubview(container);
    button = std::make_shared<kit::Button>(Rect{50, 50, 100, 40});
    button->addAction([this](kit::Object*) { ++taps; }, kit::ControlEvent::TouchUpInside);
    container->addSubview(button);
  }
  void TearDown() override { kit::resetApplicationForTesting(); }

 public:
  // Public because the case lambdas reach these through a TapTest reference, which protected
  // access from the derived test class would not allow.
  std::shared_ptr<kit::ViewController> root;
  std::shared_ptr<View> container;
  std::shared_ptr<kit::Button> button;
  int taps = 0;
};

TEST_F(TapTest, TapRules) {
  struct Case {
    const char* name;
    std::function<void(TapTest&)> arrange;
    bool taken;
  };
  // The tap goes to the button's centre, (100, 70) in the container. A sibling over that point
  // takes it, and a button at x 180 with width 100 fails because its centre is at 230, past the
  // container's 200. The alpha cases sit at and below the 0.01 limit, which itself still counts as
  // visible.
  const Case cases[] = {
      {"plain", [](TapTest&) {}, true},
      {"hidden", [](TapTest& t) { t.button->setHidden(true); }, false},
      {"alpha below 0.01", [](TapTest& t) { t.button->setAlpha(0.005); }, false},
      {"alpha 0.01", [](TapTest& t) { t.button->setAlpha(0.01); }, true},
      {"disabled", [](TapTest& t) { t.button->setEnabled(false); }, false},
      {"not interactive", [](TapTest& t) { t.button->setUserInteractionEnabled(false); }, false},
      {"non-interactive ancestor", [](TapTest& t) { t.container->setUserInteractionEnabled(false); }, false},
      {"hidden ancestor", [](TapTest& t) { t.container->setHidden(true); }, false},
      {"covered by a sibling",
       [](TapTest& t) { t.container->addSubview(makeView({0, 0, 200, 200})); }, false},
      {"covered by a non-interactive sibling",
       [](TapTest& t) {
         auto glass = makeView({0, 0, 200, 200});
         glass->setUserInteractionEnabled(false);
         t.container->addSubview(glass);
       },
       true},
      {"centre outside the superview's bounds", [](TapTest& t) { t.button->setFrame({180, 50, 100, 40}); }, false},
      {"not in the window", [](TapTest& t) { t.container->removeFromSuperview(); }, false},
  };
  for (const auto& c : cases) {
    // Rebuilds the tree and zeroes the count, so one case's hidden or covered views do not carry
    // over to the next.
    SetUp();
    c.arrange(*this);
    EXPECT_EQ(kit::tap(button), c.taken) << c.name;
    EXPECT_EQ(taps, c.taken ? 1 : 0) << c.name;
  }
}

TEST_F(TapTest, TapOnAContainerGoesToTheControlUnderTheFinger) {
  auto outer = std::make_shared<kit::Button>(Rect{0, 0, 200, 200});
  int outerTaps = 0;
  outer->addAction([&](kit::Object*) { ++outerTaps; }, kit::ControlEvent::TouchUpInside);
  container->insertSubview(outer, 0);
  button->setFrame({50, 80, 100, 40});  // over the container's centre
  EXPECT_TRUE(kit::tap(container));  // lands on the button at the centre
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(kit::tap(outer));     // the button covers the outer one's centre
  EXPECT_EQ(outerTaps, 0);
  // Points are in the container's own coordinates: (100, 100) lies in both buttons and the front
  // one wins, (10, 10) lies in outer alone, and x -1 is outside the container, so nothing is hit.
  EXPECT_EQ(container->hitTest({100, 100}), button);
  EXPECT_EQ(container->hitTest({10, 10}), outer);
  EXPECT_EQ(container->hitTest({-1, 10}), nullptr);
}

}  // namespace
