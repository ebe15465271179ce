#include "kit/ui/Object.h"

#include <cstdio>
#include <cstdlib>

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

namespace detail {
void mainThreadViolation(const char* file, int line, const char* function) {
  std::fprintf(stderr, "kit: UI touched off the main thread in %s (%s:%d)\n", function, file, line);
  std::fflush(stderr);
  std::abort();
}
}  // namespace detail

}  // namespace kit
