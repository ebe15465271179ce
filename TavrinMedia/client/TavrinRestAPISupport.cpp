// The support area's requests: a missing-credits ticket and the user's
// transaction history, as models and as raw data.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "TavrinMedia/client/RawList.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/ServiceRequest.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/JSONReader.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/model/TNTransaction.h"

namespace tavrin {

namespace {

// The "%@" marks are filled by position: BASE_URL() gives the host, and the braced list at each
// call gives the three ids in the order publisher, wall, user. A template and its callers must
// therefore change together.
constexpr const char* kTicketsTemplate = "https://%@/adwall/api/publisher/%@/profile/%@/user/%@/tickets.json";
constexpr const char* kTransactionsTemplate =
    "https://%@/adwall/api/publisher/%@/profile/%@/user/%@/transactions.json";

// JSON integers are read as long long but the hours go into 32 bits. A plain cast would wrap
// 3000000000 to -1294967296; clamping stores 2147483647 instead.
std::int32_t clampToInt32(long long value) {
  return static_cast<std::int32_t>(
      std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Runs on the connection queue, the display timestamp included.
TavrinRestAPI::TransactionList readTransactions(const nlohmann::json& json) {
  TavrinRestAPI::TransactionList list;
  for (const nlohmann::json* entry : objectEntries(readList(json, "transactions"))) {
    auto transaction = std::make_shared<TNTransaction>();
    transaction->setTransactionId(readText(*entry, "transaction_id"));
    transaction->setOfferId(readText(*entry, "offer_id"));
    transaction->setOfferName(readText(*entry, "offer_name"));
    // Only the converted text goes into the model; the service's own form of the timestamp is not
    // kept.
    transaction->setTimestamp(Utility::dateStringFromString(readText(*entry, "timestamp")));
    transaction->setCurrencyAdjustment(readText(*entry, "currency_adjustment"));
    transaction->setIsNotified(readFlag(*entry, "notification"));
    transaction->setClickId(readText(*entry, "click_id"));
    transaction->setHours(clampToInt32(readInteger(*entry, "hours")));
    transaction->setDesc(readText(*entry, "description"));
    list.push_back(std::move(transaction));
  }
  return list;
}

// This only adds a log line. Both history requests still call their success callback afterwards,
// so a 204 reaches the caller as a success and not as a failure.
void logIfNoContent(long status) {
  if (status == kHTTPNoContent) kit::log("No transactions in history");
}

}  // namespace

// Posts the ticket as JSON and hands back the "ticket_id" of the reply. The id stays raw JSON, so
// the caller must be ready for any JSON type, and for null when the reply has no id to take.
void TavrinRestAPI::createSupportTicket(const std::string& name, const std::string& emailId,
                                        const std::optional<std::string>& message,
                                        const std::optional<std::string>& offerName,
                                        const std::optional<std::string>& completedAt,
                                        const std::optional<std::string>& offerId, const std::string& clickID,
                                        std::function<void(nlohmann::json ticketId)> callback, Failure failure) {
  // All three ids of the address come from this one copy, not from separate reads.
  const Identity id = snapshot();
  nlohmann::json body = {
      {"name", name},
      {"email", emailId},
      {"subject", "missingcredits"},
      {"click_id", clickID},
      // The service refuses an empty message.
      {"message", message && !message->empty() ? *message : std::string("''")},
  };
  // An absent optional leaves its key out of the body altogether, while a present but empty string
  // is still sent as "". Only the message gets a substitute text.
  if (offerName) body["offer_name"] = *offerName;
  if (completedAt) body["completed_at"] = *completedAt;
  if (offerId) body["offer_id"] = *offerId;

  auto request = client::ServiceRequest::POST(kTicketsTemplate, BASE_URL(), {id.pubId, id.adwallId, id.subId1});
  request.body(std::move(body));
  // The failure callback is copied, not moved, because it is needed twice: for a delivered reply
  // with the wrong status and for the handler's own failure path.
  request.send(client::ReplyHandler<nlohmann::json>{
      .build =
          [](client::Reply& reply) { return takeValue(reply.json(), "ticket_id").value_or(nlohmann::json()); },
      .deliver =
          [callback = std::move(callback), failure](long status, nlohmann::json&& ticketId) {
            // Only 201 counts as a created ticket. A 200 goes to failure even if its body carried
            // a ticket id.
            if (status == kHTTPCreated) {
              if (callback) callback(std::move(ticketId));
            } else if (failure) {
              failure();
            }
          },
      .failure = failure,
  });
}

// Whatever status reaches the deliver step, the list goes to the callback; the status decides only
// the log line. Callers see failure only when the handler itself reports one.
void TavrinRestAPI::fetchHistory(std::function<void(TransactionList)> callback, Failure failure,
                                 bool forNotifications, bool includeIncompleteOffers) {
  const Identity id = snapshot();
  // Without either flag the query is empty, and the address still ends in "?".
  const bool anyFlag = forNotifications || includeIncompleteOffers;
  // anyFlag has to cover every optional query added below. A new flag left out of it would, when
  // set alone, start from an address that already ends in "?".
  auto request = client::ServiceRequest::GET(anyFlag ? std::string(kTransactionsTemplate)
                                                     : std::string(kTransactionsTemplate) + "?",
                                             BASE_URL(), {id.pubId, id.adwallId, id.subId1});
  // A flag that is off is left out, not sent as "0".
  if (forNotifications) request.query("notification", "1");
  if (includeIncompleteOffers) request.query("include_incomplete_offers", "1");
  request.logGet();
  request.send(client::ReplyHandler<TransactionList>{
      .build = [](const client::Reply& reply) { return readTransactions(reply.json()); },
      .deliver =
          [callback = std::move(callback)](long status, TransactionList&& list) {
            logIfNoContent(status);
            if (callback) callback(std::move(list));
          },
      .failure = std::move(failure),
  });
}

// The ids come from the caller and not from snapshot(), so this can ask for a user other than the
// current one. The "?" that fetchHistory adds to a bare address is not added here.
void TavrinRestAPI::fetchRawHistoryForPubId(const std::optional<std::string>& pubId,
                                            const std::optional<std::string>& adWallId,
                                            const std::optional<std::string>& subId1,
                                            std::function<void(std::optional<nlohmann::json>)> success,
                                            Failure failure) {
  auto request = client::ServiceRequest::GET(kTransactionsTemplate, BASE_URL(), {pubId, adWallId, subId1});
  request.logGet();
  request.send(client::ReplyHandler<client::RawList>{
      .build = [](client::Reply& reply) { return client::RawList::read(reply.json(), "transactions"); },
      .deliver =
          [success = std::move(success)](long status, client::RawList&& raw) {
            logIfNoContent(status);
            // The list stays optional, so the caller can tell an absent list from an empty one.
            if (success) success(std::move(raw.list));
          },
      .failure = std::move(failure),
  });
}

}  // namespace tavrin
