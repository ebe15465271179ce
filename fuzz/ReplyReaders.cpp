// Every request of the client fed a reply body without a network: the first
// byte picks the request, the second the status, the rest is the body. Each
// request must end in exactly one of its callbacks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/ReplyHandler.h"
#include "TavrinMedia/client/TavrinRestAPI.h"

namespace {

using tavrin::TavrinRestAPI;

// Points at a string local to the running input. The send override dereferences it, so a request
// has to be sent while it is set.
const std::string* currentBody = nullptr;
long currentStatus = 200;

void setUp() {
  kit::RunLoop::main().bindToCurrentThread();
  auto& api = TavrinRestAPI::sharedInstance();
  api.setPubId("1001");
  api.setAdwallId("2002");
  api.setSubId1("user");
  api.setProfileId("3003");
  api.setProductId("1");
  // Stands in for sending: it calls the completion before it returns, with the status and body
  // that the current input chose.
  tavrin::client::sendOverrideForFuzzing() = [](const kit::URLRequest& request,
                                                kit::URLLoader::Completion completion) {
    kit::URLResult result;
    result.response = kit::URLResponse{.statusCode = currentStatus, .url = request.url, .headers = {}};
    result.body = *currentBody;
    completion(std::move(result));  // the reader runs here, the callback on the main queue
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initializer runs the setup on the first input only; later inputs share the same API
  // instance and its ids.
  static bool ready = (setUp(), true);
  (void)ready;
  // Two bytes are needed for the choices; exactly two give an empty body.
  if (size < 2) return 0;
  static constexpr long kStatuses[] = {200, 201, 204, 400, 404, 409, 500, 302};
  // Kinds 0 to 13 have their own case and 14 takes the default; a first byte of 29 gives 14.
  const unsigned kind = data[0] % 15;
  currentStatus = kStatuses[data[1] % (sizeof kStatuses / sizeof kStatuses[0])];
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  currentBody = &body;

  int calls = 0;
  // Success, failure and other outcomes all count the same, since the check is on how many
  // callbacks run, not which. The counter is captured by reference, so callbacks have to run
  // before this function returns.
  auto once = [&calls] { ++calls; };
  auto& api = TavrinRestAPI::sharedInstance();
  const std::string url = "https://cdn.example/x";
  switch (kind) {
    case 0:
      // The status byte also supplies this flag: 9 picks index 1, status 201, and sets the flag.
      api.fetchOffers(0, std::nullopt, std::nullopt, data[1] & 1,
                      [&](TavrinRestAPI::OfferList, bool, unsigned long, nlohmann::json) { once(); }, once);
      break;
    case 1:
      api.fetchProfile([&](auto) { once(); }, once);
      break;
    case 2:
      api.fetchCategories([&](auto) { once(); }, once);
      break;
    case 3:
      api.createSupportTicket("name", "a@b.example", std::string("message"), std::string("offer"),
                              std::string("2021-01-01"), std::string("7"), "click", [&](nlohmann::json) { once(); },
                              once);
      break;
    case 4:
      api.fetchHistory([&](auto) { once(); }, once, data[1] & 1, data[1] & 2);
      break;
    case 5:
      api.fetchRawHistoryForPubId(std::string("1"), std::string("2"), std::string("3"), [&](auto) { once(); }, once);
      break;
    case 6:
      api.getSurveys([&](auto) { once(); }, once, once);
      break;
    case 7:
      api.getRawSurveysForPubId(std::string("1"), std::string("2"), std::string("3"), std::string("4"),
                                [&](auto) { once(); }, once, once);
      break;
    case 8:
      api.createUserProfile(nlohmann::json{{"email", "a@b.example"}}, once, once, once, once);
      break;
    case 9:
      api.resendVerificationEmail(once, once);
      break;
    case 10:
      api.fetchVideoData([&](auto) { once(); }, once);
      break;
    case 11:
      api.fetchRawOffersForPubId(std::string("1"), std::string("2"), std::string("3"), 0,
                                 [&](auto, bool) { once(); }, [&](std::string) { once(); });
      break;
    case 12:
      api.makeGET(url, [&](std::string) { once(); }, once);
      break;
    case 13:
      api.makePOST(url, once, once);
      break;
    default:
      api.downloadImage(url, [&](auto) { once(); }, once);
      break;
  }
  // Callbacks arrive through the main run loop, so it is turned until the first one has run; the
  // bound of 1000 turns keeps a lost callback from hanging the run.
  for (int turn = 0; turn < 1000 && calls == 0; ++turn) kit::RunLoop::main().runOnce();
  kit::RunLoop::main().runOnce();  // a second callback would run now
  // The body is destroyed on return, so the pointer is cleared first.
  currentBody = nullptr;
  if (calls != 1) std::abort();  // every request ends in exactly one callback
  return 0;
}
