#pragma once
// One sort choice of the offer wall: the label shown for it and the value
// sent to the service as the sort key. The filters screen makes them with
// initWithKey; there is no empty sort choice.
//
// Threading: made and read on the main thread.
#include <memory>
#include <string>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNSort {
 public:
  TNSort(std::string key, std::string value);
  static std::shared_ptr<TNSort> initWithKey(std::string key, std::string value);

  TNSort(const TNSort&) = delete;
  TNSort& operator=(const TNSort&) = delete;

  // The label shown for the choice.
  const std::string& key() const;
  void setKey(std::string key);
  // The value sent to the service as the sort key.
  const std::string& value() const;
  void setValue(std::string value);

 private:
  std::string key_;
  std::string value_;
};

}  // namespace tavrin
