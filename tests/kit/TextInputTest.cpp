/*
 * Simulates a user typing, deleting, pressing Return and clearing, and compares the questions and
 * messages that text fields and text views send their delegates. An edit asks the delegate first,
 * changes the text if allowed, and then reports the change; text set in code does neither. The
 * typing helpers begin editing by themselves when the input is not yet being edited, so a delegate
 * that refuses to begin stops them. Ranges count UTF-16 units although the strings are UTF-8.
 * Journals keep the messages in order, and the tests clear them before the part they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Application.h"
#include "kit/ui/Testing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace {

using kit::TextField;
using kit::TextRange;
using kit::TextView;

// Gives lines such as "change {1, 2} 'EY'", where the braces hold location and length. The typing
// table compares whole lines, so its rows must be changed along with this format.
std::string describe(const char* message, TextRange range, const std::string& text) {
  std::ostringstream out;
  out << message << " " << range << " '" << text << "'";
  return out.str();
}

// Answers every message of the field's delegate and writes each into a journal.
class FieldDelegate : public kit::TextFieldDelegate,
                      public kit::TextFieldShouldBeginEditing,
                      public kit::TextFieldDidBeginEditing,
                      public kit::TextFieldShouldEndEditing,
                      public kit::TextFieldDidEndEditing,
                      public kit::TextFieldShouldChangeCharacters,
                      public kit::TextFieldShouldClear,
                      public kit::TextFieldShouldReturn {
 public:
  // Questions go through note(), which writes the line before it answers, so refused questions
  // appear in the journal too.
  bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin", allowBegin); }
  void textFieldDidBeginEditing(TextField&) override { journal.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd", allowEnd); }
  void textFieldDidEndEditing(TextField&) override { journal.push_back("didEnd"); }
  bool textFieldShouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override {
    journal.push_back(describe("change", range, text));
    // The function returns true to refuse, hence the negation; when it is empty, every change is
    // allowed. The line above has already logged the question, so a refused change still leaves a
    // trace.
    return !refuse || !refuse(range, text);
  }
  bool textFieldShouldClear(TextField&) override { return note("shouldClear", allowClear); }
  bool textFieldShouldReturn(TextField&) override { return note("shouldReturn", allowReturn); }

  // Only the change messages, for the typing table.
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const auto& line : journal)
      if (line.rfind("change", 0) == 0) out.push_back(line);
    return out;
  }

  std::vector<std::string> journal;
  std::function<bool(TextRange, const std::string&)> refuse;
  // The answers to the yes-or-no questions, all yes at first; a test switches one off to see what
  // a refusal stops.
  bool allowBegin = true, allowEnd = true, allowClear = true, allowReturn = true;

 private:
  bool note(const char* message, bool answer) {
    journal.push_back(message);
    return answer;
  }
};

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::resetApplicationForTesting();
    window = kit::Application::shared().keyWindow();
    field = std::make_shared<TextField>(kit::Rect{10, 10, 300, 44});
    window->addSubview(field);
    // The field does not keep its delegate alive, so the fixture has to.
    delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    // Counts the changes the control reports, apart from what the delegate hears.
    field->addAction([this](kit::Object*) { ++editingChanged; }, kit::ControlEvent::EditingChanged);
  }
  // The reset comes first because it can end editing and queue notifications; running the loop
  // once delivers them here and not in the next test.
  void TearDown() override {
    kit::resetApplicationForTesting();
    kit::RunLoop::main().runOnce();  // the keyboard's did-notifications
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<TextField> field;
  std::shared_ptr<FieldDelegate> delegate;
  int editingChanged = 0;
};

// One row of the typing table: a starting text, one edit, and what the field, the delegate and the
// control must show afterwards.
struct TypingCase {
  const char* name;
  std::string initial;
  std::function<bool(const std::shared_ptr<TextField>&)> edit;
  std::function<bool(TextRange, const std::string&)> refuse;  // none: allow all
  // False as soon as one keystroke is refused, even if others went in: typing "a1b" with digits
  // refused gives false and the text "ab".
  bool accepted;
  std::string text;
  std::vector<std::string> changes;  // the delegate's change messages, in order
  // Counts changes that took effect, so refused edits and a delete on empty text add nothing.
  int editingChanged;
};

TEST_F(TextInputTest, TypingCases) {
  // The returned function runs after this call has ended, so it keeps its own copy of the string.
  auto typing = [](std::string s) { return [s](const std::shared_ptr<TextField>& f) { return kit::typeText(f, s); }; };
  auto replacing = [](size_t at, size_t length, std::string s) {
    return [=](const std::shared_ptr<TextField>& f) { return kit::replaceText(f, at, length, s); };
  };
  auto deleting = [](const std::shared_ptr<TextField>& f) { return kit::deleteBackward(f); };
  // True means refuse, so this turns down a text that contains a digit.
  auto digits = [](TextRange, const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; };
  auto everything = [](TextRange, const std::string&) { return true; };

  // An emoji is four bytes but two units, so a "b" typed after it lands at 2, and deleting it from
  // "a" plus emoji asks for {1, 2}. A range that splits a pair or runs past the end, such as 1 + 5
  // in "ab", fails before the delegate is asked and leaves no message. Some literals are written
  // in two pieces because a hex escape would otherwise swallow a following "b".
  const std::vector<TypingCase> cases = {
      {"insert", "", typing("ab"), nullptr, true, "ab", {"change {0, 0} 'a'", "change {1, 0} 'b'"}, 2},
      {"insert after text", "hi", typing("!"), nullptr, true, "hi!", {"change {2, 0} '!'"}, 1},
      {"replace a range", "hello", replacing(1, 2, "EY"), nullptr, true, "hEYlo", {"change {1, 2} 'EY'"}, 1},
      {"replace with nothing", "hello", replacing(0, 5, ""), nullptr, true, "", {"change {0, 5} ''"}, 1},
      {"delete", "abc", deleting, nullptr, true, "ab", {"change {2, 1} ''"}, 1},
      {"delete on empty asks but changes nothing", "", deleting, nullptr, true, "", {"change {0, 0} ''"}, 0},
      {"refused keystrokes are dropped", "", typing("a1b"), digits, false, "ab",
       {"change {0, 0} 'a'", "change {1, 0} '1'", "change {1, 0} 'b'"}, 2},
      {"refused replacement", "abc", replacing(0, 3, "z"), everything, false, "abc", {"change {0, 3} 'z'"}, 0},
      {"refused delete", "abc", deleting, everything, false, "abc", {"change {2, 1} ''"}, 0},
      {"emoji is one keystroke of two units", "", typing("\xF0\x9F\x98\x80" "b"), nullptr, true,
       "\xF0\x9F\x98\x80" "b", {"change {0, 0} '\xF0\x9F\x98\x80'", "change {2, 0} 'b'"}, 2},
      {"delete removes a whole surrogate pair", "a\xF0\x9F\x98\x80", deleting, nullptr, true, "a",
       {"change {1, 2} ''"}, 1},
      {"replace after an emoji counts its two units", "\xF0\x9F\x98\x80xy", replacing(2, 1, "Z"), nullptr, true,
       "\xF0\x9F\x98\x80Zy", {"change {2, 1} 'Z'"}, 1},
      {"a range splitting a pair is refused unasked", "\xF0\x9F\x98\x80", replacing(1, 1, "x"), nullptr, false,
       "\xF0\x9F\x98\x80", {}, 0},
      {"a range past the end is refused unasked", "ab", replacing(1, 5, "x"), nullptr, false, "ab", {}, 0},
      {"a multi-byte letter is one unit", "\xC3\xA9t\xC3\xA9", replacing(2, 1, "e"), nullptr, true,
       "\xC3\xA9te", {"change {2, 1} 'e'"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one field, so each must start out of editing. The forced end does not ask the
    // delegate.
    field->endEditing(true);
    field->setText(c.initial);
    // Comes after the two calls above, so that a "didEnd" from the former row is not counted in
    // this one.
    delegate->journal.clear();
    delegate->refuse = c.refuse;
    editingChanged = 0;

    EXPECT_EQ(c.edit(field), c.accepted);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(delegate->changes(), c.changes);
    EXPECT_EQ(editingChanged, c.editingChanged);
  }
}

TEST_F(TextInputTest, BeginEditChangeAndEndInOrder) {
  std::vector<std::string> events;
  field->addAction([&](kit::Object*) { events.push_back("EditingDidBegin"); }, kit::ControlEvent::EditingDidBegin);
  field->addAction([&](kit::Object*) { events.push_back("EditingChanged"); }, kit::ControlEvent::EditingChanged);
  field->addAction([&](kit::Object*) { events.push_back("EditingDidEnd"); }, kit::ControlEvent::EditingDidEnd);
  delegate->journal.clear();

  ASSERT_TRUE(kit::tap(field));  // a tap begins editing
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(field->isFirstResponder());
  // The field is already being edited, so typing asks no second "shouldBegin".
  EXPECT_TRUE(kit::typeText(field, "x"));
  // Not forced, so the delegate is asked before editing ends.
  field->endEditing(false);

  EXPECT_EQ(delegate->journal,
            (std::vector<std::string>{"shouldBegin", "didBegin", "change {0, 0} 'x'", "shouldEnd", "didEnd"}));
  EXPECT_EQ(events, (std::vector<std::string>{"EditingDidBegin", "EditingChanged", "EditingDidEnd"}));
  EXPECT_FALSE(field->isEditing());
}

TEST_F(TextInputTest, RefusedBeginTypesNothingAndSetTextAsksNothing) {
  delegate->allowBegin = false;
  // Typing stops at the refused first question: no change message follows.
  EXPECT_FALSE(kit::typeText(field, "abc"));
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(delegate->journal, (std::vector<std::string>{"shouldBegin"}));
  EXPECT_FALSE(field->insertText("a"));  // the keyboard only reaches the editing field

  delegate->journal.clear();
  // Setting the text in code asks nothing and reports nothing, so a delegate can call it without
  // hearing itself.
  field->setText("set in code");
  EXPECT_TRUE(delegate->journal.empty());
  EXPECT_EQ(editingChanged, 0);

  field->setEnabled(false);
  // The delegate allows editing again, so only the disabled state can explain the refusal below.
  delegate->allowBegin = true;
  EXPECT_FALSE(field->becomeFirstResponder());
}

TEST_F(TextInputTest, ShouldEndIsAskedUnlessForced) {
  ASSERT_TRUE(field->becomeFirstResponder());
  delegate->allowEnd = false;
  delegate->journal.clear();
  // This call and the one on the window each ask once and are refused, which gives two "shouldEnd"
  // lines. The forced end skips the question but still reports "didEnd".
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_FALSE(window->endEditing(false));
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(delegate->journal, (std::vector<std::string>{"shouldEnd", "shouldEnd", "didEnd"}));
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndResignsOnlyWithAnEndOnExitAction) {
  delegate->allowReturn = false;
  // Pressing Return first makes the field begin editing, and a refused Return leaves it there.
  EXPECT_FALSE(kit::tapReturn(field));
  EXPECT_TRUE(field->isFirstResponder());

  delegate->allowReturn = true;
  EXPECT_TRUE(kit::tapReturn(field));
  EXPECT_TRUE(field->isFirstResponder());  // nothing listens for the end on exit

  int exits = 0;
  // Having an action for this event is what makes Return give up focus; the delegate's yes alone
  // did not.
  field->addAction([&](kit::Object*) { ++exits; }, kit::ControlEvent::EditingDidEndOnExit);
  EXPECT_TRUE(kit::tapReturn(field));
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(std::count(delegate->journal.begin(), delegate->journal.end(), "shouldReturn"), 3);
}

TEST_F(TextInputTest, ClearButtonFollowsItsModeAndTheDelegate) {
  field->setText("typed");
  // With no button the helper fails before it reaches the delegate, so no "shouldClear" is logged.
  EXPECT_FALSE(kit::clearField(field));  // Never: there is no button
  EXPECT_EQ(std::count(delegate->journal.begin(), delegate->journal.end(), "shouldClear"), 0);

  field->setClearButtonMode(kit::TextFieldViewMode::WhileEditing);
  // In this mode the button shows only during editing, so the field has to be out of editing for
  // the next check to hold.
  field->endEditing(true);
  EXPECT_FALSE(field->isClearButtonVisible());
  delegate->allowClear = false;
  EXPECT_FALSE(kit::clearField(field));
  EXPECT_EQ(field->text(), "typed");
  EXPECT_EQ(editingChanged, 0);

  delegate->allowClear = true;
  // The helper begins editing itself, which makes the button appear. Clearing then counts as one
  // change, unlike setting the text in code.
  EXPECT_TRUE(kit::clearField(field));
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(editingChanged, 1);
  EXPECT_FALSE(field->isClearButtonVisible());  // nothing left to clear
  EXPECT_FALSE(kit::clearField(field));
}

TEST_F(TextInputTest, TypingWorksWithoutADelegateAndAGoneOneIsNotAsked) {
  // The fixture owned the delegate, so it is destroyed here and the field now finds none. Every
  // question then counts as yes, and "ok" gives two changes, one per keystroke.
  delegate.reset();
  EXPECT_EQ(field->delegate(), nullptr);
  EXPECT_TRUE(kit::typeText(field, "ok"));
  EXPECT_TRUE(kit::tapReturn(field));
  EXPECT_EQ(field->text(), "ok");
  EXPECT_EQ(editingChanged, 2);
}

// Insets are given as top, left, bottom, right. A field of 200 by 40 shows its text in {10, 0,
// 180, 40}, and while editing in {20, 2, 160, 36}.
class InsetField : public TextField {
 public:
  using TextField::TextField;
  kit::Rect textRectForBounds(const kit::Rect& bounds) const override { return bounds.inset({0, 10, 0, 10}); }
  kit::Rect editingRectForBounds(const kit::Rect& bounds) const override { return bounds.inset({2, 20, 2, 20}); }
};

TEST_F(TextInputTest, TextAndEditingRectsComeFromTheOverrides) {
  auto plain = std::make_shared<TextField>(kit::Rect{0, 0, 200, 40});
  // Without overrides both rects are simply the bounds.
  EXPECT_EQ(plain->textRectForBounds(plain->bounds()), plain->bounds());
  EXPECT_EQ(plain->editingRectForBounds(plain->bounds()), plain->bounds());

  auto inset = std::make_shared<InsetField>(kit::Rect{0, 100, 200, 40});
  window->addSubview(inset);
  // The rect is in the field's own coordinates, so its position at y 100 plays no part. Taking
  // focus switches from the text rect to the editing rect.
  EXPECT_EQ(inset->currentTextRect(), (kit::Rect{10, 0, 180, 40}));
  ASSERT_TRUE(inset->becomeFirstResponder());
  EXPECT_EQ(inset->currentTextRect(), (kit::Rect{20, 2, 160, 36}));
}

// --- text view --------------------------------------------------------------

class ViewDelegate : public kit::TextViewDelegate,
                     public kit::TextViewShouldChangeText,
                     public kit::TextViewDidChange,
                     public kit::TextViewDidBeginEditing,
                     public kit::TextViewDidEndEditing {
 public:
  // Keeps the text at most `limit` UTF-16 units, refusing a longer change whole.
  bool textViewShouldChangeTextInRange(TextView& view, TextRange range, const std::string& text) override {
    journal.push_back(describe("change", range, text));
    // Length after the change: current, minus replaced, plus inserted. With "abc", an emoji at the
    // end gives 3 - 0 + 2 = 5 and is refused, while replacing all three letters gives 3 - 3 + 2 =
    // 2 and fits. The numbers are unsigned, so the range must lie inside the text or the
    // subtraction would wrap.
    return kit::text::utf16Length(view.text()) - range.length + kit::text::utf16Length(text) <= limit;
  }
  // The text is read after the change, so the journal shows its new state.
  void textViewDidChange(TextView& view) override { journal.push_back("didChange " + view.text()); }
  void textViewDidBeginEditing(TextView&) override { journal.push_back("didBegin"); }
  void textViewDidEndEditing(TextView&) override { journal.push_back("didEnd"); }

  std::vector<std::string> journal;
  size_t limit = 4;
};

TEST_F(TextInputTest, TextViewAsksBeforeEachChangeAndTellsAfter) {
  auto view = std::make_shared<TextView>(kit::Rect{0, 100, 300, 100});
  window->addSubview(view);
  auto viewDelegate = std::make_shared<ViewDelegate>();
  view->setDelegate(viewDelegate);
  EXPECT_EQ(view->delegate(), viewDelegate);

  EXPECT_FALSE(kit::typeText(view, "abc\xF0\x9F\x98\x80"));  // the emoji would make five units
  // In a text view Return is an ordinary change that inserts a newline. It brings the length to
  // exactly 4, which the limit allows.
  EXPECT_TRUE(kit::tapReturn(view));
  EXPECT_TRUE(kit::deleteBackward(view));
  EXPECT_TRUE(kit::replaceText(view, 0, 3, "\xF0\x9F\x98\x80"));
  view->endEditing(true);

  EXPECT_EQ(view->text(), "\xF0\x9F\x98\x80");
  // The refused emoji leaves a "change" line with no "didChange" after it; every accepted edit
  // leaves both.
  EXPECT_EQ(viewDelegate->journal, (std::vector<std::string>{
                                       "didBegin",
                                       "change {0, 0} 'a'", "didChange a",
                                       "change {1, 0} 'b'", "didChange ab",
                                       "change {2, 0} 'c'", "didChange abc",
                                       "change {3, 0} '\xF0\x9F\x98\x80'",
                                       "change {3, 0} '\n'", "didChange abc\n",
                                       "change {3, 1} ''", "didChange abc",
                                       "change {0, 3} '\xF0\x9F\x98\x80'", "didChange \xF0\x9F\x98\x80",
                                       "didEnd",
                                   }));
}

TEST_F(TextInputTest, ANonEditableTextViewTakesNoFocusAndStopsEditingWhenMadeSo) {
  auto view = std::make_shared<TextView>(kit::Rect{0, 100, 300, 100});
  window->addSubview(view);
  ASSERT_TRUE(kit::tap(view));
  EXPECT_TRUE(view->isFirstResponder());
  // Taking away editing must also take away focus, and afterwards typing cannot begin again.
  view->setEditable(false);
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_FALSE(kit::typeText(view, "x"));
  EXPECT_EQ(view->text(), "");
}

}  // namespace
