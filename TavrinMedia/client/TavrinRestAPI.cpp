/*
 * Holds the shared client's settings, connection queue, query text, User-Agent and identity,
 * together with the transfers for addresses that the service hands out. Each transfer first checks
 * its address through bareRequest(); an unusable one fails later on the main queue, and the others
 * go out through client::send(). Builders then run on the connection queue before the status is
 * judged, and the deliver step picks the callback from the status. The identity fields share one
 * mutex, the User-Agent parts have their own, and the Unity flag is an atomic outside both.
 */
#include "TavrinMedia/client/TavrinRestAPI.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URL.h"
#include "kit/system/Device.h"
#include "kit/ui/Image.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/common/JSONReader.h"

namespace tavrin {

// A host without a scheme, as it fills the first slot of an address template; publishersPage()
// below gives a full address instead.
std::string BASE_URL() { return kit::settings::get("TAVRIN_SERVICE_HOST", "api.tavrinmedia.com"); }

double requestDeadlineSeconds() {
  const std::string text = kit::settings::get("TAVRIN_REQUEST_DEADLINE_SECONDS", "");
  if (text.empty()) return kDefaultRequestDeadlineSeconds;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "45" gives 45, while "45s" stops at the "s" and "abc" reads
  // nothing, so both fall back to the default. strtod also accepts "inf" and "nan", which
  // isfinite() turns away, and zero or a negative number would leave no time for a reply.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value <= 0) {
    kit::log("TAVRIN_REQUEST_DEADLINE_SECONDS \"" + text + "\" is no positive number; using 120");
    return kDefaultRequestDeadlineSeconds;
  }
  return value;
}

std::string videoHost() { return kit::settings::get("TAVRIN_VIDEO_HOST", "video.tavrinmedia.com"); }

std::string publishersPage() {
  return kit::settings::get("TAVRIN_PUBLISHERS_PAGE", "https://api.tavrinmedia.com/publishers");
}

TavrinRestAPI::TavrinRestAPI() = default;

TavrinRestAPI& TavrinRestAPI::sharedInstance() {
  // A local static, so the client is constructed on the first call, and once even if several
  // threads make that call together.
  static kit::NoDestructor<TavrinRestAPI> instance;
  return *instance;
}

kit::OperationQueue& TavrinRestAPI::connectionQueue() {
  // The queue is created on first use. A thread that arrives during the creation waits here, so
  // every caller gets a queue whose operation count is already set.
  std::call_once(queueOnce_, [this] {
    connectionQueue_ = std::make_unique<kit::OperationQueue>("TavrinRestAPI.connection");
    connectionQueue_->setMaxConcurrentOperationCount(-1);
  });
  return *connectionQueue_;
}

// --- query building ---------------------------------------------------------

std::string TavrinRestAPI::urlString(const std::string& address) { return address; }

std::string TavrinRestAPI::urlString(const std::string& address, const std::optional<QueryItems>& params) {
  // Absent parameters leave the address as it is, whereas an empty list still adds the "?".
  return params ? urlString(address, *params) : address;
}

// Joins the pairs in list order, so "x" with ("a", "1") and ("b", "2") gives "x?a=1&b=2". Nothing
// is encoded here, so callers pass text that is ready to send, and an address that has no query
// yet.
std::string TavrinRestAPI::urlString(const std::string& address, const QueryItems& params) {
  std::string result = address + "?";
  bool first = true;
  for (const auto& [key, value] : params) {
    if (!first) result += "&";
    result += key;
    result += "=";
    result += value;
    first = false;
  }
  return result;
}

std::string TavrinRestAPI::urlString(const std::string& address, const nlohmann::json& params) {
  // Anything but an object has no keys to send, so the address comes back without a query.
  if (!params.is_object()) return address;
  QueryItems items;
  // nlohmann::json keeps object keys sorted, so the pairs follow key order and not the order of
  // insertion. In the JSON text of a list or object, invalid UTF-8 is replaced, since dump() would
  // otherwise throw.
  for (auto it = params.cbegin(); it != params.cend(); ++it) {
    std::optional<std::string> text = textForm(it.value());
    // Lists and objects have no text form of their own; write their JSON.
    items.emplace_back(it.key(), text ? *text
                                      : it.value().dump(-1, ' ', false,
                                                        nlohmann::json::error_handler_t::replace));
  }
  return urlString(address, items);
}

// --- User-Agent ---------------------------------------------------------------

std::string TavrinRestAPI::customUserAgent() {
  std::string appName, deviceModel;
  {
    // Both parts are kept after the first lookup, and one that is still unset is looked up again
    // next time. They are copied out so that the text is built and logged without holding the
    // lock.
    std::lock_guard lock(userAgentMutex_);
    if (!appName_) appName_ = kit::Bundle::mainBundle().name();
    if (!deviceModel_) deviceModel_ = kit::Device::current().model();
    appName = appName_.value_or("");
    deviceModel = deviceModel_.value_or("");
  }
  // The Unity flag is read on each call, so a change shows in the next request. An app "Shop" on
  // model "M1" gives "Shop Tavrin-SDK (iOS/M1)".
  const char* form = isUnity() ? " Tavrin-SDK (iOS-UNITY/" : " Tavrin-SDK (iOS/";
  std::string text = appName + form + deviceModel + ")";
  kit::log("User-Agent " + text);
  return text;
}

// --- bare transfers -------------------------------------------------------------

namespace {

// The request for an address the service handed out, or none when the text
// is no usable address. A call to the service (JSON) has the service's
// deadline; an image has none.
std::optional<kit::URLRequest> bareRequest(const std::optional<std::string>& url, const char* method,
                                           bool serviceCall) {
  // Parsing serves only as a check; the request carries the text exactly as it was received.
  if (!url || !kit::URL::parse(*url)) return std::nullopt;
  kit::URLRequest request;
  request.url = *url;
  request.method = method;
  if (serviceCall) {
    request.setValue("application/json", "Content-Type");
    request.deadlineSeconds = requestDeadlineSeconds();
  }
  return request;
}

bool isOkOrCreated(long status) { return status == kHTTPOk || status == kHTTPCreated; }

}  // namespace

void TavrinRestAPI::downloadImage(const std::optional<std::string>& url,
                                  std::function<void(std::shared_ptr<kit::Image>)> callback,
                                  Failure failure) {
  auto request = bareRequest(url, "GET", false);
  // Even here the caller hears back from a main-queue task, not from inside its own call.
  if (!request) return client::failLater(std::move(failure));
  using Model = std::shared_ptr<kit::Image>;
  // `failure` is copied into both places, not moved: initializers run in order, so a move into the
  // deliver lambda would leave the later .failure empty. Only one of the two runs. A null image
  // from the builder is still a built value, so another status reaches deliver and fails there.
  // With 200, the callback runs without a check for a null image.
  client::send(std::move(*request),
               client::ReplyHandler<Model>{
                   .build = [](const client::Reply& reply) -> Model {
                     if (reply.status() != kHTTPOk) return nullptr;
                     return kit::Image::imageWithData(reply.body());
                   },
                   .deliver =
                       [callback = std::move(callback), failure](long status, Model&& image) {
                         if (status == kHTTPOk) {
                           if (callback) callback(std::move(image));
                         } else if (failure) {
                           failure();
                         }
                       },
                   .failure = failure,
               });
}

void TavrinRestAPI::makePOST(const std::optional<std::string>& url, Callback callback, Failure failure) {
  auto request = bareRequest(url, "POST", true);
  if (!request) return client::failLater(std::move(failure));
  // Sends no body. Without a builder the handler makes a default NoValue, which is what lets a
  // received reply reach deliver, where 200 or 201 means success.
  client::send(std::move(*request),
               client::ReplyHandler<client::NoValue>{
                   .build = {},
                   .deliver =
                       [callback = std::move(callback), failure](long status, client::NoValue&&) {
                         if (isOkOrCreated(status)) {
                           if (callback) callback();
                         } else if (failure) {
                           failure();
                         }
                       },
                   .failure = failure,
               });
}

void TavrinRestAPI::makeGET(const std::optional<std::string>& url, std::function<void(std::string)> callback,
                            Failure failure) {
  auto request = bareRequest(url, "GET", true);
  if (!request) return client::failLater(std::move(failure));
  using Model = std::optional<std::string>;
  client::send(std::move(*request),
               client::ReplyHandler<Model>{
                   .build = [](const client::Reply& reply) -> Model {
                     // Runs for every received status, so an error page is read here too; the
                     // status counts only in deliver.
                     const nlohmann::json& json = reply.json();
                     const nlohmann::json* value = objectOrNilForKey(json, "postback_url");
                     if (!value || !value->is_string()) return std::nullopt;
                     return value->get<std::string>();
                   },
                   .deliver =
                       [callback = std::move(callback), failure](long status, Model&& postback) {
                         // Success needs 200 or 201 and a non-empty "postback_url" text. A 200
                         // without one fails, and so does a 404 that has one. The Model is itself
                         // an optional, so a missing text still arrives here as a built value.
                         if (isOkOrCreated(status) && postback && !postback->empty()) {
                           if (callback) callback(std::move(*postback));
                         } else if (failure) {
                           failure();
                         }
                       },
                   .failure = failure,
               });
}

void TavrinRestAPI::doMockAPICall(long delaySeconds, bool isSuccess, unsigned long failureType,
                                  Callback callback, Failure failure1, Failure failure2) {
  // Sends nothing: one of the callbacks runs on the main run loop after the delay. A negative
  // delay counts as zero, and a failureType other than 1 selects failure2.
  const auto delay = std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0);
  kit::RunLoop::main().postAfter(
      delay, [isSuccess, failureType, callback = std::move(callback), failure1 = std::move(failure1),
              failure2 = std::move(failure2)] {
        const Callback& chosen = isSuccess ? callback : failureType == 1 ? failure1 : failure2;
        if (chosen) chosen();
      });
}

// --- identity -------------------------------------------------------------------

TavrinRestAPI::Identity TavrinRestAPI::snapshot() const {
  // One lock covers the whole copy, so the fields belong to the same moment. Separate getter calls
  // could straddle a setter on another thread and mix old ids with new ones. The Unity flag lives
  // outside the lock and is filled in afterwards.
  std::lock_guard lock(identityMutex_);
  Identity copy = identity_;
  copy.isUnity = isUnity_.load();
  return copy;
}

template <class T>
T TavrinRestAPI::read(T Identity::*field) const {
  // Returns a copy made under the lock, so the caller holds nothing that a later setter could
  // change.
  std::lock_guard lock(identityMutex_);
  return identity_.*field;
}

template <class T>
void TavrinRestAPI::write(T Identity::*field, T value) {
  std::lock_guard lock(identityMutex_);
  identity_.*field = std::move(value);
}

// Defines a getter and setter pair for one identity field. The getter's name doubles as the name
// of the Identity member, so the two must match: pubId with setPubId reads and writes
// Identity::pubId. A new field needs the member, the declarations and a line below.
#define TAVRIN_IDENTITY_ACCESSORS(Type, getter, setter)                           \
  Type TavrinRestAPI::getter() const { return read(&Identity::getter); }         \
  void TavrinRestAPI::setter(Type value) { write(&Identity::getter, std::move(value)); }

TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, pubId, setPubId)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, adwallId, setAdwallId)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, subId1, setSubId1)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, profileId, setProfileId)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, productId, setProductId)
TAVRIN_IDENTITY_ACCESSORS(std::optional<long>, prodChannel, setProdChannel)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, gender, setGender)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, ageRange, setAgeRange)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, subId2, setSubId2)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, subId3, setSubId3)
TAVRIN_IDENTITY_ACCESSORS(std::optional<std::string>, subId4, setSubId4)

#undef TAVRIN_IDENTITY_ACCESSORS

bool TavrinRestAPI::isUnity() const { return isUnity_.load(); }

// Takes effect with the next customUserAgent() or snapshot(); requests already built keep their
// text.
void TavrinRestAPI::setIsUnity(bool value) { isUnity_.store(value); }

}  // namespace tavrin
