#pragma once
// The first screen of the questionnaire (view index 0): its nib says what
// the survey profile is for; Next goes on.
//
// Threading: main thread only.
#include <optional>
#include <string>

#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNGetStartedViewController : public TNProfileBaseViewController {
 public:
  explicit TNGetStartedViewController(std::optional<std::string> nibName = std::string("TNGetStartedViewController"),
                                      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNGetStartedViewController"; }
  static void registerClass(kit::ClassRegistry& registry);
};

}  // namespace tavrin
