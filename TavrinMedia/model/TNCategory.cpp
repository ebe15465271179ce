/*
 * Plain accessors of an offer category: the getters return references into the object, valid only
 * while it lives, and std::nullopt clears a field.
 */
#include "TavrinMedia/model/TNCategory.h"

#include <utility>

namespace tavrin {

const std::optional<std::string>& TNCategory::categoryId() const { return categoryId_; }
void TNCategory::setCategoryId(std::optional<std::string> categoryId) { categoryId_ = std::move(categoryId); }

const std::optional<std::string>& TNCategory::categoryName() const { return categoryName_; }
void TNCategory::setCategoryName(std::optional<std::string> categoryName) { categoryName_ = std::move(categoryName); }

}  // namespace tavrin
