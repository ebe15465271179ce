/*
 * Keeps a mutex-guarded list of observer records and hands a posted notification to those whose
 * name and sender filters match. post() copies the matching records under the lock and runs their
 * callbacks after releasing it; the records are shared, so one erased meanwhile stays valid, and
 * its removed flag makes the loop skip it. Owners are held weakly, and records whose owner has
 * gone are swept out during later adds, removals and posts.
 */
#include "kit/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

#include "kit/foundation/NoDestructor.h"

namespace kit {

// Everything but the flag is set before the record enters the list and stays unchanged, so post()
// can read it without the lock.
struct NotificationCenter::Observer {
  std::weak_ptr<const void> owner;
  std::string name;
  const void* sender;
  NotificationCallback callback;
  // Atomic because post() reads it without the lock that removeObserver() holds while setting it.
  std::atomic<bool> removed{false};
};

namespace {

bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
  // By control block, so a base and a derived pointer to one object agree.
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: objects may still post or unregister at exit.
  static NoDestructor<NotificationCenter> center;
  return *center;
}

void NotificationCenter::pruneLocked() {
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const std::shared_ptr<Observer>& o) { return o->owner.expired(); }),
                   observers_.end());
}

void NotificationCenter::addObserver(const std::weak_ptr<const void>& owner, const std::string& name,
                                     const void* sender, NotificationCallback callback) {
  // An empty weak_ptr counts as expired too. An empty callback is refused here because calling it
  // in post() would throw.
  if (owner.expired() || !callback) return;
  auto observer = std::make_shared<Observer>();
  observer->owner = owner;
  observer->name = name;
  observer->sender = sender;
  observer->callback = std::move(callback);
  std::lock_guard lock(mutex_);
  pruneLocked();
  observers_.push_back(std::move(observer));
}

std::shared_ptr<const void> NotificationCenter::addObserver(const std::string& name, const void* sender,
                                                            NotificationCallback callback) {
  // The int is never read; the token only supplies a control block to act as owner.
  auto token = std::make_shared<int>(0);
  addObserver(token, name, sender, std::move(callback));
  return token;
}

void NotificationCenter::removeObserver(const std::weak_ptr<const void>& owner) {
  std::lock_guard lock(mutex_);
  // Flag before erasing: a post() that has already copied the record can learn of the removal only
  // from the flag.
  for (auto& o : observers_) {
    if (sameOwner(o->owner, owner)) o->removed.store(true);
  }
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const std::shared_ptr<Observer>& o) { return o->removed.load(); }),
                   observers_.end());
  pruneLocked();
}

void NotificationCenter::removeObserver(const std::weak_ptr<const void>& owner, const std::string& name) {
  std::lock_guard lock(mutex_);
  for (auto& o : observers_) {
    // An empty name is no wildcard here: it matches only observers registered with the empty name.
    if (o->name == name && sameOwner(o->owner, owner)) o->removed.store(true);
  }
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const std::shared_ptr<Observer>& o) { return o->removed.load(); }),
                   observers_.end());
  pruneLocked();
}

void NotificationCenter::post(const std::string& name, const void* sender, nlohmann::json userInfo) {
  post(Notification{name, sender, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<std::shared_ptr<Observer>> matching;
  {
    std::lock_guard lock(mutex_);
    pruneLocked();
    for (const auto& o : observers_) {
      if ((o->name.empty() || o->name == notification.name) &&
          (o->sender == nullptr || o->sender == notification.sender))
        matching.push_back(o);
    }
  }
  // Delivered without the lock, so that a callback may add, remove and post.
  for (const auto& o : matching) {
    if (o->removed.load()) continue;
    // The sweep showed the owner alive only at that moment; an earlier callback or another thread
    // may have released it since.
    std::shared_ptr<const void> owner = o->owner.lock();
    if (!owner) continue;
    o->callback(notification);
  }
}

// Leaves expired records in the list and just does not count them.
size_t NotificationCenter::observerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(),
                                           [](const std::shared_ptr<Observer>& o) { return !o->owner.expired(); }));
}

}  // namespace kit
