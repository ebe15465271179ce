#pragma once
// How a screen binds a request's callbacks to itself: the callback holds the
// screen strongly, so a screen that waits for a reply stays alive until its
// callback has run, and the handler receives the screen first.
//
// A screen that empties its lists and asks again (the wall) keeps a
// ReplyGeneration: a reply bound to an earlier generation is dropped, so a
// late page never fills the list that was emptied after it was asked for.
//
// Threading: main thread only, where the shared client delivers every reply.
//
//   api.fetchCategories(bindReply(self, [](TNFiltersViewController& screen, auto categories) { ... }),
//                       bindReply(self, [](TNFiltersViewController& screen) { screen.showFailureAlert(); }));
//   api.getSurveys(bindReply(self, &TNOffersViewController::generation_, onSurveys), ...);
#include <cstdint>
#include <memory>
#include <utility>

#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT ReplyGeneration {
 public:
  std::uint64_t current() const { return current_; }
  // Replies bound before this call are dropped from now on.
  void advance() { ++current_; }
  // Whether a reply asked for in generation `asked` still counts; one that
  // does not is counted as dropped.
  bool admits(std::uint64_t asked) {
    if (asked == current_) return true;
    ++dropped_;
    return false;
  }
  // How many replies of an earlier generation have been dropped.
  std::uint64_t dropped() const { return dropped_; }

 private:
  std::uint64_t current_ = 0;
  std::uint64_t dropped_ = 0;
};

template <class Screen, class Handler>
auto bindReply(std::shared_ptr<Screen> screen, Handler handler) {
  return [screen = std::move(screen), handler = std::move(handler)](auto&&... args) mutable {
    if (screen) handler(*screen, std::forward<decltype(args)>(args)...);
  };
}

// As above, and the handler runs only while the screen's generation is the
// one of the moment the request was sent.
template <class Screen, class Handler>
auto bindReply(std::shared_ptr<Screen> screen, ReplyGeneration Screen::*generation, Handler handler) {
  const std::uint64_t asked = screen ? ((*screen).*generation).current() : 0;
  return [screen = std::move(screen), generation, asked, handler = std::move(handler)](auto&&... args) mutable {
    if (!screen) return;
    if (!((*screen).*generation).admits(asked)) return;
    handler(*screen, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace tavrin
