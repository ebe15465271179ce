/*
 * Owns a label and its value as two strings, moved in rather than copied.
 */
#include "TavrinMedia/model/TNSort.h"

#include <utility>

namespace tavrin {

TNSort::TNSort(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}

// make_shared constructs the object from outside the class, so the constructor has to stay public.
std::shared_ptr<TNSort> TNSort::initWithKey(std::string key, std::string value) {
  return std::make_shared<TNSort>(std::move(key), std::move(value));
}

const std::string& TNSort::key() const { return key_; }
void TNSort::setKey(std::string key) { key_ = std::move(key); }

const std::string& TNSort::value() const { return value_; }
void TNSort::setValue(std::string value) { value_ = std::move(value); }

}  // namespace tavrin
