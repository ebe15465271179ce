/*
 * Walks a view tree depth first and appends one line of text per view to a single string.
 * dumpViewTree starts the recursion, and describeViewForDump builds each line, asking the
 * registered text functions before the built-in label, button and text field cases. The registered
 * list is process-wide state.
 */
#include "kit/ui/ViewDump.h"

#include <sstream>
#include <vector>

#include "kit/foundation/NoDestructor.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

namespace kit {

namespace {

std::vector<ViewDumpText>& describers() {
  // Built on first use and not destroyed at exit, so a call during static setup or teardown still
  // finds a list.
  static NoDestructor<std::vector<ViewDumpText>> list;
  return *list;
}

std::optional<std::string> builtInText(const View& view) {
  if (auto* label = dynamic_cast<const Label*>(&view)) return label->text();
  if (auto* button = dynamic_cast<const Button*>(&view)) return button->currentTitle();
  if (auto* field = dynamic_cast<const TextField*>(&view)) return field->text();
  return std::nullopt;
}

std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Quotes and line breaks would break the one-line-per-view picture.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

void dump(const View& view, int depth, std::string& out) {
  out.append(size_t(depth) * 2, ' ');
  out += describeViewForDump(view);
  out += '\n';
  for (const auto& subview : view.subviews()) dump(*subview, depth + 1, out);
}

}  // namespace

void addViewDumpText(ViewDumpText text) {
  KIT_ASSERT_MAIN_THREAD();
  // An empty function is dropped, since calling it from describeViewForDump would throw
  // std::bad_function_call.
  if (text) describers().push_back(std::move(text));
}

std::string describeViewForDump(const View& view) {
  std::string line = view.className();
  if (!view.nibOutletName().empty()) line += " '" + view.nibOutletName() + "'";
  Rect frame = view.frame();
  line += " {" + number(frame.origin.x) + ", " + number(frame.origin.y) + ", " + number(frame.size.width) + ", " +
          number(frame.size.height) + "}";
  std::optional<std::string> text;
  auto& list = describers();
  // Stops at the first function that gives a value; an empty string counts as an answer and prints
  // as "".
  for (auto it = list.rbegin(); it != list.rend() && !text; ++it) text = (*it)(view);
  if (!text) text = builtInText(view);
  if (text) line += " \"" + escaped(*text) + "\"";
  if (view.isHidden()) line += " hidden";
  return line;
}

std::string dumpViewTree(const View& root) {
  KIT_ASSERT_MAIN_THREAD();
  std::string out;
  dump(root, 0, out);
  return out;
}

}  // namespace kit
