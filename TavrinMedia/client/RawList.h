#pragma once
// Internal: a list of the reply handed on as the service sent it, for the
// raw-data requests. Kept in a struct so that "no list" stays apart from
// "no reply" inside the reply handler.
//
// Threading: read on the connection queue, handed on on the main queue.
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "TavrinMedia/common/JSONReader.h"

namespace tavrin::client {

struct RawList {
  std::optional<nlohmann::json> list;  // none when the reply holds no list

  // The list under `key` of the reply's object, entries untouched, moved out
  // of the reply; none when the key is missing, null or not a list.
  static RawList read(nlohmann::json& reply, const std::string& key) {
    RawList raw;
    if (readList(reply, key)) raw.list = takeValue(reply, key);
    return raw;
  }
};

}  // namespace tavrin::client
