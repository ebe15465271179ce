#pragma once
// The mailing-address question: five fields (address1, address2, city,
// state, zip) copied, trimmed, into the profile at every edit; Next needs
// every field but the second address line. Keyboard, Return and drags as
// ProfileFormViewController says.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/ProfileFormViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNMailingAddressViewController : public ProfileFormViewController {
 public:
  explicit TNMailingAddressViewController(
      std::optional<std::string> nibName = std::string("TNMailingAddressViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNMailingAddressViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::TextField> address1() const { return address1_.lock(); }
  std::shared_ptr<kit::TextField> address2() const { return address2_.lock(); }
  std::shared_ptr<kit::TextField> city() const { return city_.lock(); }
  std::shared_ptr<kit::TextField> state() const { return state_.lock(); }
  std::shared_ptr<kit::TextField> zip() const { return zip_.lock(); }

 protected:
  std::vector<FormField> formFields() const override;

 private:
  std::weak_ptr<kit::TextField> address1_;
  std::weak_ptr<kit::TextField> address2_;
  std::weak_ptr<kit::TextField> city_;
  std::weak_ptr<kit::TextField> state_;
  std::weak_ptr<kit::TextField> zip_;
};

}  // namespace tavrin
