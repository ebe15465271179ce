// The market-research requests on the user-profile resource: the paid
// surveys (as models and as raw data), the creation of the survey profile
// and the verification e-mail.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/RawList.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/ServiceRequest.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/JSONReader.h"
#include "TavrinMedia/model/TNSurvey.h"

namespace tavrin {

namespace {

// The slots of all three addresses are filled in the same order: host, publisher id, product id,
// user id, subId1. userProfileIds and the id list in getRawSurveysForPubId must keep to that
// order.
constexpr const char* kSurveysTemplate = "https://%@/v1/publisher/%@/user-profile/%@/%@/%@/surveys.json";
constexpr const char* kProfileTemplate = "https://%@/v1/publisher/%@/user-profile/%@/%@/%@.json";
constexpr const char* kVerificationTemplate =
    "https://%@/v1/publisher/%@/user-profile/%@/%@/%@/email/verification.json";

// Market research keeps its users under the profile id, the offer wall
// under its ad wall id; the product id last written decides.
client::ServiceRequest::Ids userProfileIds(const TavrinRestAPI::Identity& id) {
  // The comparison is by text, because productId holds a std::string: "10" selects profileId,
  // while "4", any other text or an absent productId selects adwallId.
  const bool marketResearch = id.productId && *id.productId == kMrProductId;
  // The order is that of the path slots, not of Identity. All four are optional texts, so swapping
  // two of them would still compile and address another resource.
  return {id.pubId, id.productId, marketResearch ? id.profileId : id.adwallId, id.subId1};
}

// Runs on the connection queue.
TavrinRestAPI::SurveyList readSurveys(const nlohmann::json* list) {
  // `list` is null when the reply has no "surveys" list; the result is then empty. The texts are
  // copied into the models, so nothing returned points into the reply's JSON.
  TavrinRestAPI::SurveyList surveys;
  for (const nlohmann::json* entry : objectEntries(list)) {
    auto survey = std::make_shared<TNSurvey>();
    survey->setName(readText(*entry, "name"));
    survey->setMinutes(readText(*entry, "minutes"));
    survey->setCurrencyCount(readText(*entry, "currency_count"));
    survey->setClickURL(readText(*entry, "click_url"));
    surveys.push_back(std::move(survey));
  }
  return surveys;
}

// The POSTs log a missing reply on the connection queue, before the failure
// is handed to the main queue, as they log their statuses.
template <class Model>
void sendLoggingConnectionFailure(const client::ServiceRequest& request, client::ReplyHandler<Model> handler) {
  // The handler is first turned into one completion function, which the lambda wraps so that the
  // log line comes before any callback is queued. The request itself is built here, with the
  // User-Agent text.
  client::sendOnConnectionQueue(request.urlRequest(TavrinRestAPI::sharedInstance().customUserAgent()),
                                [complete = client::completion(std::move(handler))](kit::URLResult result) {
                                  // This test has to stay ahead of the next line, which moves the
                                  // result away.
                                  if (!result.received()) kit::log("Connection Failure");
                                  complete(std::move(result));
                                });
}

}  // namespace

// The reply is turned into models on the connection queue by `build`; `deliver` then picks the
// callback from the status on the main queue.
void TavrinRestAPI::getSurveys(std::function<void(std::optional<SurveyList>)> callback, Callback notfound,
                               Failure failure) {
  // Path ids and the subid values below come from this one snapshot, so a setter called meanwhile
  // cannot split the request between two users.
  const Identity id = snapshot();
  auto request = client::ServiceRequest::GET(kSurveysTemplate, BASE_URL(), userProfileIds(id));
  request.query("device", client::deviceValue())
      .queryIfSet("subid2", id.subId2)
      .queryIfSet("subid3", id.subId3)
      .queryIfSet("subid4", id.subId4);
  request.logGet();
  request.send(client::ReplyHandler<SurveyList>{
      .build =
          [](const client::Reply& reply) {
            // The pointer leads into the reply's JSON and is valid only while `build` runs. The
            // list is read whatever the status; `deliver` drops the models unless the status is
            // 200.
            const nlohmann::json* list = readList(reply.json(), "surveys");
            // The logged number is the raw size of the list, taken before objectEntries picks the
            // entries that become models. A missing list logs 0.
            if (reply.status() == kHTTPOk) {
              kit::log("surveys " + std::to_string(list ? list->size() : 0));
            }
            return readSurveys(list);
          },
      .deliver =
          [callback = std::move(callback), notfound = std::move(notfound), failure](long status,
                                                                                   SurveyList&& surveys) {
            // A 200 without a "surveys" list gives an empty list, whereas 204 gives std::nullopt,
            // so callers can tell the two apart. Only these exact codes count: a 201 ends in
            // `failure` just as a 500 does.
            if (status == kHTTPOk) {
              if (callback) callback(std::move(surveys));
            } else if (status == kHTTPNoContent) {
              if (callback) callback(std::nullopt);
            } else if (status == kHTTPNotFound) {
              if (notfound) notfound();
            } else if (failure) {
              // `failure` is captured by copy, not moved, because the handler's own `failure`
              // field needs it too, for a reply that never arrives.
              failure();
            }
          },
      .failure = failure,
  });
}

void TavrinRestAPI::getRawSurveysForPubId(const std::optional<std::string>& pubId,
                                          const std::optional<std::string>& profileId,
                                          const std::optional<std::string>& subId1,
                                          const std::optional<std::string>& productId,
                                          std::function<void(std::optional<nlohmann::json>)> success,
                                          Callback notFound, Failure failure) {
  // The parameters hide the accessors of the same names, so the stored identity plays no part
  // here. Their order in the signature differs from the slots: productId has to move ahead of
  // profileId.
  auto request = client::ServiceRequest::GET(kSurveysTemplate, BASE_URL(), {pubId, productId, profileId, subId1});
  request.query("device", client::deviceValue());
  request.logGet();
  request.send(client::ReplyHandler<client::RawList>{
      .build = [](client::Reply& reply) { return client::RawList::read(reply.json(), "surveys"); },
      .deliver =
          [success = std::move(success), notFound = std::move(notFound), failure](long status,
                                                                                 client::RawList&& raw) {
            if (status == kHTTPOk) {
              // `raw.list` is none when a 200 lacks the key, so here, unlike in getSurveys, that
              // case looks the same to the caller as a 204.
              if (success) success(std::move(raw.list));
            } else if (status == kHTTPNoContent) {
              if (success) success(std::nullopt);
            } else if (status == kHTTPNotFound) {
              if (notFound) notFound();
            } else if (failure) {
              failure();
            }
          },
      .failure = failure,
  });
}

void TavrinRestAPI::createUserProfile(const nlohmann::json& body, Callback callback, Callback conflict,
                                      Callback invalid, Failure failure) {
  // The new profile is addressed by the stored ids, so productId and the matching user id must be
  // set before this call; `body` does not influence the path.
  const Identity id = snapshot();
  auto request = client::ServiceRequest::POST(kProfileTemplate, BASE_URL(), userProfileIds(id));
  request.body(body);
  sendLoggingConnectionFailure(
      request,
      client::ReplyHandler<client::NoValue>{
          .build =
              [](const client::Reply& reply) {
                // Nothing is read from the body; `build` serves only to log the outcome on the
                // connection queue. The same statuses are told apart again in `deliver`, so a new
                // case belongs in both places.
                switch (reply.status()) {
                  case kHTTPCreated:
                    kit::log("Profile successfully created");
                    break;
                  case kHTTPConflict:
                    kit::log("Profile or email already exists");
                    break;
                  case kHTTPInvalid:
                    kit::log("Couldn't create profile. Invalid email.");
                    break;
                  default:
                    kit::log("Profile creation failed");
                }
                return client::NoValue{};
              },
          .deliver =
              [callback = std::move(callback), conflict = std::move(conflict), invalid = std::move(invalid),
               failure](long status, client::NoValue&&) {
                // Starting from `failure` makes it the outcome of every status not named below,
                // 200 included. A pointer to the captured function avoids copying it, and the
                // captures live as long as the lambda that is running.
                const Callback* chosen = &failure;
                if (status == kHTTPCreated) {
                  chosen = &callback;
                } else if (status == kHTTPConflict) {
                  chosen = &conflict;
                } else if (status == kHTTPInvalid) {
                  chosen = &invalid;
                }
                // An empty callback is skipped, not replaced by another: a 409 without `conflict`
                // calls nothing at all.
                if (*chosen) (*chosen)();
              },
          .failure = failure,
      });
}

// The POST carries no body; the ids in the path alone say whose e-mail is meant.
void TavrinRestAPI::resendVerificationEmail(Callback callback, Failure failure) {
  const Identity id = snapshot();
  auto request = client::ServiceRequest::POST(kVerificationTemplate, BASE_URL(), userProfileIds(id));
  sendLoggingConnectionFailure(
      request, client::ReplyHandler<client::NoValue>{
                   .build = nullptr,
                   .deliver =
                       [callback = std::move(callback), failure](long status, client::NoValue&&) {
                         // Success here is 200, not the 201 of createUserProfile; a 201 would end
                         // in `failure`.
                         if (status == kHTTPOk) {
                           if (callback) callback();
                         } else if (failure) {
                           failure();
                         }
                       },
                   .failure = failure,
               });
}

}  // namespace tavrin
