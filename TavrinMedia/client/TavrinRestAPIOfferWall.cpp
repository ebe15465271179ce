// The offer wall's requests: pages of offers, the publisher details and the
// offer categories.
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/Log.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/ServiceRequest.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/common/JSONReader.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"

namespace tavrin {

namespace {

// Kept as text because it goes straight into the query. It must agree with the page size promised
// for fetchOffers in the header.
constexpr const char* kOffersPageSize = "30";


// --- offers -----------------------------------------------------------------

struct OffersPage {
  // Only the offers to be listed, so this can be shorter than entryCount. Plain and rewarded-video
  // offers share the list.
  TavrinRestAPI::OfferList offers;
  // The size of the list as sent. The next offset has to advance by this number, not by
  // offers.size(), or entries already seen would be requested again.
  unsigned long entryCount = 0;
  // Starts as {} rather than null, and stays so when the page has no special offer, so a receiver
  // can look up the keys without a null check first.
  nlohmann::json specialOffer = nlohmann::json::object();
};

// Built straight from the page read for this reply: its texts are moved into
// the models, not copied.
void readOfferFields(nlohmann::json& entry, std::optional<std::string> offerId, TNOffer& offer) {
  // The id comes in as an argument because readOffersPage has already read it to recognise the
  // special offer. The takeText calls below use up the entry's texts, so a later read of the same
  // key must not rely on them.
  offer.setOfferId(std::move(offerId));
  offer.setOfferName(takeText(entry, "name"));
  offer.setOfferDescription(takeText(entry, "description"));
  // The service sends the image address without its scheme ("//host/…"); an
  // entry without one still gets an address, which names no image.
  std::string imageURL = "https:";
  if (auto address = takeText(entry, "image_url")) imageURL += *address;
  offer.setImageURL(std::move(imageURL));
  offer.setClickURL(takeText(entry, "click_url"));
  offer.setCurrencyCount(takeText(entry, "currency_count"));
}

// Fills the common fields from the entry and the rest from its nested "rewarded_video" object.
// `video` refers into `entry`, so that object must not be removed or replaced while this runs.
std::shared_ptr<TNRewardedVideoOffer> readVideoOffer(nlohmann::json& entry, std::optional<std::string> offerId,
                                                     nlohmann::json& video) {
  auto offer = std::make_shared<TNRewardedVideoOffer>();
  readOfferFields(entry, std::move(offerId), *offer);
  offer->setAppIconURL(takeText(video, "app_icon_url"));
  offer->setAppClickURL(takeText(video, "app_click_url"));
  offer->setVideoPostbackURL(takeText(video, "get_video_watch_postback_url"));
  // The rating is optional: without the object, count and stars keep the values a new model has.
  if (nlohmann::json* rating = readObject(video, "rating")) {
    offer->setRatingCount(takeText(*rating, "count"));
    offer->setRatingStars(takeText(*rating, "stars"));
  }
  offer->setVideoURL(takeText(video, "video_url"));
  offer->setVideoStreamingURL(takeText(video, "video_streaming_url"));
  offer->setVideoIosStreamingURL(takeText(video, "video_streaming_ios_url"));
  return offer;
}

// Turns one reply into the page that fetchOffers hands on. The JSON is taken apart on the way, so
// it is not fit for a second reading afterwards.
OffersPage readOffersPage(nlohmann::json& json) {
  OffersPage page;
  nlohmann::json* list = readList(json, "offers");
  // The untouched page has no offers, a count of 0 and {} as special offer, which fetchOffers
  // reports as the end of the paging.
  if (!list) return page;
  // Counted before the loop skips anything: of 30 entries with one special offer and two flagged
  // "videoAssociatedOffer", 27 are listed but 30 are counted.
  page.entryCount = static_cast<unsigned long>(list->size());
  page.offers.reserve(list->size());
  for (nlohmann::json* entry : objectEntries(*list)) {
    std::optional<std::string> offerId = readText(*entry, "offer_id");
    // An absent id never equals the constant, so an entry without "offer_id" goes on as an
    // ordinary offer.
    if (offerId == SpecialOfferId) {
      // Reported apart, not listed; a later special entry overwrites.
      page.specialOffer[keySpecialOfferPresent] = true;
      // Taken as a JSON value, not as text, so the count reaches the caller with the type the
      // service sent. When it is missing, no count is written for this entry.
      if (auto count = takeValue(*entry, "currency_count")) {
        page.specialOffer[keySpecialOfferCurrencyCount] = std::move(*count);
      }
      continue;
    }
    // Dropped from the list but still part of entryCount. The special offer is tested first, so
    // this flag has no effect on it.
    if (readFlag(*entry, "videoAssociatedOffer")) continue;
    // The nested object alone decides the kind of model; an entry without it becomes a plain
    // TNOffer.
    if (nlohmann::json* video = readObject(*entry, "rewarded_video")) {
      // The pointer converts to one to TNOffer, the base class, so a receiver has to look at the
      // object's type to find the video fields.
      page.offers.push_back(readVideoOffer(*entry, std::move(offerId), *video));
    } else {
      auto offer = std::make_shared<TNOffer>();
      readOfferFields(*entry, std::move(offerId), *offer);
      page.offers.push_back(std::move(offer));
    }
  }
  return page;
}

// --- publisher details --------------------------------------------------------

using ColorSetter = void (TNColorCustomization::*)(std::optional<kit::Color>);
using TextSetter = void (TNColorCustomization::*)(std::optional<std::string>);

// Ties one key of the reply to one setter. Exactly one of the two setters must be set:
// readCustomization calls `text` without a test whenever `color` is null.
struct CustomizationKey {
  const char* key;
  ColorSetter color;  // null for the two text fields
  TextSetter text;
};

// In the order they are read.
constexpr CustomizationKey kCustomizationKeys[] = {
    {"header_background_color", &TNColorCustomization::setHeaderBGColor, nullptr},
    {"header_text_color", &TNColorCustomization::setHeaderTextColor, nullptr},
    {"header_menu_icon_color_static", &TNColorCustomization::setHeadermenuIconColorStatic, nullptr},
    {"header_menu_icon_color_on_press", &TNColorCustomization::setHeadermenuIconColorOnPress, nullptr},
    {"support_tab_background_static", &TNColorCustomization::setSupportTabBGStatic, nullptr},
    {"support_tab_background_on_press", &TNColorCustomization::setSupportTabBGOnPress, nullptr},
    {"support_tab_text_or_border_color_static", &TNColorCustomization::setSupportTabTextOrBorderColorStatic,
     nullptr},
    {"offer_cards_credit_button_background_static", &TNColorCustomization::setOwCreditBtnBGStatic, nullptr},
    {"offer_cards_credit_button_background_hover", &TNColorCustomization::setOwCreditBtnBGOnPress, nullptr},
    {"offer_cards_credit_button_text_static", &TNColorCustomization::setOwCreditBtnTextStatic, nullptr},
    {"offer_cards_credit_button_text_hover", &TNColorCustomization::setOwCreditBtnTextOnPress, nullptr},
    {"offer_cards_special_offer_header_background", &TNColorCustomization::setOwSpecialOfferHeaderBG, nullptr},
    {"offer_cards_special_offer_header_text", &TNColorCustomization::setOwSpecialOfferHeaderText, nullptr},
    {"offer_cards_offer_name_text", &TNColorCustomization::setOwOfferNameText, nullptr},
    {"offerwall_background_color", &TNColorCustomization::setOwBGColor, nullptr},
    {"offerwall_background_position", nullptr, &TNColorCustomization::setOwBGPosition},
    {"offerwall_background_image", nullptr, &TNColorCustomization::setOwBgUrl},
    {"general_button_save_static", &TNColorCustomization::setGeneralSaveStatic, nullptr},
    {"general_button_save_on_press", &TNColorCustomization::setGeneralSaveOnPress, nullptr},
    {"general_button_support_email_send_static", &TNColorCustomization::setGeneralEmailSendStatic, nullptr},
    {"general_button_support_email_send_on_press", &TNColorCustomization::setGeneralEmailSendOnPress, nullptr},
};
// Stops the build when a row is added or lost without this number being changed as well.
static_assert(std::size(kCustomizationKeys) == 21);

// A colour is read from text only: a number or flag under a colour key is no colour.
std::optional<std::string> colorText(const nlohmann::json& dict, const char* key) {
  // The type is tested before get_ref, which throws when the value is not a string. The text is
  // returned as a copy and does not depend on the JSON.
  const nlohmann::json* value = objectOrNilForKey(dict, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get_ref<const std::string&>();
}

// Goes through the whole table whatever the object contains, so every setter is called once, also
// for keys the reply lacks.
std::shared_ptr<TNColorCustomization> readCustomization(const nlohmann::json& dict) {
  auto customization = std::make_shared<TNColorCustomization>();
  for (const CustomizationKey& entry : kCustomizationKeys) {
    // Colour rows pass through colorText and colorFromHex, and text rows are stored as read. The
    // extra parentheses are needed because a call binds tighter than the member-pointer operator.
    if (entry.color) {
      ((*customization).*entry.color)(colorFromHex(colorText(dict, entry.key)));
    } else {
      ((*customization).*entry.text)(readText(dict, entry.key));
    }
  }
  return customization;
}

// Works for any body: where "profile", "settings" or "currency" is missing, an empty object takes
// its place and the reads below find nothing. An error page therefore still yields a profile, just
// one without details.
std::shared_ptr<TNProfile> readProfile(const nlohmann::json& json) {
  auto profile = std::make_shared<TNProfile>();
  const nlohmann::json& settings = orEmpty(readObject(orEmpty(readObject(json, "profile")), "settings"));
  const nlohmann::json& currency = orEmpty(readObject(settings, "currency"));
  profile->setIsProfileSurveys(readFlag(settings, "profile_surveys"));
  profile->setShowCurrency(readFlag(currency, "visible"));
  profile->setCurrencyName(readText(currency, "name"));
  const nlohmann::json* customization = readObject(settings, "customization");
  // A missing or empty "customization" sets nothing on the profile. Otherwise a customization
  // object without a single colour from the service would be attached.
  if (customization && !customization->empty()) {
    profile->setColorCustomization(readCustomization(*customization));
  }
  return profile;
}

// --- categories -----------------------------------------------------------------

struct CategoryList {
  // Needed because `categories` is empty both for the valid reply [] and for an error object;
  // fetchCategories accepts the first and fails the second.
  bool isList = false;  // the body was a JSON list
  std::vector<std::shared_ptr<TNCategory>> categories;
};

CategoryList readCategories(const nlohmann::json& json) {
  CategoryList result;
  result.isList = json.is_array();
  // Entries that are not objects produce no category, and the others keep the reply's order.
  for (const nlohmann::json* entry : objectEntries(json)) {
    auto category = std::make_shared<TNCategory>();
    category->setCategoryId(readText(*entry, "id"));
    category->setCategoryName(readText(*entry, "name"));
    result.categories.push_back(std::move(category));
  }
  return result;
}

}  // namespace

// Asks for one page and keeps no paging state: the caller supplies each offset, adding the
// entryCount it was given to the offset it used before.
void TavrinRestAPI::fetchOffers(unsigned long offset, std::optional<std::string> sortby,
                                std::optional<std::string> category, bool featured, OffersCallback callback,
                                Failure failure) {
  // The path ids, the age range, the gender and all the subids are taken from this single read.
  const Identity id = snapshot();
  auto request = client::ServiceRequest::GET("https://%@/adwall/api/publisher/%@/profile/%@/offers.json",
                                             BASE_URL(), {id.pubId, id.adwallId});
  // Every factory sets subId1 before the wall asks for offers; should a host
  // get here without one, the key still goes out, empty, rather than the
  // request being dropped or sent without it.
  request.query("subid1", id.subId1.value_or(""))
      .query("limit", kOffersPageSize)
      .query("offset", std::to_string(offset))
      .query("sort_order", "desc")
      .advertisingQuery()
      .query("sort_by", sortby.value_or("popularity"))
      .queryIfSet("category_id", category);
  // When `featured` is false the key is left out altogether; it is not sent as "0".
  if (featured) request.query("featured_only", "1");
  request.queryIfSet("age_range_id", id.ageRange)
      .queryIfSet("gender", id.gender)
      .queryIfSet("subid2", id.subId2)
      .queryIfSet("subid3", id.subId3)
      .queryIfSet("subid4", id.subId4)
      .query("internal", "1");
  request.logGet();
  // `failure` is moved into the handler and no status leads to it, so an error reply such as a 500
  // reaches `callback`, normally with an empty page.
  request.send(client::ReplyHandler<OffersPage>{
      .build = [](client::Reply& reply) { return readOffersPage(reply.json()); },
      .deliver =
          [callback = std::move(callback)](long status, OffersPage&& page) {
            // An empty or missing list ends the paging whatever the status:
            // otherwise an error page would read as "more follow" and the
            // wall would ask for the same page again and again.
            const bool morePages = status != kHTTPNoContent && page.entryCount > 0;
            // A short page does not end the paging: 7 entries at offset 30 still report more
            // pages, and the request at offset 37, which brings an empty list, reports the end.
            if (callback) callback(std::move(page.offers), morePages, page.entryCount, std::move(page.specialOffer));
          },
      .failure = std::move(failure),
  });
}

void TavrinRestAPI::fetchProfile(std::function<void(std::shared_ptr<TNProfile>)> callback, Failure failure) {
  const Identity id = snapshot();
  // Plain HTTP, with the one query pair written into the address.
  auto request = client::ServiceRequest::GET(
      "http://%@/adwall/api/v1.1/publisher/%@/profile/%@/details.json?deviceType=2", BASE_URL(),
      {id.pubId, id.adwallId});
  using Model = std::shared_ptr<TNProfile>;
  // The profile is built for every reply, a 404 included, before `deliver` looks at the status and
  // decides whether to hand it over.
  request.send(client::ReplyHandler<Model>{
      .build = [](const client::Reply& reply) { return readProfile(reply.json()); },
      .deliver =
          [callback = std::move(callback), failure](long status, Model&& profile) {
            if (status == kHTTPNotFound) {
              kit::log("adwallId doesn't exist for the specified pubId");
              if (failure) failure();
            } else if (callback) {
              // Any other status ends up here, so a 500 gives the caller a profile too; its fields
              // are then whatever readProfile found in the body.
              callback(std::move(profile));
            }
          },
      .failure = failure,
  });
}

void TavrinRestAPI::fetchCategories(std::function<void(std::vector<std::shared_ptr<TNCategory>>)> callback,
                                    Failure failure) {
  // The address holds no ids, so the request does not depend on the identity and needs no
  // snapshot.
  auto request = client::ServiceRequest::GET("https://%@/adwall/categories.json", BASE_URL());
  request.query("visibility", "1").unescaped();
  request.logGet();
  request.send(client::ReplyHandler<CategoryList>{
      .build = [](const client::Reply& reply) { return readCategories(reply.json()); },
      .deliver =
          [callback = std::move(callback), failure](long status, CategoryList&& list) {
            // The filters screen keeps the first list it gets for the whole
            // process, so an error page must not pass for "no categories".
            const bool ok = status >= 200 && status < 300 && (list.isList || status == kHTTPNoContent);
            // A 200 with [] succeeds with no categories, and so does a 204 without a body. A 200
            // carrying a JSON object fails, as does a 404 even if its body is a list.
            if (!ok) {
              if (failure) failure();
            } else if (callback) {
              callback(std::move(list.categories));
            }
          },
      .failure = failure,
  });
}

}  // namespace tavrin
