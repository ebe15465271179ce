#pragma once
// The name question: first and last name copied, trimmed, into the profile
// at every edit; Next needs both.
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

class TNNameViewController : public TNProfileBaseViewController {
 public:
  explicit TNNameViewController(std::optional<std::string> nibName = std::string("TNNameViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNNameViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::ScrollView> scrollView() const { return scrollView_.lock(); }
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::TextField> firstname() const { return firstname_.lock(); }
  std::shared_ptr<kit::TextField> lastname() const { return lastname_.lock(); }

 private:
  std::weak_ptr<kit::ScrollView> scrollView_;
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::TextField> firstname_;
  std::weak_ptr<kit::TextField> lastname_;
};

}  // namespace tavrin
