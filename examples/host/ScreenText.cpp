/*
 * Turns a tree of views into the text a person would read on it, and finds views by that text.
 * ownText gives what one view shows by itself; collectTexts, textViewCount and findShowing build
 * on it, and shows cuts off branches that can't be seen. print picks a layout for each view: rows
 * for a list, separate output per subview for a form, otherwise a single line. The result grows in
 * one string passed down by reference, and the views are only read.
 */
#include "examples/host/ScreenText.h"

#include <algorithm>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace host {

namespace {

// An alpha of 0.01 or less counts as hidden. The callers stop at a view that fails this, so its
// subviews are left out whatever their own state.
bool shows(const kit::View& view) { return !view.isHidden() && view.alpha() > 0.01; }

// The text a view shows by itself (a button's label belongs to the button).
std::string ownText(const kit::View& view) {
  if (auto* button = dynamic_cast<const kit::Button*>(&view)) {
    auto title = button->currentTitle();
    return title && !title->empty() ? "[" + *title + "]" : "";
  }
  if (auto* label = dynamic_cast<const kit::Label*>(&view)) return label->text();
  // A shown checkmark marks the chosen row.
  if (auto* image = dynamic_cast<const kit::ImageView*>(&view))
    return image->image() && image->image()->name() == "checkmark" ? "(chosen)" : "";
  if (auto* field = dynamic_cast<const kit::TextField*>(&view))
    return field->text().empty() ? (field->placeholder().empty() ? "" : "<" + field->placeholder() + ">")
                                 : field->text();
  if (auto* text = dynamic_cast<const kit::TextView*>(&view)) return text->text();
  // With titles A and B and index 0 selected this gives "(A) B". No segments give an empty text,
  // which the callers treat as nothing to show.
  if (auto* segments = dynamic_cast<const kit::SegmentedControl*>(&view)) {
    std::string out;
    for (int i = 0; i < segments->numberOfSegments(); ++i) {
      auto title = segments->titleForSegmentAtIndex(i);
      out += (i ? " " : "") + (i == segments->selectedSegmentIndex() ? "(" + title + ")" : title);
    }
    return out;
  }
  return "";
}

void collectTexts(const kit::View& view, std::vector<std::string>& out) {
  if (!shows(view)) return;
  auto text = ownText(view);
  if (!text.empty()) out.push_back(text);
  // The title is already in as [title]; going into the button would list its inner label a second
  // time.
  if (dynamic_cast<const kit::Button*>(&view)) return;
  for (const auto& sub : view.subviews()) collectTexts(*sub, out);
}

std::string joined(const std::vector<std::string>& texts, const char* separator) {
  std::string out;
  for (const auto& text : texts) out += (out.empty() ? "" : separator) + text;
  return out;
}

int textViewCount(const kit::View& view) {
  if (!shows(view)) return 0;
  int count = ownText(view).empty() ? 0 : 1;
  if (dynamic_cast<const kit::Button*>(&view)) return count;
  for (const auto& sub : view.subviews()) count += textViewCount(*sub);
  return count;
}

// A view whose subviews are groups of texts themselves (the pieces of a
// form) prints one line per subview; one of single texts prints as a line.
bool holdsGroups(const kit::View& view) {
  // The count covers a subview's whole subtree. One subview holding a label and a button counts 2
  // and makes this true; three subviews of one label each count 1 apiece and leave it false.
  for (const auto& sub : view.subviews())
    if (textViewCount(*sub) >= 2) return true;
  return false;
}

bool holdsList(const kit::View& view) {
  if (dynamic_cast<const kit::CollectionView*>(&view) || dynamic_cast<const kit::TableView*>(&view)) return true;
  for (const auto& sub : view.subviews())
    if (shows(*sub) && holdsList(*sub)) return true;
  return false;
}

void printRows(std::vector<std::shared_ptr<kit::View>> cells, int depth, std::string& out) {
  // Sorting by top edge, then left edge, makes the output independent of the order the list
  // returns its cells in: cells at (0,80), (160,0) and (0,0) print as (0,0), (160,0), (0,80).
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
    auto fa = a->frame(), fb = b->frame();
    return fa.origin.y != fb.origin.y ? fa.origin.y < fb.origin.y : fa.origin.x < fb.origin.x;
  });
  for (const auto& cell : cells) {
    std::vector<std::string> texts;
    collectTexts(*cell, texts);
    if (!texts.empty()) out += "| " + std::string(size_t(depth) * 2, ' ') + "- " + joined(texts, " | ") + "\n";
  }
}

void print(const kit::View& view, int depth, std::string& out) {
  if (!shows(view)) return;
  if (auto* list = dynamic_cast<const kit::CollectionView*>(&view)) {
    auto visible = list->visibleCells();
    return printRows({visible.begin(), visible.end()}, depth + 1, out);
  }
  if (auto* table = dynamic_cast<const kit::TableView*>(&view)) {
    auto visible = table->visibleCells();
    return printRows({visible.begin(), visible.end()}, depth + 1, out);
  }
  // A list anywhere below forces the split, since a single joined line would lose its rows. The
  // depth is handed on unchanged; only list rows go one level deeper, so at depth 0 a row starts
  // with "|   - ".
  if (holdsList(view) || holdsGroups(view)) {
    auto own = ownText(view);
    if (!own.empty()) out += "| " + std::string(size_t(depth) * 2, ' ') + own + "\n";
    // Top to bottom, as the eye reads, whatever order they were added in.
    auto subviews = view.subviews();
    // The stable sort leaves subviews with equal tops in the order they were added.
    std::stable_sort(subviews.begin(), subviews.end(),
                     [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
    for (const auto& sub : subviews) print(*sub, depth, out);
    return;
  }
  std::vector<std::string> texts;
  collectTexts(view, texts);
  if (!texts.empty()) out += "| " + std::string(size_t(depth) * 2, ' ') + joined(texts, "  ") + "\n";
}

}  // namespace

std::string screenText(const kit::View& root) {
  std::string out;
  print(root, 0, out);
  return out;
}

std::shared_ptr<kit::View> findButton(const std::shared_ptr<kit::View>& root, const std::string& title) {
  if (!root || !shows(*root)) return nullptr;
  // A button without a title has no value to compare and so matches no text, not even an empty
  // one.
  if (auto* button = dynamic_cast<kit::Button*>(root.get()))
    if (button->currentTitle() == title) return root;
  for (const auto& sub : root->subviews())
    if (auto found = findButton(sub, title)) return found;
  return nullptr;
}

}  // namespace host

namespace host {

std::shared_ptr<kit::View> findShowing(const std::shared_ptr<kit::View>& root, const std::string& text) {
  if (!root || !shows(*root)) return nullptr;
  auto own = ownText(*root);
  // A button is found with or without its brackets, as Save or [Save]. A view is tested before its
  // subviews, so the outermost match wins.
  if (own == text || own == "[" + text + "]") return root;
  for (const auto& sub : root->subviews())
    if (auto found = findShowing(sub, text)) return found;
  return nullptr;
}

}  // namespace host
