#pragma once
// Internal: the building and sending of a request to the web service. Every
// request of the client is one of these.
//
// The address is a template with "%@" slots. The first slot takes the host
// as given (a setting, possibly with a port); every later slot takes one id,
// percent-encoded on its own, so that an id holding "/", "?", "&", "#" or
// ".." can neither change the path nor add a query pair; an absent id is "".
// Each query key and value is percent-encoded on its own too, and the pairs
// are joined in the order they were added. The fixed text of the template
// stays as written.
//
//   const auto id = snapshot();
//   auto request = client::ServiceRequest::GET(
//       "https://%@/adwall/api/publisher/%@/profile/%@/offers.json", BASE_URL(),
//       {id.pubId, id.adwallId});
//   request.query("limit", "30").queryIfSet("gender", id.gender).advertisingQuery();
//   request.logGet();
//   request.send(client::ReplyHandler<Offers>{.build = ..., .deliver = ..., .failure = ...});
//
// A GET carries only "User-Agent"; a POST adds "Content-Type:
// application/json" and, when given, the pretty-printed JSON body. The
// User-Agent is built anew by send(). Every one has the service's overall
// deadline (requestDeadlineSeconds()).
//
// Threading: a value type, built and sent on the caller's thread; the reply
// is read on the connection queue and delivered on the main queue
// (ReplyHandler.h).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace tavrin::client {

// The advertising identifier as text (query key "device"), read afresh.
std::string deviceValue();
// "1" while the user allows advertising tracking, "0" while it is limited
// (query key "limit_tracking"), read afresh.
std::string trackingValue();

class ServiceRequest {
 public:
  using Ids = std::vector<std::optional<std::string>>;

  static ServiceRequest GET(std::string addressTemplate, std::string host, Ids ids = {});
  static ServiceRequest POST(std::string addressTemplate, std::string host, Ids ids = {});

  // Adds one query pair; the first call starts the query.
  ServiceRequest& query(const std::string& key, const std::string& value);
  // Adds the pair only when the value is set (an empty text is sent as empty).
  ServiceRequest& queryIfSet(const std::string& key, const std::optional<std::string>& value);
  // "device" and "limit_tracking", as the offers and campaign requests send them.
  ServiceRequest& advertisingQuery();
  // The JSON body of a POST.
  ServiceRequest& body(nlohmann::json body);
  // Uses ids, keys and values exactly as given (the categories address).
  ServiceRequest& unescaped();

  const std::string& method() const { return method_; }
  // The address as it is sent.
  std::string address() const;
  // Logs "GET REQUEST: <address as sent>".
  void logGet() const;
  kit::URLRequest urlRequest(const std::string& userAgent) const;

  // Sends on the client's connection queue with a fresh User-Agent.
  template <class Model>
  void send(ReplyHandler<Model> handler) const {
    client::send(urlRequest(TavrinRestAPI::sharedInstance().customUserAgent()), std::move(handler));
  }

 private:
  ServiceRequest(std::string method, std::string addressTemplate, std::string host, Ids ids);

  std::string method_;
  std::string template_;
  std::string host_;
  Ids ids_;
  std::optional<QueryItems> query_;
  std::optional<nlohmann::json> body_;
  bool escaped_ = true;
};

}  // namespace tavrin::client
