#pragma once
// The one client of the web service, and the holder of the identity of
// publisher and user that every request reads when it is built.
//
//   auto& api = tavrin::TavrinRestAPI::sharedInstance();
//   api.setPubId("1234");
//   api.makePOST(clickURL, [] { /* credited */ }, [] { /* not */ });
//
// Threading: every member may be called from any thread. The identity is
// guarded by one lock; a request reads one consistent snapshot of it. Every
// request is sent on connectionQueue(), its reply is read there, and exactly
// one of its callbacks then runs on the main queue, whatever thread started
// it and whatever the reply was.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/OperationQueue.h"
#include "TavrinMedia/TavrinMediaExport.h"
#include "TavrinMedia/TavrinMediaVersion.h"

namespace kit {
class Image;
}

namespace tavrin {

// HTTP statuses the client tells apart.
inline constexpr long kHTTPOk = 200;
inline constexpr long kHTTPCreated = 201;
inline constexpr long kHTTPNoContent = 204;
inline constexpr long kHTTPInvalid = 400;
inline constexpr long kHTTPNotFound = 404;
inline constexpr long kHTTPConflict = 409;

// Product ids of the survey requests.
inline constexpr const char* kWallProductId = "4";
inline constexpr const char* kMrProductId = "10";

inline constexpr const char* SpecialOfferId = "115518";
inline constexpr const char* keySpecialOfferPresent = "isSpecialOfferPresent";
inline constexpr const char* keySpecialOfferCurrencyCount = "specialOfferCurrencyCount";

// The service host without scheme (setting TAVRIN_SERVICE_HOST); the first
// slot of every service path but the campaign's.
TAVRIN_EXPORT std::string BASE_URL();
// The overall deadline of a request to the service, from the setting
// TAVRIN_REQUEST_DEADLINE_SECONDS (default 120): a reply still incomplete
// then takes the request's failure callback. Images and media have none.
inline constexpr double kDefaultRequestDeadlineSeconds = 120;
TAVRIN_EXPORT double requestDeadlineSeconds();
// The host of the rewarded-video campaign (setting TAVRIN_VIDEO_HOST).
TAVRIN_EXPORT std::string videoHost();
// The service's web page for publishers (setting TAVRIN_PUBLISHERS_PAGE).
TAVRIN_EXPORT std::string publishersPage();

// Query values in the order they are written.
using QueryItems = std::vector<std::pair<std::string, std::string>>;

class TAVRIN_EXPORT TavrinRestAPI {
 public:
  using Callback = std::function<void()>;
  using Failure = std::function<void()>;

  // One consistent read of the whole identity.
  struct Identity {
    std::optional<std::string> pubId, adwallId, subId1, profileId, productId;
    std::optional<long> prodChannel;
    std::optional<std::string> gender, ageRange, subId2, subId3, subId4;
    bool isUnity = false;
  };

  // The client of the process, made on the first call (thread-safe) and never
  // destroyed, so replies in flight at exit still find their queue.
  static TavrinRestAPI& sharedInstance();

  TavrinRestAPI(const TavrinRestAPI&) = delete;
  TavrinRestAPI& operator=(const TavrinRestAPI&) = delete;

  // The queue on which every request is sent and every reply is read; made
  // once, with the platform's default width.
  kit::OperationQueue& connectionQueue();

  // The address with "?" and the pairs "k=v" joined by "&" added, in order;
  // nothing is escaped. Without a dictionary the address comes back unchanged;
  // an empty one adds "?" alone.
  static std::string urlString(const std::string& address);
  static std::string urlString(const std::string& address, const QueryItems& params);
  static std::string urlString(const std::string& address, const std::optional<QueryItems>& params);
  // A JSON object's entries in its own order: texts unchanged, true/false as
  // "1"/"0", numbers as their text; anything but an object counts as no dictionary.
  static std::string urlString(const std::string& address, const nlohmann::json& params);

  // "<app name> Tavrin-SDK (iOS/<model>)", or "(iOS-UNITY/<model>)" once the
  // client serves Unity; logs "User-Agent <text>".
  std::string customUserAgent();

  // Bare transfers of addresses the service handed out: sent as given, without
  // User-Agent. Each returns at once and ends in exactly one callback on the
  // main queue; an absent or unusable address ends in `failure`.
  //
  // GET without headers; 200 calls back with the image, or with none when the
  // body is not an image; anything else fails.
  void downloadImage(const std::optional<std::string>& url,
                     std::function<void(std::shared_ptr<kit::Image>)> callback, Failure failure);
  // POST with "Content-Type: application/json" and no body; 200 or 201 calls back.
  void makePOST(const std::optional<std::string>& url, Callback callback, Failure failure);
  // GET with "Content-Type: application/json"; 200 or 201 with a non-empty
  // "postback_url" text in a JSON object calls back with that text.
  void makeGET(const std::optional<std::string>& url, std::function<void(std::string)> callback,
               Failure failure);

  // After `delaySeconds` on the main queue: `callback` when `isSuccess`, else
  // `failure1` for failure type 1, else `failure2`.
  void doMockAPICall(long delaySeconds, bool isSuccess, unsigned long failureType, Callback callback,
                     Failure failure1, Failure failure2);

  // --- offer-wall requests (TavrinRestAPIOfferWall.cpp) ---
  // (`class TNOffer` and the like declare the model classes of namespace tavrin.)
  using OfferList = std::vector<std::shared_ptr<class TNOffer>>;
  // The offers in the reply's order; whether more pages follow; the number of
  // entries in the reply's list (the special offer and skipped ones included);
  // {keySpecialOfferPresent: true, keySpecialOfferCurrencyCount: as sent}, or {}.
  using OffersCallback = std::function<void(OfferList offers, bool morePages, unsigned long entryCount,
                                            nlohmann::json specialOffer)>;
  // One page of 30 after `offset` entries. Without `sortby` the service sorts
  // by "popularity"; a given `category` is sent even when empty. Fails only
  // when no reply arrives.
  void fetchOffers(unsigned long offset, std::optional<std::string> sortby, std::optional<std::string> category,
                   bool featured, OffersCallback callback, Failure failure);
  // The publisher details of pubId/adwallId; fails on 404 and when no reply
  // arrives, any other status calls back with what the body held.
  void fetchProfile(std::function<void(std::shared_ptr<class TNProfile>)> callback, Failure failure);
  // The offer categories in the reply's order. A 2xx JSON list (or a 204)
  // calls back; any other reply fails.
  void fetchCategories(std::function<void(std::vector<std::shared_ptr<class TNCategory>>)> callback,
                       Failure failure);

  // --- support requests (TavrinRestAPISupport.cpp) ---
  using TransactionList = std::vector<std::shared_ptr<class TNTransaction>>;
  // Files a missing-credits ticket for pubId/adwallId/subId1. Only 201 calls
  // back, with "ticket_id" as sent (a number or a text; null when missing);
  // every other status and a reply not received fail. An empty message goes
  // out as "''"; the three optional values are sent only when given.
  void createSupportTicket(const std::string& name, const std::string& emailId,
                           const std::optional<std::string>& message, const std::optional<std::string>& offerName,
                           const std::optional<std::string>& completedAt, const std::optional<std::string>& offerId,
                           const std::string& clickID, std::function<void(nlohmann::json ticketId)> callback,
                           Failure failure);
  // The current user's history, in the reply's order. Every received reply
  // calls back (a 204, 404 or 500 with an empty list unless its body holds
  // one); only a reply not received fails. The flags come after the callbacks.
  void fetchHistory(std::function<void(TransactionList)> callback, Failure failure, bool forNotifications,
                    bool includeIncompleteOffers);
  // The history of the given ids as the service sent it: the list under
  // "transactions", or none when the reply has no list. Any received reply
  // calls back; only a reply not received fails.
  void fetchRawHistoryForPubId(const std::optional<std::string>& pubId, const std::optional<std::string>& adWallId,
                               const std::optional<std::string>& subId1,
                               std::function<void(std::optional<nlohmann::json>)> success, Failure failure);

  // --- market-research requests (TavrinRestAPIMarketResearch.cpp) ---
  using SurveyList = std::vector<std::shared_ptr<class TNSurvey>>;
  // The current user's paid surveys, in the reply's order. 200 calls back with
  // the list (empty when the reply has none), 204 with none; 404 (no survey
  // profile for the user) calls `notfound`; anything else fails. The id slot
  // holds profileId while productId is kMrProductId, else adwallId.
  void getSurveys(std::function<void(std::optional<SurveyList>)> callback, Callback notfound, Failure failure);
  // The surveys of the given ids as the service sent them: the list under
  // "surveys", or none (200 without the key, 204). 404 calls `notFound`;
  // anything else fails. `profileId` fills the id slot whatever `productId`.
  void getRawSurveysForPubId(const std::optional<std::string>& pubId, const std::optional<std::string>& profileId,
                             const std::optional<std::string>& subId1, const std::optional<std::string>& productId,
                             std::function<void(std::optional<nlohmann::json>)> success, Callback notFound,
                             Failure failure);
  // POSTs `body` as pretty-printed JSON: 201 calls back, 409 (profile or
  // e-mail exists) `conflict`, 400 (invalid e-mail) `invalid`, anything else fails.
  void createUserProfile(const nlohmann::json& body, Callback callback, Callback conflict, Callback invalid,
                         Failure failure);
  // Asks the service to send the verification e-mail again; only 200 calls back.
  void resendVerificationEmail(Callback callback, Failure failure);

  // --- rewarded-video campaign request (TavrinRestAPIVideo.cpp) ---
  // The campaign of pubId/profileId on the video host. 200 calls back with
  // it; 204 (no video) and everything else fail.
  void fetchVideoData(std::function<void(std::shared_ptr<class TNVideo>)> callback, Failure failure);

  // --- raw offers (TavrinRestAPIRaw.cpp) ---
  // One page of 30 offers after `offset` entries, for the given ids, as the
  // service sent them: the list under "offers", or none when the reply has
  // no list. More pages follow unless the status is 204 or the list is
  // missing or empty. Only a reply not received fails, with
  // "Error in getting offers".
  void fetchRawOffersForPubId(const std::optional<std::string>& pubId, const std::optional<std::string>& adWallId,
                              const std::optional<std::string>& subId1, unsigned long offset,
                              std::function<void(std::optional<nlohmann::json> offers, bool morePages)> success,
                              std::function<void(std::string message)> failure);

  // The identity. Absent and empty texts stay apart.
  std::optional<std::string> pubId() const;
  void setPubId(std::optional<std::string> value);
  std::optional<std::string> adwallId() const;
  void setAdwallId(std::optional<std::string> value);
  std::optional<std::string> subId1() const;
  void setSubId1(std::optional<std::string> value);
  std::optional<std::string> profileId() const;
  void setProfileId(std::optional<std::string> value);
  std::optional<std::string> productId() const;
  void setProductId(std::optional<std::string> value);
  std::optional<long> prodChannel() const;
  void setProdChannel(std::optional<long> value);
  std::optional<std::string> gender() const;
  void setGender(std::optional<std::string> value);
  std::optional<std::string> ageRange() const;
  void setAgeRange(std::optional<std::string> value);
  std::optional<std::string> subId2() const;
  void setSubId2(std::optional<std::string> value);
  std::optional<std::string> subId3() const;
  void setSubId3(std::optional<std::string> value);
  std::optional<std::string> subId4() const;
  void setSubId4(std::optional<std::string> value);
  bool isUnity() const;
  void setIsUnity(bool value);

 private:
  friend class kit::NoDestructor<TavrinRestAPI>;
  TavrinRestAPI();

  // Read once per request build, so a request never mixes two writers' values.
  Identity snapshot() const;

  template <class T>
  T read(T Identity::*field) const;
  template <class T>
  void write(T Identity::*field, T value);

  mutable std::mutex identityMutex_;
  Identity identity_;
  std::atomic<bool> isUnity_{false};

  std::once_flag queueOnce_;
  std::unique_ptr<kit::OperationQueue> connectionQueue_;

  std::mutex userAgentMutex_;
  std::optional<std::string> appName_;
  std::optional<std::string> deviceModel_;
};

}  // namespace tavrin
