// tavrin-host: the sample host app. It starts the stand-in web service in
// this process (unless told to use one that runs elsewhere), routes the
// service's real host names to it, and walks through the demo steps, printing
// what a user of the host app would see.
//
//   tavrin-host                                   # embedded stand-in service
//   tavrin-host --raw                             # only the raw-data interface
//   tavrin-host --service-routes api.tavrinmedia.com:443=127.0.0.1:8443,...
//   TAVRIN_SERVICE_ROUTES=... tavrin-host
//
// Everything here runs on the main thread; replies arrive on the main queue
// while the main run loop is pumped.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "examples/host/MarketResearchDemo.h"
#include "examples/host/ScreensDemo.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/URLLoader.h"
#include "TavrinMedia/client/TavrinMediaWrapper.h"
#include "TavrinMedia/client/TavrinRestAPI.h"
#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "service/StandInService.h"

namespace {

using Routes = std::vector<std::pair<std::string, std::string>>;
using namespace std::chrono_literals;

// The limit for one wait; a step that makes several requests can take longer in total.
constexpr auto kStepDeadline = 30s;

struct Options {
  // None means the embedded service; any value, even an empty one, means an external one.
  std::optional<std::string> serviceRoutes;  // "host:port=address:port,..."
  bool rawOnly = false;
  bool help = false;
};

void printUsage(std::ostream& out) {
  out << "usage: tavrin-host [--raw] [--service-routes host:port=address:port,...]\n"
         "  --raw: only the raw-data interface (offers, surveys, history as dictionaries).\n"
         "  Without routes (or TAVRIN_SERVICE_ROUTES) the stand-in service runs in this process.\n";
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  // The environment is read first so that the command line can override it. A variable that is set
  // but empty counts as not set.
  if (const char* env = std::getenv("TAVRIN_SERVICE_ROUTES"); env != nullptr && *env != '\0') {
    options.serviceRoutes = env;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const std::string flag = "--service-routes";
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--raw") {
      options.rawOnly = true;
    } else if (arg == flag && i + 1 < argc) {
      options.serviceRoutes = argv[++i];
    } else if (arg.starts_with(flag + "=")) {
      // "--service-routes=" with nothing behind it gives an empty value, which parseRoutes later
      // turns down, so it doesn't fall back to the embedded service.
      options.serviceRoutes = arg.substr(flag.size() + 1);
    } else {
      std::cerr << "tavrin-host: unknown argument '" << arg << "'\n";
      return std::nullopt;
    }
  }
  return options;
}

// "a:1=b:2,c:3=d:4" → {{"a:1","b:2"},{"c:3","d:4"}}; none when an entry is malformed.
std::optional<Routes> parseRoutes(const std::string& text) {
  Routes routes;
  size_t start = 0;
  // The start may equal the length once, after a trailing comma. "a:1=b:2," has 8 characters: the
  // first entry ends at 7, the next start is 8 and yields an empty entry, and 9 ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    // Empty entries are skipped, so doubled or trailing commas do no harm.
    if (!entry.empty()) {
      size_t eq = entry.find('=');
      // Both sides of the first equals sign must hold something: "=b:2" and "a:1=" are refused,
      // and one bad entry refuses the whole text.
      if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size()) return std::nullopt;
      std::string from = entry.substr(0, eq);
      std::string to = entry.substr(eq + 1);
      // Only the presence of a colon is checked on each side, not whether a valid port follows it.
      if (from.find(':') == std::string::npos || to.find(':') == std::string::npos) return std::nullopt;
      routes.emplace_back(std::move(from), std::move(to));
    }
    start = end + 1;
  }
  // A text of nothing but commas names no route and is refused like a malformed one.
  if (routes.empty()) return std::nullopt;
  return routes;
}

// The web service the demo talks to: the embedded stand-in, or one that runs
// elsewhere and is reached through the given routes.
class ServiceConnection {
 public:
  // Call this before any step. It settles where requests go and which certificates are accepted,
  // both of which live in kit-wide settings rather than in this object. On false, no embedded
  // service is left running.
  bool open(const Options& options) {
    Routes routes;
    if (options.serviceRoutes) {
      auto parsed = parseRoutes(*options.serviceRoutes);
      if (!parsed) {
        std::cerr << "tavrin-host: unusable service routes '" << *options.serviceRoutes << "'\n";
        return false;
      }
      routes = std::move(*parsed);
      std::cout << "Service: external\n";
    } else {
      try {
        embedded_ = std::make_unique<tavrin::service::StandInService>();
        embedded_->start();
      } catch (const std::exception& e) {
        std::cerr << "tavrin-host: the stand-in service did not start: " << e.what() << "\n";
        // Dropping the object keeps the rule that embedded_ is set only for a running service;
        // close() and requestLines() rely on it.
        embedded_.reset();
        return false;
      }
      // The routes and ports are read after start(), from the running service.
      routes = embedded_->routes();
      std::cout << "Service: embedded stand-in, HTTPS on 127.0.0.1:" << embedded_->httpsPort()
                << ", HTTP on 127.0.0.1:" << embedded_->httpPort() << "\n";
    }
    // Clearing first means that exactly the routes printed below are in force.
    kit::URLLoader::clearRoutes();
    for (const auto& [from, to] : routes) {
      kit::URLLoader::addRoute(from, to);
      std::cout << "  route " << from << " -> " << to << "\n";
    }
    // The stand-in's certificates come from its own authority; an external
    // service may have been given another one in KIT_CA_FILE already.
    if (embedded_ || !kit::settings::find("KIT_CA_FILE")) {
      kit::settings::set("KIT_CA_FILE", tavrin::service::StandInService::caFile());
    }
    std::cout << "  trusting " << kit::settings::get("KIT_CA_FILE", "") << "\n";
    return true;
  }

  // What the embedded stand-in received, as "METHOD path?query" lines.
  std::vector<std::string> requestLines() const {
    // Each call builds a fresh list of everything received so far, so callers can remember a
    // length and look only at what follows it. With an external service the list is empty.
    std::vector<std::string> lines;
    if (!embedded_) return lines;
    for (const auto& request : embedded_->requests())
      lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query) +
                      (request.body.empty() ? "" : "\n    body: " + request.body));
    return lines;
  }

  void close() {
    // Without an embedded service this does nothing, so a second call is harmless.
    if (embedded_) {
      embedded_->stop();
      embedded_.reset();
      std::cout << "Service: stopped\n";
    }
  }

 private:
  std::unique_ptr<tavrin::service::StandInService> embedded_;
};

// Waits on the main run loop until `done` holds or the deadline passes.
bool waitFor(const std::function<bool()>& done) {
  // Turning the loop is also what lets the replies arrive; the result is false if the deadline
  // passes first.
  return kit::RunLoop::main().runUntil(done, kStepDeadline);
}

std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// A field of a raw dictionary, shown as text.
std::string field(const nlohmann::json& object, const char* key) {
  // Anything but an object, a missing key and a null value all come out as an empty text, so the
  // callers needn't check the service's data first.
  if (!object.is_object()) return "";
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return "";
  // A string is taken as it is, since dump() would put it in quotes: "Play" prints as Play, and
  // the number 250 as 250.
  return found->is_string() ? found->get<std::string>() : found->dump();
}

// The host's identity for the demo: the stand-in answers any publisher.
constexpr const char* kPubId = "1001";
constexpr const char* kAdwallId = "2002";
constexpr const char* kSubId1 = "demo-user";

// --- demo steps ---------------------------------------------------------------
// Each step prints what the host app would show and returns whether it worked.

bool showProfile() {
  // The identity is stored in the shared client. showOffers and showCategories send their requests
  // without setting it, so this step has to run before them.
  auto& client = tavrin::TavrinRestAPI::sharedInstance();
  client.setPubId(kPubId);
  client.setAdwallId(kAdwallId);
  client.setSubId1(kSubId1);
  std::cout << "\nPublisher profile (publisher " << kPubId << ", ad wall " << kAdwallId << ")\n";
  // Two flags are needed: `done` ends the wait whichever way the request goes, and `ok` says which
  // way it was.
  bool done = false, ok = false;
  client.fetchProfile(
      [&](std::shared_ptr<tavrin::TNProfile> profile) {
        std::cout << "  header: Earn " << text(profile->currencyName()) << "\n"
                  << "  profile surveys: " << (profile->isProfileSurveys() ? "on" : "off") << "\n"
                  << "  colour customization: " << (profile->colorCustomization() ? "yes" : "no") << "\n";
        done = ok = true;
      },
      [&] {
        std::cout << "  the publisher details could not be fetched\n";
        done = true;
      });
  // The step works only if an answer came in time and it was the success callback that gave it.
  return waitFor([&] { return done; }) && ok;
}

bool showOffers() {
  std::cout << "\nOffer wall, first page\n";
  bool done = false, ok = false;
  // The first page is page 0; the two empty values leave the list unfiltered.
  tavrin::TavrinRestAPI::sharedInstance().fetchOffers(
      0, std::nullopt, std::nullopt, false,
      [&](tavrin::TavrinRestAPI::OfferList offers, bool morePages, unsigned long entries,
          nlohmann::json special) {
        for (const auto& offer : offers) {
          // The list mixes plain and video offers under one base type, so the cast is what tells a
          // video offer.
          const bool video = std::dynamic_pointer_cast<tavrin::TNRewardedVideoOffer>(offer) != nullptr;
          std::cout << "  " << tavrin::Utility::formatCredits(kit::text::doubleValue(text(offer->currencyCount())))
                    << "  " << text(offer->offerName()) << (video ? "  [video]" : "") << "\n";
        }
        // The number of offers built and the number of entries reported are printed side by side,
        // as they come separately and needn't be equal.
        std::cout << "  " << offers.size() << " offers of " << entries << " entries, "
                  << (morePages ? "more pages follow" : "last page") << "\n";
        // contains() is false for a JSON value that isn't an object, so a reply without the card
        // needs no check of its own.
        if (special.contains(tavrin::keySpecialOfferPresent)) {
          std::cout << "  survey-profile card: Earn +" << field(special, tavrin::keySpecialOfferCurrencyCount) << "\n";
        }
        done = ok = true;
      },
      [&] {
        std::cout << "  the offers could not be fetched\n";
        done = true;
      });
  return waitFor([&] { return done; }) && ok;
}

bool showCategories() {
  // The first two lines are printed by the demo itself; the ones below them come from the service.
  std::cout << "\nFilter categories\n  All Categories\n  Featured\n";
  bool done = false, ok = false;
  tavrin::TavrinRestAPI::sharedInstance().fetchCategories(
      [&](std::vector<std::shared_ptr<tavrin::TNCategory>> categories) {
        for (const auto& category : categories) {
          std::cout << "  " << text(category->categoryName()) << " (id " << text(category->categoryId()) << ")\n";
        }
        done = ok = true;
      },
      [&] {
        std::cout << "  the categories could not be fetched\n";
        done = true;
      });
  return waitFor([&] { return done; }) && ok;
}

// The raw-data interface, for hosts that draw their own screens.
bool showRawData() {
  std::cout << "\nRaw data: offers (TavrinMediaWrapper::getOfferList)\n";
  // Three requests are made one after the other, and whichever callback answers takes one off: 3,
  // 2, 1, 0. The waits between them keep each answer under its own heading.
  int pending = 3;
  bool ok = true;
  tavrin::TavrinMediaWrapper::getOfferList(
      kPubId, kAdwallId, kSubId1, 0,
      [&](std::optional<nlohmann::json> offers, bool morePages) {
        // A missing list and one that isn't an array both count as 0, which also keeps the loop
        // below from indexing into them.
        const size_t count = offers && offers->is_array() ? offers->size() : 0;
        // At most five entries are printed; the line after the loop still gives the full count.
        for (size_t i = 0; i < std::min<size_t>(count, 5); ++i) {
          std::cout << "  {offer_id: " << field((*offers)[i], "offer_id") << ", name: " << field((*offers)[i], "name")
                    << ", currency_count: " << field((*offers)[i], "currency_count") << "}\n";
        }
        std::cout << "  " << count << " dictionaries, " << (morePages ? "more pages follow" : "last page") << "\n";
        --pending;
      },
      [&](std::string message) {
        std::cout << "  " << message << "\n";
        ok = false;
        --pending;
      });
  waitFor([&] { return pending == 2; });

  std::cout << "\nRaw data: surveys (TavrinMediaWrapper::getSurveyListForPubId)\n";
  tavrin::TavrinMediaWrapper::getSurveyListForPubId(
      kPubId, kAdwallId, kSubId1, tavrin::kWallProductId,
      [&](std::optional<nlohmann::json> surveys) {
        if (surveys && surveys->is_array()) {
          for (const auto& survey : *surveys) {
            std::cout << "  {name: " << field(survey, "name") << ", minutes: " << field(survey, "minutes")
                      << ", currency_count: " << field(survey, "currency_count") << "}\n";
          }
        } else {
          std::cout << "  no surveys\n";
        }
        --pending;
      },
      [&] {
        // Having no survey profile is a normal answer for a user, so `ok` stays true here, unlike
        // in the error callback below.
        std::cout << "  the user has no survey profile\n";
        --pending;
      },
      [&] {
        std::cout << "  the surveys could not be fetched\n";
        ok = false;
        --pending;
      });
  waitFor([&] { return pending == 1; });

  std::cout << "\nRaw data: transaction history (TavrinMediaWrapper::getTransactionListForPubId)\n";
  tavrin::TavrinMediaWrapper::getTransactionListForPubId(
      kPubId, kAdwallId, kSubId1,
      [&](std::optional<nlohmann::json> transactions) {
        if (transactions && transactions->is_array()) {
          for (const auto& entry : *transactions) {
            std::cout << "  {offer_name: " << field(entry, "offer_name") << ", currency_adjustment: "
                      << field(entry, "currency_adjustment") << ", timestamp: " << field(entry, "timestamp") << "}\n";
          }
        } else {
          std::cout << "  no transactions\n";
        }
        --pending;
      },
      [&] {
        std::cout << "  the history could not be fetched\n";
        ok = false;
        --pending;
      });
  // The last wait needs all three answers, so a request that never answers fails the step, as does
  // any error noted in `ok`.
  return waitFor([&] { return pending == 0; }) && ok;
}

int runDemo(bool rawOnly, const ServiceConnection& service) {
  std::vector<std::pair<const char*, std::function<bool()>>> steps;
  if (!rawOnly) {
    // The order counts: the profile step stores the identity that the next two use. The two screen
    // parts get a function rather than a list, so that every look at the log sees the requests
    // received up to then.
    steps = {{"profile", showProfile},
             {"offers", showOffers},
             {"categories", showCategories},
             {"screens", [&service] { return host::runScreensDemo([&service] { return service.requestLines(); }); }},
             {"market research", [&service] { return host::runMarketResearchDemo([&service] { return service.requestLines(); }); }}};
  }
  // The raw-data step sets its own identity with every call, so it also works alone, as it does
  // with --raw.
  steps.emplace_back("raw data", showRawData);
  for (const auto& [name, step] : steps) {
    // The first failure ends the demo and the remaining steps are not run.
    if (!step()) {
      std::cerr << "tavrin-host: step '" << name << "' failed\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

// The exit status is 0 for success or help, 1 when the service can't be set up or a step fails,
// and 2 for arguments that can't be read. These are judged before help is, so --help next to an
// unknown argument still gives 2.
int main(int argc, char** argv) {
  // The framework's log lines go to stderr; keep them between whole lines.
  std::cout << std::unitbuf;
  auto options = parseOptions(argc, argv);
  if (!options) {
    printUsage(std::cerr);
    return 2;
  }
  if (options->help) {
    printUsage(std::cout);
    return 0;
  }
  ServiceConnection service;
  if (!service.open(*options)) return 1;
  int status = runDemo(options->rawOnly, service);
  // The service is stopped after a failed demo as well as after a good one, and the status is kept
  // until then.
  service.close();
  std::cout << (status == 0 ? "\nDone.\n" : "\nFailed.\n");
  return status;
}
