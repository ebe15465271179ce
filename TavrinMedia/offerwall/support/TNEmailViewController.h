#pragma once
// The missing-credits ticket form for one transaction of the history.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "kit/ui/ViewController.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;
class TNTransaction;

// The support screen: shows the form's validation messages.
class TNEmailViewControllerDelegate {
 public:
  virtual ~TNEmailViewControllerDelegate() = default;
  virtual void invalidInputMessage(const std::string& message) = 0;
};

class TNEmailViewController : public kit::ViewController {
 public:
  using kit::ViewController::ViewController;
  std::string className() const override { return "TNEmailViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<TNEmailViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNEmailViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TNProfile>& profile() const { return profile_; }
  void setProfile(std::shared_ptr<TNProfile> profile) { profile_ = std::move(profile); }
  const std::shared_ptr<TNTransaction>& transaction() const { return transaction_; }
  void setTransaction(std::shared_ptr<TNTransaction> transaction) { transaction_ = std::move(transaction); }

 private:
  std::weak_ptr<TNEmailViewControllerDelegate> delegate_;
  std::shared_ptr<TNProfile> profile_;
  std::shared_ptr<TNTransaction> transaction_;
};

}  // namespace tavrin
