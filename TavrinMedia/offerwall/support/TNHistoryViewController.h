#pragma once
// The support area's transaction history.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/ViewController.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNHistoryViewController : public kit::ViewController {
 public:
  using kit::ViewController::ViewController;
  std::string className() const override { return "TNHistoryViewController"; }
  static void registerClass(kit::ClassRegistry& registry);
};

}  // namespace tavrin
