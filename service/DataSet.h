#pragma once
// The stand-in service's default data set: the JSON replies and media files
// of service/data/, read once, and the answers built from them. Besides the
// files it keeps the little state the service changes (survey profiles made,
// ticket ids handed out).
//
// Threading: the loaded files are read-only after construction; the mutable
// state has its own lock, so every member may be called from any worker.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavrin::service {

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

// The decoded query of a request, first value per key.
using Query = std::multimap<std::string, std::string>;

class DataSet {
 public:
  // Throws std::runtime_error when a file is missing or is not valid JSON.
  explicit DataSet(const std::string& dir);

  Reply offers(const Query& query) const;
  Reply details(const std::string& adwall) const;
  Reply categories() const;
  Reply transactions(const std::string& user, const Query& query) const;
  Reply campaign(const std::string& profile) const;

  Reply createTicket(const std::string& body);
  Reply surveys(const std::string& profileKey, const std::string& user) const;
  Reply createProfile(const std::string& profileKey, const std::string& user,
                      const std::string& body);
  Reply resendVerification(const std::string& profileKey, const std::string& user) const;

  Reply media(const std::string& name) const;       // a file of data/media
  Reply postback(const std::string& id) const;      // names the credit address
  Reply page(const std::string& title) const;       // a small HTML page

  void resetState();

  static constexpr int kPageSize = 30;

 private:
  bool hasProfile(const std::string& profileKey, const std::string& user) const;

  nlohmann::json offers_;        // the "offers" list
  nlohmann::json details_;
  nlohmann::json categories_;
  nlohmann::json surveys_;
  nlohmann::json transactions_;  // the "transactions" list
  nlohmann::json campaign_;
  struct MediaFile {
    std::string bytes;
    std::string contentType;
  };
  std::map<std::string, MediaFile> media_;

  mutable std::mutex mutex_;
  std::set<std::string> profiles_;  // made by createProfile
  std::set<std::string> emails_;
  long nextTicketId_ = 5001;
};

}  // namespace tavrin::service
