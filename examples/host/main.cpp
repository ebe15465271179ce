// tavrin-host: the sample host app. It starts the stand-in web service in
// this process (unless told to use one that runs elsewhere), routes the
// service's real host names to it, and walks through the demo steps, printing
// what a user of the host app would see.
//
//   tavrin-host                                   # embedded stand-in service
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

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URLLoader.h"
#include "service/StandInService.h"

namespace {

using Routes = std::vector<std::pair<std::string, std::string>>;
using namespace std::chrono_literals;

constexpr auto kStepDeadline = 30s;

struct Options {
  std::optional<std::string> serviceRoutes;  // "host:port=address:port,..."
  bool help = false;
};

void printUsage(std::ostream& out) {
  out << "usage: tavrin-host [--service-routes host:port=address:port,...]\n"
         "  Without routes (or TAVRIN_SERVICE_ROUTES) the stand-in service runs in this process.\n";
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  if (const char* env = std::getenv("TAVRIN_SERVICE_ROUTES"); env != nullptr && *env != '\0') {
    options.serviceRoutes = env;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const std::string flag = "--service-routes";
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == flag && i + 1 < argc) {
      options.serviceRoutes = argv[++i];
    } else if (arg.starts_with(flag + "=")) {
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
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    if (!entry.empty()) {
      size_t eq = entry.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size()) return std::nullopt;
      std::string from = entry.substr(0, eq);
      std::string to = entry.substr(eq + 1);
      if (from.find(':') == std::string::npos || to.find(':') == std::string::npos) return std::nullopt;
      routes.emplace_back(std::move(from), std::move(to));
    }
    start = end + 1;
  }
  if (routes.empty()) return std::nullopt;
  return routes;
}

// The web service the demo talks to: the embedded stand-in, or one that runs
// elsewhere and is reached through the given routes.
class ServiceConnection {
 public:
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
        embedded_.reset();
        return false;
      }
      routes = embedded_->routes();
      std::cout << "Service: embedded stand-in, HTTPS on 127.0.0.1:" << embedded_->httpsPort()
                << ", HTTP on 127.0.0.1:" << embedded_->httpPort() << "\n";
    }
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

  void close() {
    if (embedded_) {
      embedded_->stop();
      embedded_.reset();
      std::cout << "Service: stopped\n";
    }
  }

 private:
  std::unique_ptr<tavrin::service::StandInService> embedded_;
};

// Sends one request and pumps the main run loop until its reply arrives on
// the main queue or the deadline passes.
std::optional<kit::URLResult> fetch(kit::URLRequest request) {
  auto result = std::make_shared<std::optional<kit::URLResult>>();
  kit::URLLoader::shared().send(std::move(request), kit::mainQueue(),
                                [result](kit::URLResult reply) { *result = std::move(reply); });
  bool done = kit::RunLoop::main().runUntil([&] { return result->has_value(); }, kStepDeadline);
  if (!done) return std::nullopt;
  return std::move(*result);
}

// --- demo steps ---------------------------------------------------------------
// Each step prints what it did and returns whether it succeeded.

bool showCategories() {
  kit::URLRequest request;
  request.url = "https://api.tavrinmedia.com/adwall/categories.json?visibility=1";
  std::cout << "\nCategories\n  " << request.method << " " << request.url << "\n";
  auto reply = fetch(request);
  if (!reply) {
    std::cout << "  no reply within " << kStepDeadline.count() << " s\n";
    return false;
  }
  if (!reply->received()) {
    std::cout << "  failed: " << (reply->error ? reply->error->message : std::string("no response")) << "\n";
    return false;
  }
  std::cout << "  status " << reply->response->statusCode << ", " << reply->body.size() << " bytes\n";
  nlohmann::json body = nlohmann::json::parse(reply->body, nullptr, false);
  if (reply->response->statusCode != 200 || !body.is_array()) {
    std::cout << "  the reply holds no list of categories\n";
    return false;
  }
  const nlohmann::json& list = body;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    auto name = entry.find("name");
    auto id = entry.find("id");
    std::cout << "  - " << (name != entry.end() && name->is_string() ? name->get<std::string>() : "?");
    if (id != entry.end() && (id->is_number() || id->is_string())) {
      std::cout << " (id " << (id->is_string() ? id->get<std::string>() : id->dump()) << ")";
    }
    std::cout << "\n";
  }
  return true;
}

int runDemo() {
  const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
      {"categories", showCategories},
  };
  for (const auto& [name, step] : steps) {
    if (!step()) {
      std::cerr << "tavrin-host: step '" << name << "' failed\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
  int status = runDemo();
  service.close();
  std::cout << (status == 0 ? "\nDone.\n" : "\nFailed.\n");
  return status;
}
