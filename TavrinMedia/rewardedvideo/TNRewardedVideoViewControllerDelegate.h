#pragma once
// What the stand-alone rewarded video tells the host. `onCloseVideoVCPressed`
// is required; the crediting messages are optional: a delegate answers one by
// also deriving from its interface, and the screen sends it only then.
//
// Threading: every message arrives on the main thread.
//
//   class Host : public tavrin::TNRewardedVideoViewControllerDelegate,
//                public tavrin::TNRewardedVideoViewControllerDelegateOnUserCredited { ... };
#include "TavrinMedia/TavrinMediaExport.h"
namespace tavrin {

class TAVRIN_EXPORT TNRewardedVideoViewControllerDelegate {
 public:
  virtual ~TNRewardedVideoViewControllerDelegate() = default;
  // The screen closed, by Close or because the app entered the background.
  virtual void onCloseVideoVCPressed() = 0;
};

// The video was watched to the end and the view was credited.
class TAVRIN_EXPORT TNRewardedVideoViewControllerDelegateOnUserCredited {
 public:
  virtual ~TNRewardedVideoViewControllerDelegateOnUserCredited() = default;
  virtual void onUserCredited() = 0;
};

// Playback ended without credit: the postback failed, or the video did not
// play to its end.
class TAVRIN_EXPORT TNRewardedVideoViewControllerDelegateOnUserNotCredited {
 public:
  virtual ~TNRewardedVideoViewControllerDelegateOnUserNotCredited() = default;
  virtual void onUserNotCredited() = 0;
};

}  // namespace tavrin
