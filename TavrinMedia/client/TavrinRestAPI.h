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

inline constexpr double TavrinMediaVersionNumber = 2.3;
inline constexpr const char* TavrinMediaVersionString =
    "@(#)PROGRAM:TavrinMedia  PROJECT:TavrinMedia-2.3.4\n";

// The service host without scheme (setting TAVRIN_SERVICE_HOST); the first
// slot of every service path but the campaign's.
std::string BASE_URL();
// The host of the rewarded-video campaign (setting TAVRIN_VIDEO_HOST).
std::string videoHost();
// The service's web page for publishers (setting TAVRIN_PUBLISHERS_PAGE).
std::string publishersPage();

// Query values in the order they are written.
using QueryItems = std::vector<std::pair<std::string, std::string>>;

class TavrinRestAPI {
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
