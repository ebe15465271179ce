#pragma once
// The second introductory screen (view index 1): invites the user to create
// the survey profile. Its Next button has larger rounded corners than the
// other screens'.
//
// Threading: main thread only.
#include <optional>
#include <string>

#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNCreateProfileViewController : public TNProfileBaseViewController {
 public:
  explicit TNCreateProfileViewController(
      std::optional<std::string> nibName = std::string("TNCreateProfileViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNCreateProfileViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Next: radius 6, clear border, clipped, not rasterised.
  void viewDidLoad() override;
};

}  // namespace tavrin
