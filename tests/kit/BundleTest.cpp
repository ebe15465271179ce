/*
 * Checks how a bundle finds its directory and the files in it, and where the main bundle's name
 * comes from. KIT_RESOURCE_DIR decides the directory while it is set, and the source tree's
 * resources serve otherwise. The bundle follows the setting as it changes, so the fixture clears
 * it after each test to keep one test's directory out of the next.
 */
#include "kit/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "kit/foundation/Settings.h"

namespace {

namespace fs = std::filesystem;

// Bare names: the test adds the images folder and the .png ending.
constexpr const char* kImages[] = {
    "fullstar",           "halfstar",           "name_field_icon",   "name_field_error",
    "email_field_icon",   "email_field_error",  "comment_field_icon", "comment_field_error",
    "title_field_icon",   "title_field_error",  "date_field_icon",   "date_field_error",
};

constexpr const char* kPropertyLists[] = {"faqs", "surveyquestions", "surveyanswers", "countries"};

class BundleTest : public ::testing::Test {
 protected:
  void TearDown() override { kit::settings::clear("KIT_RESOURCE_DIR"); }
  // A reference to the shared bundle, so a test that changes the setting sees this same object
  // answer with the new directory.
  kit::Bundle& bundle = kit::Bundle::bundleForClass();
};

TEST_F(BundleTest, FindsTheSourceTreeResourcesInADevelopmentBuild) {
  kit::settings::clear("KIT_RESOURCE_DIR");
  const std::string& dir = bundle.resourcePath();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  // Compares the directories on disk, so two spellings of the same path count as equal.
  EXPECT_TRUE(fs::equivalent(dir, TAVRIN_TEST_RESOURCE_DIR)) << dir;
}

TEST_F(BundleTest, EveryImageIsAPngInTheBundle) {
  for (const char* name : kImages) {
    SCOPED_TRACE(name);
    fs::path file = fs::path(bundle.resourcePath()) / "images" / (std::string(name) + ".png");
    ASSERT_TRUE(fs::is_regular_file(file));
    std::ifstream in(file, std::ios::binary);
    // The buffer starts as zero bytes, so a file shorter than the 8-byte PNG signature fails the
    // comparison. Binary mode keeps the line-end bytes in the signature as they are.
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, std::string("\x89PNG\r\n\x1a\n", 8));
  }
}

TEST_F(BundleTest, FindsEachPropertyList) {
  for (const char* name : kPropertyLists) {
    SCOPED_TRACE(name);
    auto path = bundle.pathForResource(name, "plist");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, bundle.resourcePath() + "/" + name + ".plist");
    EXPECT_TRUE(fs::is_regular_file(*path));
  }
}

TEST_F(BundleTest, RefusesNamesThatLeaveTheBundleAndMissingFiles) {
  struct Case {
    std::string name;
    std::string type;
  };
  // A separator is refused even where the file exists: images/fullstar.png is in the bundle but
  // cannot be reached by this call. The explicit lengths keep the NUL byte inside the two strings;
  // without them each would end at it.
  const Case cases[] = {
      {"..", "plist"},
      {"../resources/faqs", "plist"},
      {"faqs", "../plist"},
      {"faqs", ".."},
      {"/etc/passwd", ""},
      {"images/fullstar", "png"},
      {"fullstar", "png/.."},
      {std::string("faqs\0.txt", 9), "plist"},
      {"faqs", std::string("pl\0ist", 6)},
      {"", "plist"},
      {"no_such_resource", "plist"},
      {"faqs", "json"},
      {"images", ""},  // a directory, not a file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("name '" + c.name + "' type '" + c.type + "'");
    EXPECT_FALSE(bundle.pathForResource(c.name, c.type));
  }
}

TEST_F(BundleTest, TheSettingPointsTheBundleElsewhereWhileRunning) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("kit-bundle-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "only_here.plist") << "<plist/>";

  // The slash at the end is given on purpose: resourcePath must come back without it.
  kit::settings::set("KIT_RESOURCE_DIR", dir.string() + "/");
  EXPECT_EQ(bundle.resourcePath(), dir.string());
  EXPECT_EQ(bundle.pathForResource("only_here", "plist"), (dir / "only_here.plist").string());
  // The setting replaces the default directory instead of adding to it, so the usual files are out
  // of reach meanwhile.
  EXPECT_FALSE(bundle.pathForResource("faqs", "plist"));

  kit::settings::clear("KIT_RESOURCE_DIR");
  EXPECT_FALSE(bundle.pathForResource("only_here", "plist"));
  EXPECT_TRUE(bundle.pathForResource("faqs", "plist"));
  fs::remove_all(dir);
}

// One test owns the main bundle's name: once set in code, the setting and the
// executable's name no longer apply in this process.
TEST(MainBundleTest, NameFromSettingThenExecutableThenCode) {
  kit::Bundle& main = kit::Bundle::mainBundle();
  kit::settings::clear("KIT_BUNDLE_NAME");
  EXPECT_EQ(main.name(), "kit_tests");
  kit::settings::set("KIT_BUNDLE_NAME", "Sample Host");
  EXPECT_EQ(main.name(), "Sample Host");
  kit::settings::clear("KIT_BUNDLE_NAME");

  main.setName("Given");
  EXPECT_EQ(main.name(), "Given");
  // Having no name is itself a choice that is kept: name() does not fall back to the executable's.
  main.setName(std::nullopt);
  EXPECT_FALSE(main.name());
  // Leaves the name as the rest of the process would otherwise find it.
  main.setName("kit_tests");
}

}  // namespace
