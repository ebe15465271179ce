/*
 * Rotates the shared application to new window sizes and checks which view controllers decide,
 * which are told, and what is resized. Recording controllers write to one common journal, so a
 * single vector shows the order across the whole hierarchy. The fixture shows a root with one
 * child; tests present something over it and call rotate, whose result says whether the turn was
 * allowed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "tests/support/ScreenHelper.h"

namespace {

// The public fields are the answers it gives when asked about rotation, and tests change them
// between calls. The journal is held by reference and must outlive any call to the controller.
class Turning : public kit::ViewController {
 public:
  Turning(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  std::string className() const override { return "Turning"; }
  bool shouldAutorotate() const override { return rotates; }
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override { return orientations; }
  void viewWillTransitionToSize(kit::Size size) override {
    journal_.push_back(name_ + " " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
  }
  bool rotates = true;
  kit::InterfaceOrientationMask orientations = kit::InterfaceOrientationMask::AllButUpsideDown;

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class RotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_shared<Turning>("root", journal);
    child = std::make_shared<Turning>("child", journal);
    // The child is joined twice, as a controller and through its view, as containment needs both.
    root->addChildViewController(child);
    root->view()->addSubview(child->view());
    screen.showRoot(root);
  }
  tavrin::testing::ScreenHelper screen;
  std::vector<std::string> journal;
  std::shared_ptr<Turning> root;
  std::shared_ptr<Turning> child;
};

TEST_F(RotationTest, SendsTheSizeDownChildrenAndThePresentationChainThenResizes) {
  auto presented = std::make_shared<Turning>("presented", journal);
  ASSERT_TRUE(screen.present(presented));
  ASSERT_TRUE(kit::Application::shared().rotate({667, 375}));
  // A parent comes before its child, and the presented controller comes after the whole tree that
  // presents it.
  EXPECT_EQ(journal, (std::vector<std::string>{"root 667x375", "child 667x375", "presented 667x375"}));
  EXPECT_EQ(kit::Application::shared().windowSize(), (kit::Size{667, 375}));
  EXPECT_EQ(presented->view()->frame(), kit::Rect(0, 0, 667, 375));
}

TEST_F(RotationTest, TheTopmostFullScreenControllerDecides) {
  auto presented = std::make_shared<Turning>("presented", journal);
  ASSERT_TRUE(screen.present(presented));
  root->rotates = false;  // covered: it is not asked
  presented->rotates = false;
  EXPECT_FALSE(kit::Application::shared().rotate({667, 375}));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(kit::Application::shared().windowSize(), kit::Application::kDefaultWindowSize);

  presented->rotates = true;
  presented->orientations = kit::InterfaceOrientationMask::Portrait;
  EXPECT_FALSE(kit::Application::shared().rotate({667, 375}));
  // The root still refuses to rotate here, so this success shows that it is not consulted while
  // covered. 320 is narrower than 568, which fits the portrait mask; 667 by 375 did not.
  EXPECT_TRUE(kit::Application::shared().rotate({320, 568}));  // portrait stays allowed
  // One entry each for root, child and presented, all from the one allowed turn. The refused turns
  // told nobody.
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(RotationTest, AnAlertLeavesTheDecisionToWhatItCovers) {
  root->rotates = false;
  auto alert = kit::AlertController::alertControllerWithTitle("t", "m", kit::AlertStyle::Alert);
  ASSERT_TRUE(screen.present(alert));
  EXPECT_FALSE(kit::Application::shared().rotate({667, 375}));
  // Nothing but the root's answer changes between the two attempts, so the alert on top can't be
  // what decides.
  root->rotates = true;
  EXPECT_TRUE(kit::Application::shared().rotate({667, 375}));
  EXPECT_EQ(root->view()->frame(), kit::Rect(0, 0, 667, 375));
}

}  // namespace
