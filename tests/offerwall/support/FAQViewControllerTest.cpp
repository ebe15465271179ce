// The question-and-answer page driven through kit: its rows from the
// bundle's "faqs" list, opening a row, the open row's fitted height, and the
// lists that give an empty page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Testing.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/offerwall/support/TNFAQViewController.h"
#include "TavrinMedia/offerwall/support/TNQACollectionViewCell.h"
#include "TavrinMedia/offerwall/support/TNQuestionCollectionViewCell.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using kit::IndexPath;

// Goes before the body in plist(), which also closes the plist element, so callers supply a single
// root value and nothing else.
constexpr const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

std::string plist(const std::string& body) { return kPlistHead + body + "\n</plist>\n"; }

// One row's dictionary, with both texts as strings. They go into the XML unescaped, so a "<" or
// "&" in either would make the whole list unreadable; the tests pass plain words.
std::string entry(const std::string& question, const std::string& answer) {
  return "<dict><key>question</key><string>" + question + "</string><key>answer</key><string>" + answer +
         "</string></dict>";
}

class FAQViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting is cleared before the resource path is read. A folder left in it by an earlier
    // test would otherwise end up in realResources_, and useFaqs would link to that one.
    registerFrameworkClasses();
    kit::settings::clear("KIT_RESOURCE_DIR");
    realResources_ = kit::Bundle::bundleForClass().resourcePath();
  }
  void TearDown() override {
    // The setting goes before the folder does, so that the bundle is not left pointing at a
    // deleted path. Tests that never call useFaqs have an empty tempDir_ and nothing to remove,
    // and the error code keeps a failed removal from throwing.
    kit::settings::clear("KIT_RESOURCE_DIR");
    if (!tempDir_.empty()) {
      std::error_code ec;
      fs::remove_all(tempDir_, ec);
    }
  }

  // A resource folder with the framework's nibs and, unless null, this "faqs.plist".
  void useFaqs(const char* contents) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders. Repeated calls within one test get the same path.
    tempDir_ = fs::temp_directory_path() /
               ("tavrin-faqs-" + std::to_string(::getpid()) + "-" + info->name());
    std::error_code ec;
    // Removes what an earlier call in the same test left, so a null list cannot find the previous
    // round's "faqs.plist". Links are removed without being followed, which leaves the real nibs
    // and images in place.
    fs::remove_all(tempDir_, ec);
    fs::create_directories(tempDir_);
    fs::create_directory_symlink(fs::path(realResources_) / "nibs", tempDir_ / "nibs");
    fs::create_directory_symlink(fs::path(realResources_) / "images", tempDir_ / "images");
    // Null writes no file, while an empty string writes a file of zero bytes; these are two
    // separate cases for the page. The temporary stream closes at the end of the statement, so the
    // text is on disk before the setting points there.
    if (contents) std::ofstream(tempDir_ / "faqs.plist", std::ios::binary) << contents;
    kit::settings::set("KIT_RESOURCE_DIR", tempDir_.string());
  }

  // A test with its own list calls useFaqs first, as the page takes its rows from the bundle in
  // force here. The pump lets pending work run, so that rows and frames can be read on return.
  std::shared_ptr<TNFAQViewController> showPage(testing::ScreenHelper& screen) {
    auto page = std::make_shared<TNFAQViewController>("TNFAQViewController", &kit::Bundle::bundleForClass());
    screen.showRoot(page);
    screen.pump();
    return page;
  }

  // Gives -1 for a row the layout does not know. No expected height equals it, so a missing row
  // fails the comparison instead of crashing the test.
  static double rowHeight(const TNFAQViewController& page, long item) {
    auto attributes = page.collectionView()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(item, 0));
    return attributes ? attributes->frame.size.height : -1;
  }

  // What the open row's cell asks for at the width, plus the page's extra 21 points.
  static double openHeight(const std::string& question, const std::string& answer, double width) {
    // Measures with a fresh cell from the same nib, independent of the one the page uses, so the
    // expected height does not come from the code under test.
    auto cell = kit::Nib::nibWithNibName("TNQACollectionViewCell", kit::Bundle::bundleForClass())
                    ->instantiateFirstAs<TNQACollectionViewCell>();
    cell->questionLabel()->setText(question);
    cell->answerLabel()->setText(answer);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    // The width is required and the height has low priority: at 320 the cell stays 320 wide and
    // grows as tall as its wrapped text needs. The 0 is just a height the fit may exceed.
    return cell->systemLayoutSizeFittingSize({width, 0}, kit::LayoutPriorityRequired, kit::LayoutPriorityDefaultLow)
               .height +
           21.0;
  }

  // at() throws on a missing index or key, and get() on a value that is not a string, so a damaged
  // list fails the test plainly.
  static std::string textAt(const nlohmann::json& list, size_t i, const char* key) {
    return list.at(i).at(key).get<std::string>();
  }

  // The framework's own resource folder, read while no override is set; useFaqs links to its
  // subfolders.
  std::string realResources_;
  fs::path tempDir_;
};

TEST_F(FAQViewControllerTest, ListsTheQuestionsOfTheBundlesListInItsOrder) {
  auto path = kit::Bundle::bundleForClass().pathForResource("faqs", "plist");
  ASSERT_TRUE(path);
  // The expected texts are read from the same file the page shows, so rewording a question does
  // not break the test.
  auto list = kit::readPropertyList(*path);
  ASSERT_TRUE(list && list->is_array());
  ASSERT_GE(list->size(), 6u);

  testing::ScreenHelper screen;
  auto page = showPage(screen);
  auto collection = page->collectionView();
  ASSERT_TRUE(collection) << screen.dump();
  EXPECT_TRUE(collection->allowsSelection());
  EXPECT_FALSE(page->selectedIndexPath());
  ASSERT_EQ(collection->numberOfItemsInSection(0), long(list->size()));
  const double width = page->view()->bounds().size.width;
  // Layout attributes also cover rows that are off screen, which visibleCells does not. With
  // closed rows of 100 and no gaps, row 3 has to start at 300.
  for (size_t i = 0; i < list->size(); ++i) {
    SCOPED_TRACE(i);
    auto attributes = collection->layoutAttributesForItemAtIndexPath(IndexPath::forItem(long(i), 0));
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->frame.size, (kit::Size{width, 100.0}));
    EXPECT_EQ(attributes->frame.origin.y, 100.0 * double(i));  // no insets, no spacing
  }
  // Nothing is assumed about the order of the visible cells: each is asked for its index path and
  // compared with that entry.
  for (const auto& cell : collection->visibleCells()) {
    auto row = std::dynamic_pointer_cast<TNQuestionCollectionViewCell>(cell);
    ASSERT_TRUE(row);
    auto item = collection->indexPathForCell(*cell);
    ASSERT_TRUE(item);
    EXPECT_EQ(row->questionLabel()->text(), textAt(*list, size_t(item->item), "question"));
  }
}

TEST_F(FAQViewControllerTest, TappingRowTwoThenRowFiveLeavesOnlyRowFiveOpenAtItsFittedHeight) {
  auto list = kit::readPropertyList(*kit::Bundle::bundleForClass().pathForResource("faqs", "plist"));
  ASSERT_TRUE(list && list->size() > 5);

  // Text wraps differently at the two widths, so the expected heights are measured anew for each,
  // on a new screen and page.
  for (double width : {320.0, 1024.0}) {
    SCOPED_TRACE(width);
    testing::ScreenHelper screen;
    // Set before the page is shown, so it loads at this width. The assertion below guards it,
    // since the expected heights hold for this width alone.
    screen.window()->setFrame({0, 0, width, 700});
    auto page = showPage(screen);
    auto collection = page->collectionView();
    ASSERT_EQ(page->view()->bounds().size.width, width);

    auto row2 = collection->cellForItemAtIndexPath(IndexPath::forItem(2, 0));
    ASSERT_TRUE(row2);
    ASSERT_TRUE(kit::tap(row2)) << screen.dump();
    screen.pump();
    ASSERT_EQ(page->selectedIndexPath(), IndexPath::forItem(2, 0));
    const double open2 = openHeight(textAt(*list, 2, "question"), textAt(*list, 2, "answer"), width);
    EXPECT_GT(open2, 100.0);
    EXPECT_EQ(rowHeight(*page, 2), open2);
    // Fetched again after the tap, because an open row is shown by a different cell class; row2
    // still refers to the closed cell.
    auto qa = std::dynamic_pointer_cast<TNQACollectionViewCell>(collection->cellForItemAtIndexPath(IndexPath::forItem(2, 0)));
    ASSERT_TRUE(qa);
    EXPECT_EQ(qa->questionLabel()->text(), textAt(*list, 2, "question"));
    EXPECT_EQ(qa->answerLabel()->text(), textAt(*list, 2, "answer"));
    // The whole answer shows inside the row, below the whole question.
    auto question = qa->questionLabel();
    auto answer = qa->answerLabel();
    EXPECT_EQ(qa->bounds().size.height, open2);
    // The question label may be taller than its text, but the answer label below has to match its
    // text exactly.
    EXPECT_GE(question->frame().size.height,
              question->intrinsicContentSizeForWidth(question->frame().size.width).height);
    EXPECT_EQ(answer->frame().size.height, answer->intrinsicContentSizeForWidth(answer->frame().size.width).height);
    EXPECT_GE(answer->frame().origin.y, question->frame().origin.y + question->frame().size.height);
    EXPECT_LE(answer->frame().origin.y + answer->frame().size.height, qa->bounds().size.height - 21.0);
    // 32 points are left beside the answer in all, so at 320 it is 288 wide.
    EXPECT_EQ(answer->frame().size.width, width - 32);

    // This call takes an index path and no cell, so it works even if the opened row 2 has pushed
    // row 5 off the screen.
    collection->userSelectItemAtIndexPath(IndexPath::forItem(5, 0));
    screen.pump();
    ASSERT_EQ(page->selectedIndexPath(), IndexPath::forItem(5, 0));
    EXPECT_EQ(rowHeight(*page, 2), 100.0);
    EXPECT_EQ(rowHeight(*page, 5), openHeight(textAt(*list, 5, "question"), textAt(*list, 5, "answer"), width));
    for (long item : {0L, 1L, 3L, 4L}) EXPECT_EQ(rowHeight(*page, item), 100.0) << item;
    EXPECT_TRUE(std::dynamic_pointer_cast<TNQuestionCollectionViewCell>(
        collection->cellForItemAtIndexPath(IndexPath::forItem(2, 0))));

    // A tap on the open row leaves it open; measuring with the cell on
    // screen gives the same height again.
    const double open5 = rowHeight(*page, 5);
    collection->scrollToItemAtIndexPath(IndexPath::forItem(5, 0), kit::CollectionViewScrollPosition::Top, false);
    screen.pump();
    ASSERT_TRUE(std::dynamic_pointer_cast<TNQACollectionViewCell>(
        collection->cellForItemAtIndexPath(IndexPath::forItem(5, 0))));
    // Two rounds, so that a tap that toggles the row or a height that grows with each measurement
    // would show.
    for (int again = 0; again < 2; ++again) {
      collection->userSelectItemAtIndexPath(IndexPath::forItem(5, 0));
      screen.pump();
      EXPECT_EQ(page->selectedIndexPath(), IndexPath::forItem(5, 0));
      EXPECT_EQ(rowHeight(*page, 5), open5);
    }
  }
}

TEST_F(FAQViewControllerTest, ALongerAnswerOpensATallerRow) {
  const std::string shortAnswer = "Yes.";
  std::string words;
  // Nine characters eighty times make 720, enough to wrap over many lines. The heights are then
  // compared with each other, so no font measure is fixed here.
  for (int i = 0; i < 80; ++i) words += "credited ";
  useFaqs(plist("<array>" + entry("Short?", shortAnswer) + entry("Long?", words) + "</array>").c_str());

  testing::ScreenHelper screen;
  auto page = showPage(screen);
  auto collection = page->collectionView();
  ASSERT_EQ(collection->numberOfItemsInSection(0), 2);
  collection->userSelectItemAtIndexPath(IndexPath::forItem(0, 0));
  screen.pump();
  // Read before the second row is opened, because that closes row 0 and puts it back to 100.
  const double shortRow = rowHeight(*page, 0);
  collection->userSelectItemAtIndexPath(IndexPath::forItem(1, 0));
  screen.pump();
  const double longRow = rowHeight(*page, 1);
  EXPECT_GT(longRow, shortRow + 100);
  // A short open row may be lower than a closed one: it fits its text.
  EXPECT_LT(shortRow, 100.0);
}

TEST_F(FAQViewControllerTest, ListsThatGiveAnEmptyPage) {
  struct Case {
    const char* name;
    std::optional<std::string> contents;
  };
  // A valid list with nothing in it, no file at all, two root values of the wrong type, text that
  // cannot be parsed and a file of zero bytes.
  const Case cases[] = {
      {"no entries", plist("<array/>")},
      {"missing file", std::nullopt},
      {"a dictionary", plist("<dict><key>question</key><string>Q</string></dict>")},
      {"a string", plist("<string>faqs</string>")},
      {"not a property list", std::string("{\"question\": ")},
      {"empty file", std::string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useFaqs(c.contents ? c.contents->c_str() : nullptr);
    testing::ScreenHelper screen;
    auto page = showPage(screen);
    ASSERT_TRUE(page->collectionView()) << screen.dump();
    // The page has to hold an empty array, not null and not the value it could not use, such as
    // the dictionary.
    EXPECT_TRUE(page->faqs().is_array());
    EXPECT_EQ(page->faqs().size(), 0u);
    EXPECT_EQ(page->collectionView()->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(page->collectionView()->visibleCells().empty());
    // A failed assertion leaves the test before this line; TearDown clears the setting in that
    // case.
    kit::settings::clear("KIT_RESOURCE_DIR");
  }
}

TEST_F(FAQViewControllerTest, EntriesWithoutTextsShowEmptyLabels) {
  useFaqs(plist("<array>"
                "<dict><key>answer</key><string>Only an answer</string></dict>"
                "<dict><key>question</key><integer>5</integer><key>answer</key><true/></dict>"
                "<string>not a dictionary</string>" +
                entry("Last?", "Last answer") + "</array>")
              .c_str());
  testing::ScreenHelper screen;
  auto page = showPage(screen);
  auto collection = page->collectionView();
  // Unusable entries keep their rows, so a row's number stays equal to its place in the list.
  ASSERT_EQ(collection->numberOfItemsInSection(0), 4);
  auto questionAt = [&](long item) {
    auto row = std::dynamic_pointer_cast<TNQuestionCollectionViewCell>(
        collection->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
    // A cell of the wrong class gives this marker instead of an empty text, which the checks for
    // "" would accept.
    return row ? row->questionLabel()->text() : std::string("<no question cell>");
  };
  EXPECT_EQ(questionAt(0), "");
  EXPECT_EQ(questionAt(1), "");
  EXPECT_EQ(questionAt(2), "");
  EXPECT_EQ(questionAt(3), "Last?");

  for (long item : {0L, 1L, 2L}) {
    SCOPED_TRACE(item);
    collection->userSelectItemAtIndexPath(IndexPath::forItem(item, 0));
    screen.pump();
    auto qa = std::dynamic_pointer_cast<TNQACollectionViewCell>(
        collection->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
    ASSERT_TRUE(qa);
    EXPECT_EQ(qa->questionLabel()->text(), "");
    // Only row 0 has an answer that is a string. The boolean in row 1 and the entry in row 2 that
    // is no dictionary both come out empty.
    EXPECT_EQ(qa->answerLabel()->text(), item == 0 ? "Only an answer" : "");
    EXPECT_GT(rowHeight(*page, item), 0.0);
  }
}

}  // namespace
}  // namespace tavrin
