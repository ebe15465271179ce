#pragma once
// What a user would read on a headless screen: the visible texts of a view
// tree, one line per group, and a collection or table as one line per
// visible row.
//
//   std::cout << screenText(*wall->view());
//   | Earn Coins  ?  Filter  Close
//   |   - [Create a Survey Profile]
//   |   - Play 3 levels | Reach level 3 in Dragon Quest | [+250]
//
// Buttons show as [title]; text fields as their text, or their placeholder
// in angle brackets while empty.
#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace host {

std::string screenText(const kit::View& root);

// The first visible button in the tree whose title is the text.
std::shared_ptr<kit::View> findButton(const std::shared_ptr<kit::View>& root, const std::string& title);
// The first visible label, button or field in the tree that shows the text.
std::shared_ptr<kit::View> findShowing(const std::shared_ptr<kit::View>& root, const std::string& text);

}  // namespace host
