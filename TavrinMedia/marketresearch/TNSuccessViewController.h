#pragma once
// A closing screen of the questionnaire; no view index names it and nothing
// in the flow shows it.
//
// Threading: main thread only.
#include <optional>
#include <string>

#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNSuccessViewController : public TNProfileBaseViewController {
 public:
  explicit TNSuccessViewController(std::optional<std::string> nibName = std::string("TNSuccessViewController"),
                                      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNSuccessViewController"; }
  static void registerClass(kit::ClassRegistry& registry);
};

}  // namespace tavrin
