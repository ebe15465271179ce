// A host that never calls tavrin::registerFrameworkClasses() (nor
// kit::registerUIClasses()) still gets a whole wall. Nothing in this
// executable registers anything itself, so the first test meets an empty
// registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "kit/foundation/Log.h"
#include "kit/foundation/LogCapture.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/ScreenHelper.h"
#include "tests/support/ServiceFixture.h"

namespace {

class Host : public tavrin::TNOffersViewControllerDelegate {
 public:
  void onCloseOffersVCPressed() override {}
};

class WallWithoutRegistrationTest : public tavrin::testing::ServiceTest {};

TEST_F(WallWithoutRegistrationTest, TheFactoryAloneGivesAWallWithItsSubviewsAndOutlets) {
  // classNames() runs no provider: this shows what is registered right now.
  auto names = kit::ClassRegistry::shared().classNames();
  ASSERT_EQ(std::count(names.begin(), names.end(), "TNOffersViewController"), 0);
  tavrin::testing::useTestHost();
  kit::LogCapture log(false);
  auto host = std::make_shared<Host>();
  auto wall = tavrin::TNOffersViewController::newOffersWallForPublisherId("pub1", "wall1", "user1", host);
  tavrin::testing::ScreenHelper screen;
  ASSERT_TRUE(screen.present(wall));
  ASSERT_FALSE(wall->view()->subviews().empty()) << screen.dump();
  for (const char* outlet : {"headerView", "headerTitle", "collectionView", "closeBtn"})
    EXPECT_TRUE(screen.findByOutlet(outlet)) << outlet << "\n" << screen.dump();
  // The first page of offers fills the list, as with a registering host.
  ASSERT_TRUE(screen.pumpUntil([&] {
    auto list = screen.findByOutletAs<kit::CollectionView>("collectionView");
    return list && !list->visibleCells().empty();
  })) << screen.dump();
  EXPECT_EQ(screen.findByOutletAs<kit::Label>("headerTitle")->text(), "Earn Coins");
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("could not load"), std::string::npos) << line;
}

}  // namespace
