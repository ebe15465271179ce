/*
 * Collects the parts of a service request and turns them into an address and a kit::URLRequest
 * only when asked. The factories and the chained setters just store values; address() fills the
 * template and appends the query. logGet() and urlRequest() both go through it, so the logged and
 * the sent address agree as long as nothing is changed in between. Because encoding happens this
 * late, unescaped() also affects ids and pairs that were added before it.
 */
#include "TavrinMedia/client/ServiceRequest.h"

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/URL.h"
#include "kit/system/AdvertisingIdentifier.h"

namespace tavrin::client {

std::string deviceValue() { return kit::AdvertisingIdentifier::shared().uuidString(); }

std::string trackingValue() {
  return kit::AdvertisingIdentifier::shared().isAdvertisingTrackingEnabled() ? "1" : "0";
}

ServiceRequest::ServiceRequest(std::string method, std::string addressTemplate, std::string host, Ids ids)
    : method_(std::move(method)),
      template_(std::move(addressTemplate)),
      host_(std::move(host)),
      ids_(std::move(ids)) {}

ServiceRequest ServiceRequest::GET(std::string addressTemplate, std::string host, Ids ids) {
  return ServiceRequest("GET", std::move(addressTemplate), std::move(host), std::move(ids));
}

ServiceRequest ServiceRequest::POST(std::string addressTemplate, std::string host, Ids ids) {
  return ServiceRequest("POST", std::move(addressTemplate), std::move(host), std::move(ids));
}

ServiceRequest& ServiceRequest::query(const std::string& key, const std::string& value) {
  if (!query_) query_.emplace();
  query_->emplace_back(key, value);
  return *this;
}

ServiceRequest& ServiceRequest::queryIfSet(const std::string& key, const std::optional<std::string>& value) {
  if (value) query(key, *value);
  return *this;
}

ServiceRequest& ServiceRequest::advertisingQuery() {
  query("device", deviceValue());
  return query("limit_tracking", trackingValue());
}

ServiceRequest& ServiceRequest::body(nlohmann::json body) {
  body_ = std::move(body);
  return *this;
}

ServiceRequest& ServiceRequest::unescaped() {
  escaped_ = false;
  return *this;
}

// Walks the template once, replacing slots as it goes. Inserted text is not scanned again, so an
// id that itself holds "%@" takes no slot. For "%@/a/%@/b/%@" with host "h:8080" and ids {"x/y",
// none} the result is "h:8080/a/x%2Fy/b/".
std::string ServiceRequest::address() const {
  auto encode = [this](const std::string& text) {
    return escaped_ ? kit::percentEncodeComponent(text) : text;
  };
  std::string filled;
  filled.reserve(template_.size() + host_.size() + 64);
  size_t slot = 0;
  for (size_t i = 0; i < template_.size(); ++i) {
    if (template_[i] == '%' && i + 1 < template_.size() && template_[i + 1] == '@') {
      if (slot == 0) {
        filled += host_;
      } else if (slot - 1 < ids_.size() && ids_[slot - 1]) {
        // Slot 0 was the host, so slot n takes ids_[n - 1]. A slot beyond the end of the list adds
        // nothing, like an absent id.
        filled += encode(*ids_[slot - 1]);
      }
      ++slot;
      ++i;
    } else {
      filled += template_[i];
    }
  }
  if (!query_) return filled;
  QueryItems pairs;
  pairs.reserve(query_->size());
  // Encoded before joining, because urlString() writes its pairs as given: a bare "&" in a value
  // would start a new pair.
  for (const auto& [key, value] : *query_) pairs.emplace_back(encode(key), encode(value));
  return TavrinRestAPI::urlString(filled, pairs);
}

void ServiceRequest::logGet() const { kit::log("GET REQUEST: " + address()); }

kit::URLRequest ServiceRequest::urlRequest(const std::string& userAgent) const {
  kit::URLRequest request;
  request.url = address();
  request.method = method_;
  request.deadlineSeconds = requestDeadlineSeconds();
  request.setValue(userAgent, "User-Agent");
  if (method_ == "POST") {
    request.addValue("application/json", "Content-Type");
    // A body set on a GET is ignored.
    if (body_) request.body = kit::jsonPretty(*body_);
  }
  return request;
}

}  // namespace tavrin::client
