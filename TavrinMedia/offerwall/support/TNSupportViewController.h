#pragma once
// The offer wall's support area: a two-segment control over the
// question-and-answer page, the history and the ticket form.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/ViewController.h"
#include "TavrinMedia/offerwall/support/TNEmailViewController.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;
class TNTransaction;

class TNSupportViewController : public kit::ViewController, public TNEmailViewControllerDelegate {
 public:
  using kit::ViewController::ViewController;
  std::string className() const override { return "TNSupportViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  const std::shared_ptr<TNProfile>& profile() const { return profile_; }
  void setProfile(std::shared_ptr<TNProfile> profile) { profile_ = std::move(profile); }
  // Set and cleared by the wall while the screen is in a popover.
  bool loadedInPopover() const { return loadedInPopover_; }
  void setLoadedInPopover(bool loaded) { loadedInPopover_ = loaded; }

  // Shows the history; the ticket form's Cancel and a sent ticket come back here.
  void selectHistory() {}
  // Shows the ticket form for the transaction.
  void selectEmailViewControllerForTransaction(std::shared_ptr<TNTransaction>) {}
  void invalidInputMessage(const std::string&) override {}

 private:
  std::shared_ptr<TNProfile> profile_;
  bool loadedInPopover_ = false;
};

}  // namespace tavrin
