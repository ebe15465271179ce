#pragma once
// The country question: the typed letters list the countries whose names
// begin with them; picking one stores it in the profile.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"

namespace tavrin {

class TNCountryViewController : public TNProfileBaseViewController {
 public:
  explicit TNCountryViewController(std::optional<std::string> nibName = std::string("TNCountryViewController"),
      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNCountryViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::TableView> tableView() const { return tableView_.lock(); }
  std::shared_ptr<kit::TextField> inputField() const { return inputField_.lock(); }

 private:
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::TableView> tableView_;
  std::weak_ptr<kit::TextField> inputField_;
};

}  // namespace tavrin
