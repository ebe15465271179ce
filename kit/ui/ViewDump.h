#pragma once
// A text picture of a view tree, one line per view, indented two blanks per
// level: class, outlet name (from the nib), frame, text and "hidden".
//
//   Window {0, 0, 375, 667}
//     View 'containerView' {8, 5, 304, 130}
//       Label 'nameLabel' {80, 10, 210, 20} "Play 3 levels"
//       Button 'creditsBtn' {200, 90, 94, 30} "+250" hidden
//
// Other parts of kit/ui add the text of their views with addViewDumpText.
//
// Threading: main thread only.
#include <functional>
#include <optional>
#include <string>

#include "kit/KitExport.h"
#include "kit/ui/View.h"

namespace kit {

KIT_EXPORT std::string dumpViewTree(const View& root);
// The line of one view without indentation or newline.
KIT_EXPORT std::string describeViewForDump(const View& view);

// A view's text for the dump; nullopt when the function does not know the
// view. Functions added later are asked first.
using ViewDumpText = std::function<std::optional<std::string>(const View&)>;
KIT_EXPORT void addViewDumpText(ViewDumpText text);

}  // namespace kit
