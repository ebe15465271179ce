#pragma once
// The notification with which an entry piece of the ticket form tells the
// support screen that the user has started to correct an input, so that it
// hides its error banner. Posted on the default centre with the piece as
// sender and no user information.
//
// Threading: posted on the main thread; observers hear it at once.
namespace tavrin {

inline constexpr char kHideErrorMessageNotification[] = "HideErrorMessageNotification";

}  // namespace tavrin
