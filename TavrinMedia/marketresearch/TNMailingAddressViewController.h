#pragma once
// The mailing-address question: five fields copied, trimmed, into the
// profile at every edit; Next needs all but the second address line.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"

namespace tavrin {

class TNMailingAddressViewController : public TNProfileBaseViewController {
 public:
  explicit TNMailingAddressViewController(std::optional<std::string> nibName = std::string("TNMailingAddressViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNMailingAddressViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::ScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::TextField> address1() const { return address1_.lock(); }
  std::shared_ptr<kit::TextField> address2() const { return address2_.lock(); }
  std::shared_ptr<kit::TextField> city() const { return city_.lock(); }
  std::shared_ptr<kit::TextField> state() const { return state_.lock(); }
  std::shared_ptr<kit::TextField> zip() const { return zip_.lock(); }

 private:
  std::weak_ptr<kit::ScrollView> scrollView_;
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::TextField> address1_;
  std::weak_ptr<kit::TextField> address2_;
  std::weak_ptr<kit::TextField> city_;
  std::weak_ptr<kit::TextField> state_;
  std::weak_ptr<kit::TextField> zip_;
};

}  // namespace tavrin
