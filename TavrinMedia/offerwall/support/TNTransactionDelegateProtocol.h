#pragma once
// What a history row asks of whoever shows it (the history screen): both
// messages are optional. A delegate answers a message by also deriving from
// that message's interface; a row sends a message only to a delegate that
// does.
//
// Threading: main thread only.
//
//   class MyHistory : public TNTransactionDelegateProtocol,
//                     public TNTransactionDelegateShowErrorWithTitle { ... };
#include <memory>
#include <string>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TNTransaction;

class TAVRIN_EXPORT TNTransactionDelegateProtocol {
 public:
  virtual ~TNTransactionDelegateProtocol() = default;
};

// Show an alert with the title and message.
class TAVRIN_EXPORT TNTransactionDelegateShowErrorWithTitle {
 public:
  virtual ~TNTransactionDelegateShowErrorWithTitle() = default;
  virtual void showErrorWithTitle(const std::string& title, const std::string& message) = 0;
};

// Open the missing-credits ticket form for the transaction.
class TAVRIN_EXPORT TNTransactionDelegateShowSupportPageForTransaction {
 public:
  virtual ~TNTransactionDelegateShowSupportPageForTransaction() = default;
  virtual void showSupportPageForTransaction(const std::shared_ptr<TNTransaction>& transaction) = 0;
};

}  // namespace tavrin
