#pragma once
// One offer category of the offer wall's filters. The categories request
// fills it; the filters screen also makes two fixed entries that have a name
// and no id.
//
// Threading: filled on the connection queue before its request's callback is
// posted, then read on the main thread.
#include <optional>
#include <string>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNCategory {
 public:
  TNCategory() = default;
  TNCategory(const TNCategory&) = delete;
  TNCategory& operator=(const TNCategory&) = delete;

  // The id sent to the service as the category filter; absent for a fixed entry.
  const std::optional<std::string>& categoryId() const;
  void setCategoryId(std::optional<std::string> categoryId);
  // The name shown.
  const std::optional<std::string>& categoryName() const;
  void setCategoryName(std::optional<std::string> categoryName);

 private:
  std::optional<std::string> categoryId_;
  std::optional<std::string> categoryName_;
};

}  // namespace tavrin
