#pragma once
// Internal: how every request of the client reads its reply and calls back.
//
// A handler has three parts:
//   build    runs on the connection queue when a reply was received, before
//            the status is looked at; it turns the reply into the request's
//            model values (reading the JSON through common/JSONReader.h),
//            moving out whatever it hands on whole rather than copying it;
//   deliver  runs on the main queue with the status and the built values and
//            calls exactly one of the caller's callbacks;
//   failure  runs on the main queue instead when no reply was received (no
//            response, or a transport error).
// All three are moved into the main-queue task, so whatever they hold (a
// waiting screen) is released on the main thread, after the one callback.
//
//   client::send(std::move(request), client::ReplyHandler<std::vector<Item>>{
//       .build = [](const client::Reply& reply) { return readItems(reply.json()); },
//       .deliver = [callback](long status, std::vector<Item>&& items) { callback(std::move(items)); },
//       .failure = std::move(failure)});
//
// Threading: send() may be called from any thread; it returns at once.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RequestProbe.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace tavrin::client {

// A received reply, as the builder sees it on the connection queue.
class Reply {
 public:
  Reply(long status, const std::string& body) : status_(status), body_(body) {}
  long status() const { return status_; }
  const std::string& body() const { return body_; }
  // The body read as JSON, once, on first use; a discarded value (neither
  // object nor list nor anything else readable) when the body is not JSON or
  // is nested deeper than kit::kMaxJsonDepth. A builder may move parts out of
  // the document it hands on whole.
  const nlohmann::json& json() const { return document(); }
  nlohmann::json& json() { return document(); }

 private:
  nlohmann::json& document() const {
    if (!json_) {
      kit::JsonError error;
      if (auto parsed = kit::jsonParse(body_, &error)) {
        json_ = std::move(*parsed);
      } else {
        // Read as unreadable, as malformed JSON is, but said: it is an attack
        // or a fault of the service, not a reply that happens to be empty.
        if (error.kind == kit::JsonError::Kind::TooDeep) kit::log("Reply refused: " + error.message);
        json_ = nlohmann::json(nlohmann::json::value_t::discarded);
      }
    }
    return *json_;
  }

  long status_;
  const std::string& body_;
  mutable std::optional<nlohmann::json> json_;
};

// For requests whose callbacks take no values built from the body.
struct NoValue {};

template <class Model>
struct ReplyHandler {
  std::function<Model(Reply&)> build;                  // none: a default Model
  std::function<void(long status, Model&& model)> deliver;
  std::function<void()> failure;
};

// Posts `failure` to the main queue: for a request that cannot be sent.
inline void failLater(std::function<void()> failure) {
  kit::mainQueue().post([failure = std::move(failure)] {
    if (failure) failure();
  });
}

// The completion to hand to kit::URLLoader: reads, builds, then posts.
template <class Model>
kit::URLLoader::Completion completion(ReplyHandler<Model> handler) {
  // Shared so that a copy of the completion cannot run the handler twice.
  auto pending = std::make_shared<std::optional<ReplyHandler<Model>>>(std::move(handler));
  return [pending](kit::URLResult result) {
    if (!*pending) return;
    auto task = std::make_shared<std::pair<ReplyHandler<Model>, std::optional<Model>>>(
        std::move(**pending), std::nullopt);
    pending->reset();
    long status = 0;
    // Lives until the task is posted: freeing a parsed page costs about as
    // much as reading the models out of it, and the caller need not wait for it.
    std::optional<Reply> reply;
    if (result.received()) {
      status = result.response->statusCode;
      reply.emplace(status, result.body);
      try {
        if (task->first.build) {
          task->second = task->first.build(*reply);
        } else if constexpr (std::is_default_constructible_v<Model>) {
          task->second = Model{};
        }
      } catch (const std::exception&) {
        // A builder must not throw; if one does, the caller still hears once.
        task->second.reset();
      }
    }
    kit::probe::mark(kit::probe::Stage::ReplyRead);
    kit::mainQueue().post([task = std::move(task), status]() {
      kit::probe::mark(kit::probe::Stage::Delivered);
      auto& [h, model] = *task;
      if (model) {
        if (h.deliver) h.deliver(status, std::move(*model));
      } else if (h.failure) {
        h.failure();
      }
      // Release the callbacks here, on the main thread, not when the last
      // copy of this task happens to go away.
      h = ReplyHandler<Model>{};
      model.reset();
    });
  };
}

// For the fuzz targets only: while set, every request is handed here with its
// completion instead of going out, so that replies can be fed to the readers
// without a network. Set before the first request; never in the framework.
using SendOverride = std::function<void(const kit::URLRequest&, kit::URLLoader::Completion)>;
inline SendOverride& sendOverrideForFuzzing() {
  static SendOverride override;
  return override;
}

// Sends `request`; `done` runs on the client's connection queue.
inline void sendOnConnectionQueue(kit::URLRequest request, kit::URLLoader::Completion done) {
  if (const auto& override = sendOverrideForFuzzing()) return override(request, std::move(done));
  kit::URLLoader::shared().send(std::move(request), TavrinRestAPI::sharedInstance().connectionQueue(),
                                std::move(done));
}

// Sends `request` on the client's connection queue.
template <class Model>
void send(kit::URLRequest request, ReplyHandler<Model> handler) {
  sendOnConnectionQueue(std::move(request), completion(std::move(handler)));
}

}  // namespace tavrin::client
