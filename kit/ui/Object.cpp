/*
 * Attached values live in a map that holds no nulls, since storing null erases the key, so a null
 * lookup means nothing is stored.
 */
#include "kit/ui/Object.h"

namespace kit {

Object::~Object() = default;

void Object::setAssociatedValue(const std::string& key, std::shared_ptr<void> value) {
  KIT_ASSERT_MAIN_THREAD();
  if (value)
    associated_[key] = std::move(value);
  else
    associated_.erase(key);
}

std::shared_ptr<void> Object::associatedValue(const std::string& key) const {
  auto it = associated_.find(key);
  return it == associated_.end() ? nullptr : it->second;
}

}  // namespace kit
