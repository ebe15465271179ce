#pragma once
// A key → value cache standing in for the platform's cache: values are
// shared, each has a cost (bytes), and when the total cost passes the limit
// the least recently used values go first. The platform also empties its
// cache under memory pressure; Linux gives no such signal, so the limit is
// the only bound (0 = none).
//
// Threading: every member may be called from any thread.
//
//   kit::Cache<kit::Image> images;
//   images.setTotalCostLimit(64 << 20);
//   images.setObject(url, image, bytes);
//   if (auto hit = images.objectForKey(url)) show(hit);
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "kit/KitExport.h"

namespace kit {

// The untyped store behind Cache<T>.
class KIT_EXPORT CacheStorage {
 public:
  std::shared_ptr<void> find(const std::string& key);  // marks the entry as just used
  void insert(const std::string& key, std::shared_ptr<void> value, size_t cost);
  void erase(const std::string& key);
  void clear();
  size_t count() const;
  size_t totalCost() const;
  void setTotalCostLimit(size_t limit);
  size_t totalCostLimit() const;
  void setCountLimit(size_t limit);
  size_t countLimit() const;

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<void> value;
    size_t cost;
  };
  using List = std::list<Entry>;  // most recently used first
  // Evicted values are handed back so that they are released without the lock.
  void evictLocked(List& evicted);

  mutable std::mutex mutex_;
  List entries_;
  std::unordered_map<std::string, List::iterator> index_;
  size_t totalCost_ = 0;
  size_t costLimit_ = 0;
  size_t countLimit_ = 0;
};

template <typename T>
class Cache {
 public:
  using Value = std::shared_ptr<T>;

  Value objectForKey(const std::string& key) const {
    return std::static_pointer_cast<T>(storage_.find(key));
  }
  // A value whose cost alone passes the limit is not kept.
  void setObject(const std::string& key, Value value, size_t cost = 0) {
    if (!value) {
      storage_.erase(key);
      return;
    }
    storage_.insert(key, std::const_pointer_cast<std::remove_const_t<T>>(std::move(value)), cost);
  }
  void removeObjectForKey(const std::string& key) { storage_.erase(key); }
  void removeAllObjects() { storage_.clear(); }

  size_t count() const { return storage_.count(); }
  size_t totalCost() const { return storage_.totalCost(); }
  void setTotalCostLimit(size_t bytes) { storage_.setTotalCostLimit(bytes); }  // 0 = no limit
  size_t totalCostLimit() const { return storage_.totalCostLimit(); }
  void setCountLimit(size_t count) { storage_.setCountLimit(count); }  // 0 = no limit
  size_t countLimit() const { return storage_.countLimit(); }

 private:
  mutable CacheStorage storage_;
};

}  // namespace kit
