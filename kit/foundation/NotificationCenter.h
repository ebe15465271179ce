#pragma once
// Named notifications delivered to observers, standing in for the platform's
// notification center.
//
// An observer is registered for an owner (any object held by a shared_ptr):
// the center holds the owner weakly and forgets the observer once the owner
// is gone, so no one has to remove observers in a destructor. While a
// callback runs, the center holds the owner strongly, so a callback may use
// the owner's `this`.
//
// A sender is an identity only, `const void*` (the address of any object,
// e.g. `player.get()`); the center never reads through it. An observer with
// a null sender filter hears every sender.
//
// Threading: every member may be called from any thread. post() delivers
// synchronously on the posting thread, in the order the observers were
// added. A callback may add or remove observers (also itself): an observer
// added during a post is not called for that post; one removed during a
// post is not called after its removal.
//
//   center.addObserver(weak_from_this(), kit::KeyboardDidShowNotification, nullptr,
//                      [this](const kit::Notification& n) { keyboardDidShow(n); });
//   center.post(kit::KeyboardDidShowNotification, nullptr, {{kit::KeyboardFrameEndUserInfoKey, frame}});
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/KitExport.h"

namespace kit {

struct KIT_EXPORT Notification {
  std::string name;
  const void* sender = nullptr;  // identity only
  nlohmann::json userInfo;       // an object, or null when there is none
};

using NotificationCallback = std::function<void(const Notification&)>;

class KIT_EXPORT NotificationCenter {
 public:
  static NotificationCenter& defaultCenter();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Observes `name` ("" = every name) from `sender` (nullptr = any sender)
  // for as long as `owner` lives. An expired owner registers nothing.
  void addObserver(const std::weak_ptr<const void>& owner, const std::string& name, const void* sender,
                   NotificationCallback callback);
  // For an observer that is no object: observes while the returned token is held.
  [[nodiscard]] std::shared_ptr<const void> addObserver(const std::string& name, const void* sender,
                                                        NotificationCallback callback);

  // Removes every observer of `owner`, or those for `name` only.
  void removeObserver(const std::weak_ptr<const void>& owner);
  void removeObserver(const std::weak_ptr<const void>& owner, const std::string& name);

  void post(const std::string& name, const void* sender = nullptr, nlohmann::json userInfo = nullptr);
  void post(const Notification& notification);

  // Observers whose owner is still alive (for tests).
  size_t observerCount() const;

 private:
  struct Observer;
  void pruneLocked();

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Observer>> observers_;
};

// The platform's notification names and user-info keys that kit posts.
inline constexpr char ApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";
inline constexpr char ApplicationDidEnterBackgroundNotification[] = "UIApplicationDidEnterBackgroundNotification";
inline constexpr char ApplicationWillResignActiveNotification[] = "UIApplicationWillResignActiveNotification";
inline constexpr char ApplicationWillEnterForegroundNotification[] = "UIApplicationWillEnterForegroundNotification";
inline constexpr char KeyboardWillShowNotification[] = "UIKeyboardWillShowNotification";
inline constexpr char KeyboardDidShowNotification[] = "UIKeyboardDidShowNotification";
inline constexpr char KeyboardWillHideNotification[] = "UIKeyboardWillHideNotification";
inline constexpr char KeyboardDidHideNotification[] = "UIKeyboardDidHideNotification";
// Frames in window coordinates, as [x, y, width, height].
inline constexpr char KeyboardFrameBeginUserInfoKey[] = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr char KeyboardFrameEndUserInfoKey[] = "UIKeyboardFrameEndUserInfoKey";
inline constexpr char MoviePlayerPlaybackDidFinishNotification[] = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr char MoviePlayerPlaybackStateDidChangeNotification[] =
    "MPMoviePlayerPlaybackStateDidChangeNotification";
inline constexpr char MovieDurationAvailableNotification[] = "MPMovieDurationAvailableNotification";
// The finish reason, a number (see kit/media's MovieFinishReason).
inline constexpr char MoviePlayerPlaybackDidFinishReasonUserInfoKey[] =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

}  // namespace kit
