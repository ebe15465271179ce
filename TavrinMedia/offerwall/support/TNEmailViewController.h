#pragma once
// The missing-credits ticket form for one transaction of the history: the
// transaction, the user's name and e-mail address, an optional comment and
// the Send and Cancel buttons, each a piece loaded from its own nib and
// stacked in a scroll view. Send checks the name and the address (messages
// go to the delegate, the support screen's banner), files the ticket and
// tells the outcome in an alert; after a sent ticket and on Cancel the
// support screen shows the history again.
//
// The scroll view follows the keyboard on the phone (bottom insets of the
// keyboard's height while it is up) and a drag of the content downwards by
// more than 10 points between two scroll callbacks ends editing.
//
// Threading: main thread only; the ticket's callbacks arrive on the main
// queue and hold the form until they have run.
//
//   auto form = std::make_shared<TNEmailViewController>("TNEmailViewController", &kit::Bundle::bundleForClass());
//   form->setProfile(profile);
//   form->setDelegate(support);
//   form->setTransaction(transaction);
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace kit {
class ClassRegistry;
}

namespace tavrin {

class TNProfile;
class TNTransaction;
class TNTransactionInfoView;
class TNEnterInformationView;
class TNEnterCommentView;
class TNSupportSendButtonView;
class TNCancelButtonView;

// The support screen: shows the form's validation messages.
class TAVRIN_EXPORT TNEmailViewControllerDelegate {
 public:
  virtual ~TNEmailViewControllerDelegate() = default;
  virtual void invalidInputMessage(const std::string& message) = 0;
};

class TAVRIN_EXPORT TNEmailViewController : public kit::ViewController,
                              public kit::ScrollViewDelegate,
                              public kit::ScrollViewDidScroll {
 public:
  static constexpr const char* kInvalidNameMessage = "Please enter a valid name";
  static constexpr const char* kInvalidEmailMessage = "Please enter a valid email";
  // A drag of the content downwards by more than this between two scroll
  // callbacks takes the keyboard down.
  static constexpr double kDismissKeyboardDragDistance = 10.0;

  using kit::ViewController::ViewController;
  ~TNEmailViewController() override;
  std::string className() const override { return "TNEmailViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  std::shared_ptr<TNEmailViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TNEmailViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<TNProfile>& profile() const { return profile_; }
  void setProfile(std::shared_ptr<TNProfile> profile) { profile_ = std::move(profile); }
  const std::shared_ptr<TNTransaction>& transaction() const { return transaction_; }
  // Stores it and hands it to the transaction piece (once the view has loaded).
  void setTransaction(std::shared_ptr<TNTransaction> transaction);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // The publisher's Send colours, when the profile carries a customization.
  void setCustomizationColor();
  void updateUI();

  // The Cancel button: back to the history, the typed text kept.
  void didSelectCancel();
  // The Send button: validates, then files one more ticket.
  void sendPressed();
  // Ends editing, then checks the name and the address, trimmed of blanks
  // and tabs; flags the first that fails, tells the delegate and scrolls to it.
  bool validateFields();
  void showTicketCreatedAlert();
  void showFailureAlert();
  // Empties both fields and the comment; the counter shows 200 again.
  void clearInputFields();

  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  void keyboardDidShow(const kit::Notification& notification);
  void keyboardWillBeHidden(const kit::Notification& notification);

  // The transaction piece's nib position plus the heights of the five pieces.
  double getMaximumHeight() const;
  // 0 stacks the pieces; always ends with updateContentSize.
  void setUIState(int state);
  int uiState() const { return uiState_; }
  // The pieces' column, at least as tall as the form's view.
  void updateContentSize();

  std::shared_ptr<kit::ScrollView> scrollView() const { return scrollView_.lock(); }
  const std::shared_ptr<kit::View>& contentView() const { return contentView_; }
  const std::shared_ptr<TNTransactionInfoView>& transactionInfoView() const { return transactionInfoView_; }
  const std::shared_ptr<TNEnterInformationView>& enterInfoView() const { return enterInfoView_; }
  const std::shared_ptr<TNEnterCommentView>& enterCommentView() const { return enterCommentView_; }
  const std::shared_ptr<TNSupportSendButtonView>& sendButtonView() const { return sendButtonView_; }
  const std::shared_ptr<TNCancelButtonView>& cancelButtonView() const { return cancelButtonView_; }
  double lastContentOffsetY() const { return lastContentOffsetY_; }

 private:
  void loadPieces();
  void observeKeyboard();
  void selectHistoryInParent();

  std::weak_ptr<TNEmailViewControllerDelegate> delegate_;
  std::shared_ptr<TNProfile> profile_;
  std::shared_ptr<TNTransaction> transaction_;
  std::weak_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> contentView_;
  std::shared_ptr<TNTransactionInfoView> transactionInfoView_;
  std::shared_ptr<TNEnterInformationView> enterInfoView_;
  std::shared_ptr<TNEnterCommentView> enterCommentView_;
  std::shared_ptr<TNSupportSendButtonView> sendButtonView_;
  std::shared_ptr<TNCancelButtonView> cancelButtonView_;
  double lastContentOffsetY_ = 0;
  int uiState_ = 0;
};

}  // namespace tavrin
