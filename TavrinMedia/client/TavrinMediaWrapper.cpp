/*
 * Gives host apps static access to the shared TavrinRestAPI client and works out which completed
 * offers are new to the host. The raw lists are plain forwards to the client. The completed offers
 * take a longer path: the ids go into the shared client, the history is fetched,
 * getCompletedOffersList() filters it against the stored credited ids, and the result is posted to
 * the main queue. The filter also clears those stored ids, so calling it twice on the same history
 * can give a longer list the second time.
 */
#include "TavrinMedia/client/TavrinMediaWrapper.h"

#include <utility>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/model/TNTransaction.h"

namespace tavrin {

namespace {

constexpr const char* kCompletedTransactionsKey = "CompletedTransactions";

// Keeps an absent text apart from an empty one: none becomes JSON null, while "" stays "".
nlohmann::json textOrNull(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json();
}

}  // namespace

void TavrinMediaWrapper::getOfferList(const std::optional<std::string>& pubId,
                                      const std::optional<std::string>& adWallId,
                                      const std::optional<std::string>& subId1, unsigned long offset,
                                      std::function<void(std::optional<nlohmann::json>, bool)> success,
                                      std::function<void(std::string)> failure) {
  TavrinRestAPI::sharedInstance().fetchRawOffersForPubId(pubId, adWallId, subId1, offset, std::move(success),
                                                         std::move(failure));
}

void TavrinMediaWrapper::getSurveyListForPubId(const std::optional<std::string>& pubId,
                                               const std::optional<std::string>& profileId,
                                               const std::optional<std::string>& subId1,
                                               const std::optional<std::string>& productId,
                                               std::function<void(std::optional<nlohmann::json>)> success,
                                               std::function<void()> notFound, std::function<void()> failure) {
  TavrinRestAPI::sharedInstance().getRawSurveysForPubId(pubId, profileId, subId1, productId, std::move(success),
                                                        std::move(notFound), std::move(failure));
}

void TavrinMediaWrapper::getTransactionListForPubId(const std::optional<std::string>& pubId,
                                                    const std::optional<std::string>& adWallId,
                                                    const std::optional<std::string>& subId1,
                                                    std::function<void(std::optional<nlohmann::json>)> success,
                                                    std::function<void()> failure) {
  TavrinRestAPI::sharedInstance().fetchRawHistoryForPubId(pubId, adWallId, subId1, std::move(success),
                                                          std::move(failure));
}

void TavrinMediaWrapper::getCompletedOffersWithPubId(const std::optional<std::string>& pubId,
                                                     const std::optional<std::string>& profileId,
                                                     const std::optional<std::string>& subId1,
                                                     std::function<void(nlohmann::json)> success,
                                                     std::function<void()> failure) {
  // fetchHistory() is handed no ids, so they are set on the shared client first. They remain there
  // afterwards and replace what the host had set before.
  auto& api = TavrinRestAPI::sharedInstance();
  api.setPubId(pubId);
  api.setSubId1(subId1);
  // The history of the raw-data interface is the one of this profile.
  api.setAdwallId(profileId);
  api.fetchHistory(
      [success = std::move(success)](TavrinRestAPI::TransactionList transactions) mutable {
        // Filtering comes before the post, so when `success` runs the credited ids that were used
        // have already been removed from the user defaults.
        nlohmann::json completed = getCompletedOffersList(transactions);
        kit::mainQueue().post([success = std::move(success), completed = std::move(completed)]() mutable {
          if (success) success(std::move(completed));
        });
      },
      [failure = std::move(failure)]() mutable {
        // Posted like the success path, so both outcomes reach the caller in a later main-queue
        // task rather than from inside the client's own callback.
        kit::mainQueue().post([failure = std::move(failure)] {
          if (failure) failure();
        });
      },
      true, false);
}

nlohmann::json TavrinMediaWrapper::getCompletedOffersList(
    const std::vector<std::shared_ptr<TNTransaction>>& transactions) {
  // Starts as an empty list, so that a history with nothing new gives [] and not null.
  nlohmann::json completed = nlohmann::json::array();
  for (const auto& transaction : transactions) {
    if (!transaction) continue;
    // The stored list is read again for each transaction, so it may be removed only after this
    // loop. A transaction without an id cannot be matched and counts as not credited; unless
    // notified, it is listed with a null "TransactionID".
    if (isUserAlreadyCreditedForTransactionId(transaction->transactionId())) continue;
    if (transaction->isNotified()) continue;
    completed.push_back({
        {"OfferName", textOrNull(transaction->offerName())},
        {"CurrencyAdjustment", textOrNull(transaction->currencyAdjustment())},
        {"TransactionID", textOrNull(transaction->transactionId())},
    });
  }
  // The host's list has been taken into account once; an empty history says
  // nothing about it, so it stays for the next one.
  auto& defaults = kit::UserDefaults::standard();
  // The test is on the input, not on the result: a history whose entries were all left out still
  // uses up the stored list.
  if (!transactions.empty() && defaults.objectForKey(kCompletedTransactionsKey)) {
    defaults.removeObjectForKey(kCompletedTransactionsKey);
    defaults.synchronize();
  }
  return completed;
}

// Searches the lists one by one and stops at the first match. With [["t1", "t2"], ["t3"]] stored,
// "t3" is found in the second list. The comparison is exact, so a stored number 7 does not match
// the id "7".
bool TavrinMediaWrapper::isUserAlreadyCreditedForTransactionId(const std::optional<std::string>& transactionId) {
  if (!transactionId) return false;
  const std::optional<nlohmann::json> credited =
      kit::UserDefaults::standard().arrayForKey(kCompletedTransactionsKey);
  if (!credited) return false;
  for (const nlohmann::json& ids : *credited) {
    if (!ids.is_array()) continue;
    for (const nlohmann::json& id : ids) {
      if (id.is_string() && id.get_ref<const std::string&>() == *transactionId) return true;
    }
  }
  return false;
}

}  // namespace tavrin
