/*
 * Builds view trees from JSON documents and checks that properties, outlets, delegates and actions
 * arrive on the created objects. Names in a document are looked up in the class registry, so the
 * kit's classes and the form owner, with its outlets and action, are registered before a document
 * is loaded. Within a document, "owner" means the object passed to instantiateWithOwner. The
 * second test covers the failing side: a name with no matching value must stop the load with an
 * error that quotes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

namespace {

using nlohmann::json;

// A form screen: the delegate of its fields and of its table.
class FormOwner : public kit::ViewController,
                  public kit::TextFieldDelegate,
                  public kit::TextViewDelegate,
                  public kit::TableViewDataSource,
                  public kit::TableViewDelegate {
 public:
  std::string className() const override { return "FormOwner"; }
  // The table needs a data source to link to, not rows. With a count of zero, the null cell below
  // is not needed for a row.
  long numberOfRowsInSection(kit::TableView&, long) override { return 0; }
  std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) override {
    return nullptr;
  }

  // The outlets do not own their views; the view tree does, so they are locked before use and are
  // empty once the tree is gone.
  std::weak_ptr<kit::TextField> email;
  std::weak_ptr<kit::TextView> comment;
  std::weak_ptr<kit::TableView> table;
  int edits = 0;
  // Counts calls, which proves that the action named in the document reaches this method.
  void textFieldDidChange(kit::Object*) { ++edits; }
};

class TextAndTableNibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::registerUIClasses();
    // The strings are the keys that documents use. They must match to the letter, including the
    // colon that ends the action name. This runs before each test, so the same names are
    // registered again for the second one.
    kit::ClassRegistry::shared()
        .registerClass<FormOwner>("FormOwner", "ViewController", nullptr)
        .weakOutlet("email", &FormOwner::email)
        .weakOutlet("comment", &FormOwner::comment)
        .weakOutlet("table", &FormOwner::table)
        .action("textFieldDidChange:", &FormOwner::textFieldDidChange);
    kit::resetApplicationForTesting();
  }
  void TearDown() override { kit::resetApplicationForTesting(); }

  // Takes the parsed document directly, so the tests need no nib file on disk.
  static std::shared_ptr<const kit::Nib> nib(const json& document) {
    return kit::Nib::nibWithJSON("Form", document, kit::Bundle::bundleForClass());
  }
};

TEST_F(TextAndTableNibTest, PropertiesAndLinksOfTheTextInputsAndTheTable) {
  // One root view with four subviews. The cell has no outlet and must stay last, because the test
  // finds it by its position.
  auto document = json::parse(R"({"objects": [{"class": "View", "frame": [0, 0, 320, 480], "subviews": [
      {"class": "TextField", "outlet": "email", "delegate": "owner", "frame": [10, 10, 300, 44],
       "placeholder": "E-mail", "text": "a@b.c", "font": 14, "textColor": "#A53838",
       "keyboardType": "emailAddress", "returnKeyType": "done", "clearButtonMode": "whileEditing",
       "secureTextEntry": true, "textAlignment": "center",
       "actions": {"editingChanged": "textFieldDidChange:"}},
      {"class": "TextView", "outlet": "comment", "delegate": "owner", "frame": [10, 60, 300, 100],
       "text": "hello", "editable": false},
      {"class": "TableView", "outlet": "table", "dataSource": "owner", "delegate": "owner",
       "frame": [0, 200, 320, 280], "rowHeight": 30, "separatorStyle": "none"},
      {"class": "TableViewCell", "reuseIdentifier": "Row", "selectionStyle": "none",
       "accessoryType": "checkmark"}]}]})");
  auto owner = std::make_shared<FormOwner>();
  // Keep this result for the whole test: it holds the root view, and the owner's outlets are weak.
  auto objects = nib(document)->instantiateWithOwner(owner);
  // Only the root counts as a top-level object; nested views are reached through it.
  ASSERT_EQ(objects.size(), 1u);

  auto email = owner->email.lock();
  ASSERT_TRUE(email);
  EXPECT_EQ(email->placeholder(), "E-mail");
  EXPECT_EQ(email->text(), "a@b.c");
  EXPECT_EQ(email->font(), kit::Font::systemFontOfSize(14));
  EXPECT_EQ(email->keyboardType(), kit::KeyboardType::EmailAddress);
  EXPECT_EQ(email->returnKeyType(), kit::ReturnKeyType::Done);
  EXPECT_EQ(email->clearButtonMode(), kit::TextFieldViewMode::WhileEditing);
  EXPECT_TRUE(email->isSecureTextEntry());
  EXPECT_EQ(email->textAlignment(), kit::TextAlignment::Center);
  // The owner has several base classes, each with its own address inside the object, so the cast
  // picks the base the field refers to.
  EXPECT_EQ(email->delegate().get(), static_cast<kit::TextFieldDelegate*>(owner.get()));
  // Sends the event by hand, with no typing, so the count depends only on the link made from the
  // document.
  email->sendActionsForControlEvents(kit::ControlEvent::EditingChanged);
  EXPECT_EQ(owner->edits, 1);

  auto comment = owner->comment.lock();
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->text(), "hello");
  EXPECT_FALSE(comment->isEditable());
  EXPECT_EQ(comment->delegate().get(), static_cast<kit::TextViewDelegate*>(owner.get()));

  auto table = owner->table.lock();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rowHeight(), 30);
  EXPECT_EQ(table->separatorStyle(), kit::TableViewCellSeparatorStyle::None);
  EXPECT_EQ(table->dataSource().get(), static_cast<kit::TableViewDataSource*>(owner.get()));
  EXPECT_EQ(table->delegate().get(), static_cast<kit::TableViewDelegate*>(owner.get()));

  auto root = std::dynamic_pointer_cast<kit::View>(objects[0]);
  ASSERT_TRUE(root);
  // Subviews keep the order of the document, so the last one is the cell.
  auto cell = std::dynamic_pointer_cast<kit::TableViewCell>(root->subviews().back());
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), "Row");
  EXPECT_EQ(cell->selectionStyle(), kit::TableViewCellSelectionStyle::None);
  EXPECT_EQ(cell->accessoryType(), kit::TableViewCellAccessoryType::Checkmark);
}

TEST_F(TextAndTableNibTest, AnUnknownNameFailsLoudly) {
  auto document = json::parse(R"({"objects": [{"class": "TextField", "keyboardType": "emojiPad"}]})");
  try {
    // The document has no outlets, delegates or actions, so no owner is needed.
    nib(document)->instantiateFirst();
    // Reached only when the load succeeds. FAIL records the failure and returns, so the handler
    // below does not hide it.
    FAIL() << "loaded";
  } catch (const kit::NibError& error) {
    // The message must contain the bad name, so that whoever wrote the document can find it.
    EXPECT_NE(std::string(error.what()).find("emojiPad"), std::string::npos) << error.what();
  }
}

}  // namespace
