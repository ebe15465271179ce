#include "kit/foundation/URLLoader.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <time.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include "kit/foundation/Log.h"
#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/RequestProbe.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/URL.h"

namespace kit {
namespace {

// How long the network thread looks for a new transfer before it sleeps in
// its poll: bounded, so that an idle process uses no processor time.
constexpr std::chrono::microseconds kSpinBeforeSleep{500};

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

std::string lowerASCII(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<std::string> joinedValues(const HeaderList& headers, const std::string& field) {
  std::optional<std::string> joined;
  for (const auto& [name, value] : headers) {
    if (!equalsIgnoreCase(name, field)) continue;
    if (joined) {
      *joined += ", ";
      *joined += value;
    } else {
      joined = value;
    }
  }
  return joined;
}

// An HTTP token (method or field name): nothing that could split the request.
bool isToken(const std::string& text) {
  if (text.empty()) return false;
  static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kExtra.find(c) != std::string_view::npos;
  });
}

bool isSafeFieldValue(const std::string& text) {
  return text.find_first_of("\r\n", 0) == std::string::npos && text.find('\0') == std::string::npos;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return contents.str();
}

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using StringList = std::unique_ptr<curl_slist, ListCleanup>;

bool appendLine(StringList& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown == nullptr) return false;
  (void)list.release();  // `grown` is the same list, or the new head of an empty one
  list.reset(grown);
  return true;
}

// Routes added in code; they win over the ones in settings.
struct RouteTable {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> routes;
};

RouteTable& routeTable() {
  static RouteTable table;
  return table;
}

std::string routeKey(const std::string& hostPort) { return lowerASCII(trimBlanks(hostPort)); }

// "host:port=address:port,…" plus the routes added in code, as curl's
// "host:port:address:port" entries.
std::vector<std::string> currentRoutes() {
  std::vector<std::pair<std::string, std::string>> routes;
  {
    auto& table = routeTable();
    std::lock_guard lock(table.mutex);
    routes = table.routes;
  }
  std::stringstream setting(settings::get("KIT_NET_ROUTES", ""));
  std::string entry;
  while (std::getline(setting, entry, ',')) {
    const auto equals = entry.find('=');
    if (equals == std::string::npos) continue;
    routes.emplace_back(routeKey(entry.substr(0, equals)), trimBlanks(entry.substr(equals + 1)));
  }
  std::vector<std::string> lines;
  for (const auto& [from, to] : routes) {
    if (from.empty() || to.empty() || from.find(':') == std::string::npos) continue;
    lines.push_back(from + ":" + to);
  }
  return lines;
}

URLError::Code codeFor(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
      return URLError::Code::BadURL;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return URLError::Code::UnsupportedScheme;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return URLError::Code::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return URLError::Code::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return URLError::Code::SecureConnection;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return URLError::Code::NetworkLost;
    case CURLE_FILESIZE_EXCEEDED:
      return URLError::Code::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
      return URLError::Code::TooManyRedirects;
    case CURLE_ABORTED_BY_CALLBACK:
      return URLError::Code::Cancelled;
    default:
      return URLError::Code::Other;
  }
}

// Ends a trickle: fewer than `bytesPerSecond` moved (both ways, all hops),
// averaged over consecutive windows of `windowSeconds`. The first window
// opens when the transfer first runs, not while it waits for a connection.
class SpeedFloor {
 public:
  using Clock = std::chrono::steady_clock;

  SpeedFloor() = default;
  SpeedFloor(double bytesPerSecond, double windowSeconds)
      : bytesPerSecond_(bytesPerSecond), windowSeconds_(windowSeconds) {}

  // `counted`: libcurl's running count, which restarts on each redirect.
  bool breached(curl_off_t counted, Clock::time_point now) {
    moved_ += static_cast<double>(counted >= lastCounted_ ? counted - lastCounted_ : counted);
    lastCounted_ = counted;
    if (!opened_) {
      opened_ = true;
      windowStart_ = now;
      movedAtStart_ = moved_;
      return false;
    }
    const double elapsed = std::chrono::duration<double>(now - windowStart_).count();
    if (elapsed < windowSeconds_) return false;
    if (moved_ - movedAtStart_ < bytesPerSecond_ * elapsed) return true;
    windowStart_ = now;
    movedAtStart_ = moved_;
    return false;
  }

  std::string describe() const {
    std::ostringstream text;
    text << "slower than " << bytesPerSecond_ << " bytes a second over " << windowSeconds_ << " s";
    return text.str();
  }

 private:
  double bytesPerSecond_ = URLLoader::kMinBytesPerSecond;
  double windowSeconds_ = URLLoader::kMinSpeedSeconds;
  bool opened_ = false;
  Clock::time_point windowStart_;
  curl_off_t lastCounted_ = 0;
  double moved_ = 0;
  double movedAtStart_ = 0;
};

// One request on its way: owned by the network thread from the moment it is
// handed over until its result is delivered.
struct ExtraAuthorities;

struct Transfer {
  URLRequest request;
  TaskQueue* queue = nullptr;                           // asynchronous sends
  URLLoader::Completion completion;                     // asynchronous sends
  std::shared_ptr<std::promise<URLResult>> promise;     // synchronous sends

  // Network thread only. The lists must outlive the easy handle, which is
  // declared last so that it is cleaned up first.
  StringList headerLines;
  StringList connectTo;
  std::string body;
  HeaderList responseHeaders;
  size_t bodyCap = URLLoader::kMaxBodyBytes;
  std::shared_ptr<const ExtraAuthorities> extraAuthorities;  // alive while the handle may use it
  bool tooLarge = false;
  bool followsRedirects = false;  // a GET or HEAD
  bool startedSecure = false;     // began on HTTPS
  SpeedFloor speedFloor;
  bool tooSlow = false;
  bool askedAgain = false;  // once, after a reused connection died under it
  char errorText[CURL_ERROR_SIZE] = {};
  EasyHandle easy;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (length > transfer.bodyCap - transfer.body.size()) {
    transfer.tooLarge = true;
    return 0;  // a write error ends the transfer at once
  }
  transfer.body.append(data, length);
  return length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  std::string line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response (after a redirect or a 100 Continue): keep only the last.
    transfer.responseHeaders.clear();
  } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
    if (!transfer.responseHeaders.empty()) {
      transfer.responseHeaders.back().second += " " + trimBlanks(line);
    }
  } else if (const auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
    transfer.responseHeaders.emplace_back(line.substr(0, colon), trimBlanks(line.substr(colon + 1)));
  }
  return length;
}

int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (!transfer.speedFloor.breached(downloaded + uploaded, SpeedFloor::Clock::now())) return 0;
  transfer.tooSlow = true;
  return 1;  // ends the transfer at once
}

// A positive number of the setting, else the default; a value that is no
// positive number is said so and not used.
double positiveSetting(const char* name, double fallback) {
  const std::string text = settings::get(name, "");
  if (text.empty()) return fallback;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value <= 0) {
    std::ostringstream message;
    message << "kit: " << name << " \"" << text << "\" is no positive number; using " << fallback;
    log(message.str());
    return fallback;
  }
  return value;
}

bool isRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool startsWithIgnoringCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), std::string(prefix));
}

size_t bodyCapSetting() {
  // A smaller cap may be set for tests; never a larger one.
  const std::string text = settings::get("KIT_NET_MAX_BODY_BYTES", "");
  if (text.empty()) return URLLoader::kMaxBodyBytes;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (end == text.c_str() || value == 0) return URLLoader::kMaxBodyBytes;
  return static_cast<size_t>(std::min<unsigned long long>(value, URLLoader::kMaxBodyBytes));
}

}  // namespace

// --- URLRequest / URLResponse ----------------------------------------------

void URLRequest::setValue(const std::string& value, const std::string& field) {
  auto first = std::find_if(headers.begin(), headers.end(),
                            [&](const auto& header) { return equalsIgnoreCase(header.first, field); });
  if (first == headers.end()) {
    headers.emplace_back(field, value);
    return;
  }
  first->second = value;
  headers.erase(std::remove_if(std::next(first), headers.end(),
                               [&](const auto& header) { return equalsIgnoreCase(header.first, field); }),
                headers.end());
}

void URLRequest::addValue(const std::string& value, const std::string& field) {
  auto first = std::find_if(headers.begin(), headers.end(),
                            [&](const auto& header) { return equalsIgnoreCase(header.first, field); });
  if (first == headers.end()) {
    headers.emplace_back(field, value);
  } else {
    first->second += ", " + value;
  }
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(const std::string& field) const {
  return joinedValues(headers, field);
}

std::optional<std::string> URLResponse::header(const std::string& field) const {
  return joinedValues(headers, field);
}

// --- the network thread ----------------------------------------------------

struct URLLoader::Impl {
  struct MultiCleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
  };

  std::unique_ptr<CURLM, MultiCleanup> multi;
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
  bool stopping = false;                           // guarded by mutex
  std::thread thread;                              // started under mutex
  std::atomic<size_t> active{0};
  std::atomic<size_t> connectionsOpened{0};
  // Set (under mutex) when there is a transfer to take or a stop to obey,
  // so that the spinning network thread need not take the lock to look.
  std::atomic<bool> attention{false};
  // True while the network thread may be blocked in its poll: only then
  // must a new transfer wake it (a system call that costs the sender more
  // than all the rest of send()).
  std::atomic<bool> polling{false};

  // Network thread only.

  // Looks for a new transfer for up to kSpinBeforeSleep; true when one came.
  bool spinForWork() const;

  void enqueue(std::unique_ptr<Transfer> transfer);
  void run();
  std::optional<URLError> configure(Transfer& transfer);
  void applyTrust(Transfer& transfer);
  URLResult resultOf(Transfer& transfer, CURLcode code);
  void finish(std::unique_ptr<Transfer> transfer, URLResult result);
  static bool askAgainOnANewConnection(Transfer& transfer, CURLcode code);
  void shutdown();
};

void URLLoader::Impl::enqueue(std::unique_ptr<Transfer> transfer) {
  probe::mark(probe::Stage::Handed);
  {
    std::lock_guard lock(mutex);
    if (!stopping) {
      ++active;
      incoming.push_back(std::move(transfer));
      attention.store(true);
      if (!thread.joinable()) thread = std::thread([this] { run(); });
    }
  }
  if (!transfer) {
    // Handed over. The thread looks at `incoming` after it sets `polling`
    // and before it blocks, so when it is not polling it will see this one.
    if (polling.load()) curl_multi_wakeup(multi.get());
    return;
  }
  // The process is exiting: queues may be gone, so only a waiting caller hears of it.
  if (transfer->promise) {
    transfer->promise->set_value(URLResult{{}, {}, URLError{URLError::Code::Cancelled, "shutting down"}});
  }
}

void URLLoader::Impl::finish(std::unique_ptr<Transfer> transfer, URLResult result) {
  if (transfer->promise) {
    --active;
    transfer->promise->set_value(std::move(result));
    return;
  }
  transfer->queue->post([completion = std::move(transfer->completion), result = std::move(result)]() mutable {
    probe::mark(probe::Stage::CompletionStarted);
    completion(std::move(result));
  });
  // Only now: a caller that sees no transfer in flight finds the completion
  // on its queue already.
  --active;
}

namespace {

// The certificates of the extra authority file, parsed once per file
// content and added to each new TLS context on top of the system's store.
// Parsing a bundle on every transfer costs milliseconds, and a blob in
// place of the system's bundle would defeat curl's store cache.
struct ExtraAuthorities {
  std::string pem;
  std::vector<std::shared_ptr<X509>> certificates;
};

// Tells whether a file may have changed without reading it: a file written
// again, or another one moved to its path, has another stamp.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNanoseconds = 0;
  long long changedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

long long nanoseconds(const timespec& at) { return static_cast<long long>(at.tv_sec) * 1'000'000'000 + at.tv_nsec; }

std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

// File times move in ticks of a few milliseconds, so two writes of the same
// size close together may leave the same stamp: a stamp is trusted only once
// the file had been left alone for this long when it was read.
constexpr long long kStampSettledNanoseconds = 1'000'000'000;

std::shared_ptr<const ExtraAuthorities> extraAuthorities(const std::string& path) {
  static std::mutex mutex;
  static std::shared_ptr<const ExtraAuthorities> cached;
  static std::string cachedPath;
  static FileStamp cachedStamp;
  static bool stampSettled = false;
  // Looked at on every transfer, read only when it may have changed.
  const auto stamp = stampOf(path);
  if (!stamp) return nullptr;
  {
    std::lock_guard lock(mutex);
    if (cached && stampSettled && cachedPath == path && cachedStamp == *stamp) return cached;
  }
  timespec readAt{};
  clock_gettime(CLOCK_REALTIME, &readAt);
  const auto pem = readFile(path);
  if (!pem || pem->empty()) return nullptr;
  std::lock_guard lock(mutex);
  cachedPath = path;
  cachedStamp = *stamp;
  stampSettled = nanoseconds(readAt) - std::max(stamp->modifiedNanoseconds, stamp->changedNanoseconds) >
                 kStampSettledNanoseconds;
  if (cached && cached->pem == *pem) return cached;
  auto fresh = std::make_shared<ExtraAuthorities>();
  fresh->pem = *pem;
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())),
                                                &BIO_free);
  while (bio) {
    X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
    if (certificate == nullptr) break;
    fresh->certificates.emplace_back(certificate, &X509_free);
  }
  cached = std::move(fresh);
  return cached;
}

CURLcode addExtraAuthorities(CURL*, void* sslContext, void* data) {
  const auto* extra = static_cast<const ExtraAuthorities*>(data);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  for (const auto& certificate : extra->certificates) X509_STORE_add_cert(store, certificate.get());
  return CURLE_OK;
}

}  // namespace

void URLLoader::Impl::applyTrust(Transfer& transfer) {
  // Read on each transfer: the setting and the file may change while running.
  const std::string path = settings::get("KIT_CA_FILE", "");
  if (path.empty()) return;  // curl's own defaults: the system's authorities
  transfer.extraAuthorities = extraAuthorities(path);
  if (!transfer.extraAuthorities) return;
  curl_easy_setopt(transfer.easy.get(), CURLOPT_SSL_CTX_FUNCTION, &addExtraAuthorities);
  curl_easy_setopt(transfer.easy.get(), CURLOPT_SSL_CTX_DATA,
                   const_cast<ExtraAuthorities*>(transfer.extraAuthorities.get()));
}

std::optional<URLError> URLLoader::Impl::configure(Transfer& transfer) {
  const URLRequest& request = transfer.request;
  const auto url = URL::parse(request.url);
  if (!url) return URLError{URLError::Code::BadURL, "unusable address: " + request.url};
  if (!url->isHTTP()) return URLError{URLError::Code::UnsupportedScheme, "unsupported scheme: " + url->scheme()};
  if (!isToken(request.method)) return URLError{URLError::Code::Other, "bad method: " + request.method};

  transfer.easy.reset(curl_easy_init());
  CURL* easy = transfer.easy.get();
  if (easy == nullptr) return URLError{URLError::Code::Other, "no transfer handle"};

  if (curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK) {
    return URLError{URLError::Code::BadURL, "unusable address: " + request.url};
  }
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");

  const std::string& method = request.method;
  transfer.followsRedirects = method == "GET" || method == "HEAD";
  transfer.startedSecure = url->scheme() == "https";
  if (transfer.followsRedirects) {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, URLLoader::kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, transfer.startedSecure ? "https" : "http,https");
  } else {
    // Sent once: never again on a reused connection that libcurl finds dead
    // (the server may have acted on it), never on to where a redirect points.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  }
  // gzip only: brotli at its default quality costs a server tens of
  // milliseconds per reply, for little gain on pages this size.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);

  // An idle time-out, not a total one: a long download is never cut.
  const double timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 60.0;
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(timeout)));
  transfer.speedFloor = SpeedFloor(positiveSetting("KIT_NET_MIN_BYTES_PER_SECOND", URLLoader::kMinBytesPerSecond),
                                   positiveSetting("KIT_NET_MIN_SPEED_SECONDS", URLLoader::kMinSpeedSeconds));
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  if (request.deadlineSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(request.deadlineSeconds * 1000.0)));
  }

  transfer.bodyCap = bodyCapSetting();
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.bodyCap));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

  const bool sendsBody = method == "POST" || (method != "GET" && method != "HEAD" && request.body);
  if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (sendsBody) {
      // An absent body is sent as an empty one (Content-Length: 0).
      const char* data = request.body ? request.body->data() : "";
      const size_t size = request.body ? request.body->size() : 0;
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data);
    }
  }

  for (const auto& [name, value] : request.headers) {
    if (!isToken(name) || !isSafeFieldValue(value)) continue;
    // "Name;" is curl's way to send a field with an empty value.
    if (!appendLine(transfer.headerLines, value.empty() ? name + ";" : name + ": " + value)) {
      return URLError{URLError::Code::Other, "out of memory"};
    }
  }
  if (sendsBody && !request.valueForHTTPHeaderField("Expect")) {
    appendLine(transfer.headerLines, "Expect:");  // no 100-continue round trip
  }
  if (transfer.headerLines) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerLines.get());

  for (const auto& line : currentRoutes()) appendLine(transfer.connectTo, line);
  if (transfer.connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, transfer.connectTo.get());

  applyTrust(transfer);
  return std::nullopt;
}

namespace {

// Where the last response pointed: resolved when libcurl did not follow it,
// as sent when it tried to; empty when it pointed nowhere.
std::string redirectTarget(Transfer& transfer) {
  char* target = nullptr;
  if (curl_easy_getinfo(transfer.easy.get(), CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr) {
    return target;
  }
  return joinedValues(transfer.responseHeaders, "Location").value_or("");
}

}  // namespace

// A server may close a kept-alive connection just as the next request goes
// out on it. A GET or HEAD that got nothing back from a reused connection is
// asked once more, on a new one; libcurl does so itself only for some of
// these failures. Any other method is sent once (see configure).
bool URLLoader::Impl::askAgainOnANewConnection(Transfer& transfer, CURLcode code) {
  if (transfer.askedAgain || !transfer.followsRedirects) return false;
  if (code != CURLE_SEND_ERROR && code != CURLE_RECV_ERROR && code != CURLE_GOT_NOTHING) return false;
  long connects = 0;
  curl_off_t received = 0;
  if (curl_easy_getinfo(transfer.easy.get(), CURLINFO_NUM_CONNECTS, &connects) != CURLE_OK || connects != 0) return false;
  if (curl_easy_getinfo(transfer.easy.get(), CURLINFO_SIZE_DOWNLOAD_T, &received) != CURLE_OK || received != 0 ||
      !transfer.body.empty() || !transfer.responseHeaders.empty()) {
    return false;
  }
  transfer.askedAgain = true;
  transfer.errorText[0] = '\0';
  curl_easy_setopt(transfer.easy.get(), CURLOPT_FRESH_CONNECT, 1L);
  return true;
}

URLResult URLLoader::Impl::resultOf(Transfer& transfer, CURLcode code) {
  URLResult result;
  long connects = 0;
  if (curl_easy_getinfo(transfer.easy.get(), CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK && connects > 0) {
    connectionsOpened += static_cast<size_t>(connects);
  }
  if (code != CURLE_OK) {
    std::string message = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = URLError{URLError::Code::TooLarge, "body larger than " + std::to_string(transfer.bodyCap) + " bytes"};
    } else if (transfer.tooSlow) {
      result.error = URLError{URLError::Code::TimedOut, "transfer " + transfer.speedFloor.describe()};
    } else if (code == CURLE_OPERATION_TIMEDOUT && transfer.request.deadlineSeconds > 0 &&
               message.find("too slow") == std::string::npos) {  // not the idle time-out
      std::ostringstream text;
      text << "no complete reply within the deadline of " << transfer.request.deadlineSeconds << " s";
      result.error = URLError{URLError::Code::TimedOut, text.str()};
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && transfer.startedSecure &&
               startsWithIgnoringCase(redirectTarget(transfer), "http:")) {
      result.error = URLError{URLError::Code::RedirectRefused,
                              "refused a redirect from HTTPS to HTTP: " + redirectTarget(transfer)};
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && message.find("HTTP/0.9") != std::string::npos) {
      result.error = URLError{URLError::Code::Other, std::move(message)};  // a reply that is no HTTP
    } else {
      result.error = URLError{codeFor(code), std::move(message)};
    }
    return result;
  }
  URLResponse response;
  curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &response.statusCode);
  if (!transfer.followsRedirects && isRedirectStatus(response.statusCode)) {
    const std::string target = redirectTarget(transfer);
    result.error = URLError{URLError::Code::RedirectRefused,
                            "a " + transfer.request.method + " answered by " + std::to_string(response.statusCode) +
                                " is not sent on" + (target.empty() ? std::string() : " to " + target)};
    return result;
  }
  char* effective = nullptr;
  curl_easy_getinfo(transfer.easy.get(), CURLINFO_EFFECTIVE_URL, &effective);
  response.url = effective != nullptr ? effective : transfer.request.url;
  response.headers = std::move(transfer.responseHeaders);
  result.response = std::move(response);
  result.body = std::move(transfer.body);
  return result;
}

void URLLoader::Impl::run() {
  CURLM* handle = multi.get();
  std::map<CURL*, std::unique_ptr<Transfer>> running;
  for (;;) {
    std::deque<std::unique_ptr<Transfer>> arrived;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      arrived.swap(incoming);
      attention.store(false);
    }
    for (auto& transfer : arrived) {
      probe::mark(probe::Stage::PickedUp);
      if (auto error = configure(*transfer)) {
        finish(std::move(transfer), URLResult{{}, {}, std::move(error)});
        continue;
      }
      CURL* easy = transfer->easy.get();
      if (curl_multi_add_handle(handle, easy) != CURLM_OK) {
        finish(std::move(transfer), URLResult{{}, {}, URLError{URLError::Code::Other, "cannot start transfer"}});
        continue;
      }
      running.emplace(easy, std::move(transfer));
    }

    bool ended = false;  // a transfer ended in this turn
    int stillRunning = 0;
    curl_multi_perform(handle, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(handle, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      probe::mark(probe::Stage::TransferDone);
      ended = true;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;  // `message` dies with the removal below
      auto found = running.find(easy);
      if (found == running.end()) continue;
      curl_multi_remove_handle(handle, easy);
      if (askAgainOnANewConnection(*found->second, code) && curl_multi_add_handle(handle, easy) == CURLM_OK) {
        continue;
      }
      auto transfer = std::move(found->second);
      running.erase(found);
      URLResult result = resultOf(*transfer, code);
      finish(std::move(transfer), std::move(result));
    }
    // Just after the last transfer ended the next request is likely near: a
    // sleeping thread takes tens of microseconds to wake, so look for one
    // first. Only then, so that an idle thread's polls cost nothing more.
    if (ended && running.empty() && spinForWork()) continue;
    polling.store(true);
    if (!attention.load()) curl_multi_poll(handle, nullptr, 0, 1000, nullptr);
    polling.store(false);
  }

  // Exiting: drop the transfers; a synchronous caller still gets an answer.
  const URLResult cancelled{{}, {}, URLError{URLError::Code::Cancelled, "shutting down"}};
  for (auto& [easy, transfer] : running) {
    curl_multi_remove_handle(handle, easy);
    if (transfer->promise) transfer->promise->set_value(cancelled);
  }
  std::lock_guard lock(mutex);
  for (auto& transfer : incoming) {
    if (transfer->promise) transfer->promise->set_value(cancelled);
  }
  incoming.clear();
}

bool URLLoader::Impl::spinForWork() const {
  const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
  do {
    if (attention.load()) return true;
    // Yields: a thread this one just woke may be waiting for this core.
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  return attention.load();
}

void URLLoader::Impl::shutdown() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
    attention.store(true);
  }
  if (thread.joinable()) {
    curl_multi_wakeup(multi.get());
    thread.join();
  }
}

// --- URLLoader ---------------------------------------------------------------

URLLoader& URLLoader::shared() {
  // Stopped at exit, before the queues and libcurl's own state go away, but
  // never destroyed: a thread that outlives the exit (a worker still
  // sending) meets a stopped loader, not freed memory.
  static NoDestructor<URLLoader> loader;
  static const bool stopsAtExit = std::atexit([] { shared().impl_->shutdown(); }) == 0;
  (void)stopsAtExit;
  return *loader;
}

URLLoader::URLLoader() : impl_(std::make_unique<Impl>()) {
  // Made before the loader, so they are destroyed after it.
  RunLoop::main();
  routeTable();
  settings::find("KIT_NET_ROUTES");
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi.reset(curl_multi_init());
  // The platform keeps a few connections per host (six) and queues the
  // rest; unbounded, a burst of requests would open one connection each.
  curl_multi_setopt(impl_->multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
}

URLLoader::~URLLoader() { impl_->shutdown(); }

void URLLoader::send(URLRequest request, TaskQueue& queue, Completion completion) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->queue = &queue;
  transfer->completion = std::move(completion);
  impl_->enqueue(std::move(transfer));
}

URLResult URLLoader::sendSynchronous(URLRequest request) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->promise = std::make_shared<std::promise<URLResult>>();
  auto answer = transfer->promise->get_future();
  impl_->enqueue(std::move(transfer));
  return answer.get();
}

void URLLoader::addRoute(const std::string& hostPort, const std::string& addressPort) {
  auto& table = routeTable();
  std::lock_guard lock(table.mutex);
  const std::string key = routeKey(hostPort);
  auto existing = std::find_if(table.routes.begin(), table.routes.end(),
                               [&](const auto& route) { return route.first == key; });
  if (existing != table.routes.end()) {
    existing->second = trimBlanks(addressPort);
  } else {
    table.routes.emplace_back(key, trimBlanks(addressPort));
  }
}

void URLLoader::clearRoutes() {
  auto& table = routeTable();
  std::lock_guard lock(table.mutex);
  table.routes.clear();
}

size_t URLLoader::activeTransfers() const { return impl_->active.load(); }
size_t URLLoader::connectionsOpened() const { return impl_->connectionsOpened.load(); }

}  // namespace kit
