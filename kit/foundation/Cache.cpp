/*
 * Keeps entries in a list ordered by last use, with a map from key to list position, so lookup,
 * reordering and removal need no scan. Insertions and limit changes evict from the back until both
 * limits hold. Removed entries move to a local list, so their values are let go after the mutex is
 * released.
 */
#include "kit/foundation/Cache.h"

namespace kit {

std::shared_ptr<void> CacheStorage::find(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Moves the node to the front without copying; the iterator held in the index stays valid.
  entries_.splice(entries_.begin(), entries_, it->second);
  return it->second->value;
}

void CacheStorage::insert(const std::string& key, std::shared_ptr<void> value, size_t cost) {
  List released;
  {
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
      totalCost_ -= it->second->cost;
      // A replaced entry gives back its cost first, so replacing cost 10 with 4 lowers the total
      // by 6.
      released.splice(released.end(), entries_, it->second);
      index_.erase(it);
    }
    entries_.push_front(Entry{key, std::move(value), cost});
    index_[key] = entries_.begin();
    totalCost_ += cost;
    evictLocked(released);
  }
}

void CacheStorage::evictLocked(List& evicted) {
  // With a limit of 100, costs of 60 and 50 evict the older; a single entry of 120 evicts
  // everything, itself included.
  while (!entries_.empty() && ((costLimit_ != 0 && totalCost_ > costLimit_) ||
                               (countLimit_ != 0 && entries_.size() > countLimit_))) {
    auto last = std::prev(entries_.end());
    totalCost_ -= last->cost;
    index_.erase(last->key);
    evicted.splice(evicted.end(), entries_, last);
  }
}

void CacheStorage::erase(const std::string& key) {
  // Declared before the lock, so it is destroyed after the unlock, and a value's destructor may
  // call back into the cache.
  List released;
  std::lock_guard lock(mutex_);
  auto it = index_.find(key);
  if (it == index_.end()) return;
  totalCost_ -= it->second->cost;
  released.splice(released.end(), entries_, it->second);
  index_.erase(it);
}

void CacheStorage::clear() {
  List released;
  std::lock_guard lock(mutex_);
  released.swap(entries_);
  index_.clear();
  totalCost_ = 0;
}

size_t CacheStorage::count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

size_t CacheStorage::totalCost() const {
  std::lock_guard lock(mutex_);
  return totalCost_;
}

void CacheStorage::setTotalCostLimit(size_t limit) {
  List released;
  std::lock_guard lock(mutex_);
  costLimit_ = limit;
  evictLocked(released);
}

size_t CacheStorage::totalCostLimit() const {
  std::lock_guard lock(mutex_);
  return costLimit_;
}

void CacheStorage::setCountLimit(size_t limit) {
  List released;
  std::lock_guard lock(mutex_);
  countLimit_ = limit;
  evictLocked(released);
}

size_t CacheStorage::countLimit() const {
  std::lock_guard lock(mutex_);
  return countLimit_;
}

}  // namespace kit
