// Every nib of the framework's bundle loads once the framework's classes are
// registered: an unknown class, outlet, action or property fails here first.
#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/common/TNUnableToAssist.h"
#include "tests/support/ScreenHelper.h"

namespace {

TEST(FrameworkNibsTest, EveryNibOfTheBundleLoads) {
  tavrin::registerFrameworkClasses();
  kit::settings::clear("KIT_RESOURCE_DIR");
  for (const auto& failure : tavrin::testing::instantiateEveryNib(kit::Bundle::bundleForClass())) {
    ADD_FAILURE() << failure;
  }
}

TEST(FrameworkNibsTest, UnableToAssistIsMadeFromTheNibOfItsName) {
  tavrin::registerFrameworkClasses();
  kit::settings::clear("KIT_RESOURCE_DIR");
  EXPECT_EQ(tavrin::TNUnableToAssist::identifier(), "TNUnableToAssist");
  auto nib = kit::Nib::nibWithNibName(tavrin::TNUnableToAssist::identifier(), kit::Bundle::bundleForClass());
  ASSERT_TRUE(nib);
  auto objects = nib->instantiateWithOwner(nullptr);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<tavrin::TNUnableToAssist>(objects.front()));
}

}  // namespace
