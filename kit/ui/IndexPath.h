#pragma once
// The position of an item in a sectioned list: section, then item (the row
// of a table). Ordered by section, then item.
//
// Threading: a value type.
//
//   auto path = kit::IndexPath::forItem(3, 0);
//   if (path.item == 3 && path.section == 0) ...
#include <compare>
#include <ostream>

#include "kit/KitExport.h"

namespace kit {

struct KIT_EXPORT IndexPath {
  long section = 0;
  long item = 0;

  static constexpr IndexPath forItem(long item, long section) { return {section, item}; }
  static constexpr IndexPath forRow(long row, long section) { return {section, row}; }
  constexpr long row() const { return item; }

  auto operator<=>(const IndexPath&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const IndexPath& path) {
  return out << "[" << path.section << ", " << path.item << "]";
}

}  // namespace kit
