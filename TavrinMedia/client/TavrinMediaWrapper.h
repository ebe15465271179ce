#pragma once
// The raw-data interface, for host apps that draw their own screens: offers,
// surveys and transaction history as the web service sent them (lists of
// JSON objects), and the user's newly completed offers.
//
//   tavrin::TavrinMediaWrapper::getOfferList("1234", "77", "user-1", 0,
//       [](std::optional<nlohmann::json> offers, bool morePages) { ... },
//       [](std::string message) { ... });
//
// Threading: every member may be called from any thread. The requests are
// built on the calling thread and call exactly one of their callbacks, once,
// on the main queue. getCompletedOffersList and
// isUserAlreadyCreditedForTransactionId run on the caller's thread.
//
// Persisted state: the user-defaults value "CompletedTransactions", a list of
// lists of transaction ids (texts) that the host app has already credited.
// The host writes it; this class only reads it and removes it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TNTransaction;

class TAVRIN_EXPORT TavrinMediaWrapper {
 public:
  TavrinMediaWrapper() = delete;

  // One page of offers after `offset` entries already received: the list of
  // offer objects (none when the reply held no list) and whether more pages
  // follow. Fails only when no reply arrives, with "Error in getting offers".
  static void getOfferList(const std::optional<std::string>& pubId, const std::optional<std::string>& adWallId,
                           const std::optional<std::string>& subId1, unsigned long offset,
                           std::function<void(std::optional<nlohmann::json> offers, bool morePages)> success,
                           std::function<void(std::string message)> failure);

  // The surveys of the user: the list of survey objects, or none for a reply
  // without content; `notFound` when the user has no survey profile.
  static void getSurveyListForPubId(const std::optional<std::string>& pubId,
                                    const std::optional<std::string>& profileId,
                                    const std::optional<std::string>& subId1,
                                    const std::optional<std::string>& productId,
                                    std::function<void(std::optional<nlohmann::json> surveys)> success,
                                    std::function<void()> notFound, std::function<void()> failure);

  // The user's transaction history: the list of transaction objects, or none
  // when the reply held no list. Fails only when no reply arrives.
  static void getTransactionListForPubId(const std::optional<std::string>& pubId,
                                         const std::optional<std::string>& adWallId,
                                         const std::optional<std::string>& subId1,
                                         std::function<void(std::optional<nlohmann::json> transactions)> success,
                                         std::function<void()> failure);

  // The completed offers that the service has not marked notified and the host
  // has not listed as credited: a list of {"OfferName", "CurrencyAdjustment",
  // "TransactionID"} objects. Leaves pubId, subId1 and, as adwallId, the
  // profile id in the shared client. Calls back one main-queue turn after the
  // history arrived; fails when it does not.
  static void getCompletedOffersWithPubId(const std::optional<std::string>& pubId,
                                          const std::optional<std::string>& profileId,
                                          const std::optional<std::string>& subId1,
                                          std::function<void(nlohmann::json completedOffers)> success,
                                          std::function<void()> failure);

  // The completed-offer objects of `transactions`, in order, leaving out the
  // credited and the notified ones. A non-empty input then removes
  // "CompletedTransactions". A missing field is null in its object.
  static nlohmann::json getCompletedOffersList(const std::vector<std::shared_ptr<TNTransaction>>& transactions);

  // Whether "CompletedTransactions" lists `transactionId`. Elements that are
  // not lists and ids that are not texts are passed over.
  static bool isUserAlreadyCreditedForTransactionId(const std::optional<std::string>& transactionId);
};

}  // namespace tavrin
