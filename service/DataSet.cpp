/*
 * Answers the requests of an offer service from JSON and media files read once into memory by the
 * constructor. The endpoint methods build complete Reply values from that data, and certain
 * prefixes of the user, profile or ad wall name select empty and error replies. The loaded data is
 * not changed afterwards, so reading it takes no lock. Survey profiles, used e-mail addresses and
 * the ticket counter do change, and mutex_ guards them; resetState puts them back without
 * reloading the files.
 */
#include "service/DataSet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavrin::service {
namespace {

using nlohmann::json;

// In offers() the entry with this offer_id skips filtering and sorting and keeps its file position
// as far as the list allows.
constexpr const char* kSpecialOfferId = "115518";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("stand-in service: cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

json readJSON(const std::filesystem::path& path) {
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception, so the error below can name the file.
  json value = json::parse(readFile(path), nullptr, false);
  if (value.is_discarded()) {
    throw std::runtime_error("stand-in service: not valid JSON: " + path.string());
  }
  return value;
}

Reply jsonReply(int status, const json& body) { return {status, body.dump(), "application/json", {}}; }

Reply noContent() { return {204, "", "application/json", {}}; }

Reply error(int status, const std::string& message) {
  return jsonReply(status, json{{"error", message}});
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string param(const Query& query, const std::string& key) {
  auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

long number(const Query& query, const std::string& key, long fallback) {
  const std::string text = param(query, key);
  if (text.empty()) return fallback;
  try {
    size_t used = 0;
    const long value = std::stol(text, &used);
    // stol stops at the first non-digit, so "10x" gives used 2 against size 3 and falls back;
    // overflow and text without a number throw and fall back too.
    return used == text.size() ? value : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

// Ids may be stored as strings or integers; both become the same text, so 7 and "7" compare equal.
// Other types give an empty text.
std::string textOf(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  return {};
}

long numberField(const json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end()) return 0;
  if (it->is_number()) return it->get<long>();
  // Takes the leading digits: "12 days" counts as 12 and text without a number as 0, so odd values
  // still sort.
  if (it->is_string()) return std::strtol(it->get<std::string>().c_str(), nullptr, 10);
  return 0;
}

bool inCategory(const json& entry, const std::string& category) {
  auto it = entry.find("categories");
  if (it == entry.end() || !it->is_array()) return false;
  return std::any_of(it->begin(), it->end(),
                     [&](const json& id) { return textOf(id) == category; });
}

std::string contentTypeFor(const std::string& name) {
  // The match is case-sensitive, and the constructor skips files that get the fallback type, so a
  // new media type must be added here to be served.
  const auto ext = std::filesystem::path(name).extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".mp4") return "video/mp4";
  return "application/octet-stream";
}

// A user-profile resource reads the e-mail address from the body; anything
// that is not a plain "local@domain.tld" is refused as invalid.
bool validEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos) return false;
  if (std::any_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c); })) {
    return false;
  }
  // The domain: at least two non-empty labels.
  const std::string domain = email.substr(at + 1);
  const auto dot = domain.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < domain.size() &&
         domain.find("..") == std::string::npos && domain.front() != '.';
}

}  // namespace

DataSet::DataSet(const std::string& dir) {
  const std::filesystem::path root(dir);
  json offers = readJSON(root / "offers.json");
  if (!offers.is_object() || !offers.contains("offers") || !offers["offers"].is_array()) {
    throw std::runtime_error("stand-in service: offers.json holds no \"offers\" list");
  }
  offers_ = std::move(offers["offers"]);
  details_ = readJSON(root / "details.json");
  categories_ = readJSON(root / "categories.json");
  surveys_ = readJSON(root / "surveys.json");
  json transactions = readJSON(root / "transactions.json");
  if (!transactions.is_object() || !transactions.contains("transactions") ||
      !transactions["transactions"].is_array()) {
    throw std::runtime_error("stand-in service: transactions.json holds no \"transactions\" list");
  }
  transactions_ = std::move(transactions["transactions"]);
  campaign_ = readJSON(root / "campaign.json");

  for (const auto& item : std::filesystem::directory_iterator(root / "media")) {
    if (!item.is_regular_file()) continue;
    const std::string name = item.path().filename().string();
    const std::string type = contentTypeFor(name);
    if (type == "application/octet-stream") continue;  // the generator script and the like
    media_.emplace(name, MediaFile{readFile(item.path()), type});
  }
}

Reply DataSet::offers(const Query& query) const {
  const std::string category = param(query, "category_id");
  const bool featuredOnly = param(query, "featured_only") == "1";
  const std::string sortBy = param(query, "sort_by");

  // The special offer keeps its place near the top whatever the filters;
  // every other entry is filtered and sorted.
  json special;
  size_t specialIndex = 0;
  // Pointers into offers_ keep filtering and sorting free of JSON copies; they stay valid because
  // offers_ is not changed here.
  std::vector<const json*> list;
  for (size_t i = 0; i < offers_.size(); ++i) {
    const json& entry = offers_[i];
    if (textOf(entry.value("offer_id", json())) == kSpecialOfferId) {
      special = entry;
      specialIndex = i;
      continue;
    }
    if (!category.empty() && !inCategory(entry, category)) continue;
    if (featuredOnly && !entry.value("featured", false)) continue;
    list.push_back(&entry);
  }
  auto by = [&](const char* key, bool descending) {
    // Stable, so entries with equal keys keep their file order at this point and pages of separate
    // requests fit together.
    std::stable_sort(list.begin(), list.end(), [=](const json* a, const json* b) {
      return descending ? numberField(*a, key) > numberField(*b, key)
                        : numberField(*a, key) < numberField(*b, key);
    });
  };
  if (sortBy == "payout") by("currency_count", true);
  else if (sortBy == "trending") by("trending", true);
  else if (sortBy == "credit_delay") by("credit_delay", false);
  if (param(query, "sort_order") == "asc") std::reverse(list.begin(), list.end());

  json all = json::array();
  for (const json* entry : list) all.push_back(*entry);
  if (!special.is_null()) {
    // The index counts the unfiltered list, so it is clamped: with the special offer at 2 and one
    // entry left by the filters, min(2, 1) puts it last.
    all.insert(all.begin() + static_cast<long>(std::min(specialIndex, all.size())), special);
  }

  const long offset = std::max(0L, number(query, "offset", 0));
  const long limit = std::clamp(number(query, "limit", kPageSize), 1L, 100L);
  // An empty list ends here too, as offset 0 reaches size 0. The check also bounds offset, so
  // offset + limit can't overflow below.
  if (offset >= static_cast<long>(all.size())) return noContent();
  // With 25 entries, offset 20 and limit 10, end is min(30, 25) = 25 and the page holds five.
  const long end = std::min(offset + limit, static_cast<long>(all.size()));
  json page = json::array();
  for (long i = offset; i < end; ++i) page.push_back(all[static_cast<size_t>(i)]);
  return jsonReply(200, json{{"offers", std::move(page)}});
}

Reply DataSet::details(const std::string& adwall) const {
  if (startsWith(adwall, "unknown")) return error(404, "no such ad wall for this publisher");
  return jsonReply(200, details_);
}

Reply DataSet::categories() const { return jsonReply(200, categories_); }

Reply DataSet::transactions(const std::string& user, const Query& query) const {
  if (startsWith(user, "notransactions")) return noContent();
  const bool incomplete = param(query, "include_incomplete_offers") == "1";
  json list = json::array();
  for (const json& entry : transactions_) {
    json item = entry;
    // An entry without the marker counts as complete. Working on a copy lets the marker be erased
    // while transactions_ stays whole for the next request.
    const bool complete = item.value("complete", true);
    item.erase("complete");  // the data set's own marker, not part of the reply
    if (complete || incomplete) list.push_back(std::move(item));
  }
  return jsonReply(200, json{{"transactions", std::move(list)}});
}

Reply DataSet::campaign(const std::string& profile) const {
  if (startsWith(profile, "novideo")) return noContent();
  return jsonReply(200, campaign_);
}

Reply DataSet::createTicket(const std::string& body) {
  const json ticket = json::parse(body, nullptr, false);
  if (!ticket.is_object()) return error(400, "the ticket is not a JSON object");
  for (const char* key : {"name", "email", "subject", "click_id", "message"}) {
    auto it = ticket.find(key);
    if (it == ticket.end() || !(it->is_string() || it->is_number())) {
      return error(400, std::string("missing \"") + key + "\"");
    }
  }
  // Locked only after the checks, so a refused ticket uses up no id.
  std::lock_guard lock(mutex_);
  return jsonReply(201, json{{"ticket_id", nextTicketId_++}});
}

// Users outside the "noprofile" prefix count as having a profile without being stored. It takes no
// lock itself: the callers here already hold mutex_, which in createProfile also covers the
// inserts that follow.
bool DataSet::hasProfile(const std::string& profileKey, const std::string& user) const {
  return !startsWith(user, "noprofile") || profiles_.count(profileKey) != 0;
}

Reply DataSet::surveys(const std::string& profileKey, const std::string& user) const {
  std::lock_guard lock(mutex_);
  if (!hasProfile(profileKey, user)) return error(404, "no survey profile for this user");
  if (startsWith(user, "nosurveys")) return noContent();
  return jsonReply(200, surveys_);
}

Reply DataSet::createProfile(const std::string& profileKey, const std::string& user,
                             const std::string& body) {
  const json profile = json::parse(body, nullptr, false);
  std::string email;
  if (profile.is_object()) {
    auto it = profile.find("email");
    if (it != profile.end() && it->is_string()) email = it->get<std::string>();
  }
  // An unparsable body, or a missing or non-string email, leaves this empty, which validEmail
  // refuses.
  if (!validEmail(email)) return error(400, "invalid e-mail address");
  std::lock_guard lock(mutex_);
  // Both checks and both inserts share one lock, so two requests at once can't claim the same
  // profile or address.
  if (hasProfile(profileKey, user)) return error(409, "the profile exists");
  if (emails_.count(email) != 0) return error(409, "the e-mail address is taken");
  profiles_.insert(profileKey);
  emails_.insert(email);
  return jsonReply(201, json{{"status", "created"}});
}

Reply DataSet::resendVerification(const std::string& profileKey, const std::string& user) const {
  std::lock_guard lock(mutex_);
  if (!hasProfile(profileKey, user)) return error(404, "no survey profile for this user");
  return jsonReply(200, json{{"status", "sent"}});
}

Reply DataSet::media(const std::string& name) const {
  auto it = media_.find(name);
  if (it == media_.end()) return error(404, "no such file");
  return Reply{200, it->second.bytes, it->second.contentType, {}};
}

Reply DataSet::postback(const std::string& id) const {
  return jsonReply(200, json{{"postback_url", "https://api.tavrinmedia.com/media/credit/" + id}});
}

Reply DataSet::page(const std::string& title) const {
  std::string text;
  for (char c : title) {
    // One pass over the title, so the ampersand of an entity just written is not escaped again;
    // the result goes into both the title and the heading.
    switch (c) {
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '&': text += "&amp;"; break;
      case '"': text += "&quot;"; break;
      default: text += c;
    }
  }
  return {200, "<!DOCTYPE html><html><head><title>" + text + "</title></head><body><h1>" +
                   text + "</h1></body></html>\n",
          "text/html; charset=utf-8", {}};
}

void DataSet::resetState() {
  std::lock_guard lock(mutex_);
  // Profiles, addresses and counter are reset under one lock, so no request sees cleared profiles
  // with old addresses; the next ticket gets 5001.
  profiles_.clear();
  emails_.clear();
  nextTicketId_ = 5001;
}

}  // namespace tavrin::service
