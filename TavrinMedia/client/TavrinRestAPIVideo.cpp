// The rewarded-video campaign, the one request to the video host.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/ServiceRequest.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/JSONReader.h"
#include "TavrinMedia/model/TNVideo.h"

namespace tavrin {

namespace {

// The second id is the profile id, not the wall id that the support requests put in their
// addresses.
constexpr const char* kCampaignTemplate = "https://%@/v1/publisher/%@/mobile-video/%@/offer.json";


// A negative count would wrap to a huge one that the card then tries to draw.
std::uint64_t count(const nlohmann::json& dict, const std::string& key) {
  const long long value = readInteger(dict, key);
  return value > 0 ? static_cast<std::uint64_t>(value) : 0;
}

// Runs on the connection queue, whatever the status.
std::shared_ptr<TNVideo> readCampaign(const nlohmann::json& json) {
  // The model is made whatever the JSON holds, so a callback after a 200 gets an object even if
  // its fields had nothing to read.
  auto video = std::make_shared<TNVideo>();
  video->setName(readText(json, "name"));
  const nlohmann::json& rating = orEmpty(readObject(json, "rating"));
  video->setRatings(count(rating, "stars"));
  video->setReviewCount(count(rating, "count"));
  video->setClickURL(readText(json, "click_url"));
  video->setPostbackURL(readText(json, "postback_url"));
  const nlohmann::json& creatives = orEmpty(readObject(json, "creative_urls"));
  video->setVideoURL(readText(creatives, "video"));
  video->setVideoStreamingURL(readText(creatives, "video_streaming_ios"));
  video->setBackgroundImg(readText(creatives, "background"));
  video->setStoreIcon(readText(creatives, "icon"));
  return video;
}

}  // namespace

// The reply is turned into a model before its status is judged; the deliver step then decides
// whether the caller sees it.
void TavrinRestAPI::fetchVideoData(std::function<void(std::shared_ptr<TNVideo>)> callback, Failure failure) {
  const Identity id = snapshot();
  auto request = client::ServiceRequest::GET(kCampaignTemplate, videoHost(), {id.pubId, id.profileId});
  request.queryIfSet("subid1", id.subId1);
  // The test is for presence, not value, so a channel of 0 is still sent.
  if (id.prodChannel) request.query("prod_channel", std::to_string(*id.prodChannel));
  request.query("device", client::deviceValue());
  request.logGet();
  request.send(client::ReplyHandler<std::shared_ptr<TNVideo>>{
      .build = [](const client::Reply& reply) { return readCampaign(reply.json()); },
      .deliver =
          [callback = std::move(callback), failure](long status, std::shared_ptr<TNVideo>&& video) {
            // Only a 200 passes the model on. For any other status it is dropped and failure is
            // called, so "no videos" reaches the caller as a failure and only the log tells it
            // apart.
            if (status == kHTTPOk) {
              if (callback) callback(std::move(video));
              return;
            }
            if (status == kHTTPNoContent) kit::log("No videos available");
            if (failure) failure();
          },
      .failure =
          [failure] {
            // The callback carries no reason, so to the caller this looks the same as a reply
            // without a video.
            kit::log("Failure in connecting to server");
            if (failure) failure();
          },
  });
}

}  // namespace tavrin
