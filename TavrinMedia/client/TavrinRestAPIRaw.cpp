// The raw offers request of the raw-data interface: one page of offers for
// explicit ids, handed on as the service sent it.
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "TavrinMedia/client/RawList.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/ServiceRequest.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace tavrin {

void TavrinRestAPI::fetchRawOffersForPubId(const std::optional<std::string>& pubId,
                                           const std::optional<std::string>& adWallId,
                                           const std::optional<std::string>& subId1, unsigned long offset,
                                           std::function<void(std::optional<nlohmann::json>, bool)> success,
                                           std::function<void(std::string)> failure) {
  auto request = client::ServiceRequest::GET("https://%@/adwall/api/publisher/%@/profile/%@/offers.json",
                                             BASE_URL(), {pubId, adWallId});
  // Without a sub id 1 the key still goes out, empty, as the wall's request does.
  request.query("subid1", subId1.value_or(""))
      .query("limit", "30")
      .query("sort_order", "desc")
      .query("offset", std::to_string(offset))
      .advertisingQuery();
  request.logGet();
  request.send(client::ReplyHandler<client::RawList>{
      .build = [](client::Reply& reply) { return client::RawList::read(reply.json(), "offers"); },
      .deliver =
          [success = std::move(success)](long status, client::RawList&& raw) {
            // A missing or empty list ends the paging whatever the status, so
            // a host paging on an error page does not ask for it again and again.
            const bool morePages = status != kHTTPNoContent && raw.list && !raw.list->empty();
            if (success) success(std::move(raw.list), morePages);
          },
      .failure =
          [failure = std::move(failure)] {
            if (failure) failure("Error in getting offers");
          },
  });
}

}  // namespace tavrin
