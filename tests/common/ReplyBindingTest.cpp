// How a screen binds a reply to itself: held until the reply has run, and
// dropped when it belongs to an earlier generation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavrinMedia/common/ReplyBinding.h"

namespace {

using tavrin::bindReply;
using tavrin::ReplyGeneration;

// Stands in for a real screen. It carries its own generation counter, which bindReply reaches
// through the pointer to member &Screen::generation.
struct Screen {
  std::vector<std::string> heard;
  ReplyGeneration generation;
};

TEST(ReplyBindingTest, AWaitingScreenStaysAliveUntilItsReplyHasRun) {
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> watch = screen;
  std::function<void(std::string)> reply =
      bindReply(screen, [](Screen& s, std::string text) { s.heard.push_back(std::move(text)); });
  auto kept = screen;  // to read it afterwards
  screen.reset();
  reply("page 1");
  EXPECT_EQ(kept->heard, std::vector<std::string>{"page 1"});
  kept.reset();
  // With screen and kept both reset, the binding inside reply is the one owner left, and having
  // run once did not make it let go. Clearing the std::function destroys the binding and, with it,
  // the screen.
  EXPECT_FALSE(watch.expired()) << "the callback still holds the screen";
  reply = nullptr;
  EXPECT_TRUE(watch.expired());
}

TEST(ReplyBindingTest, RepliesOfAnEarlierGenerationAreDroppedAndCounted) {
  auto screen = std::make_shared<Screen>();
  auto record = [](Screen& s, std::string text) { s.heard.push_back(std::move(text)); };
  std::function<void(std::string)> early = bindReply(screen, &Screen::generation, record);
  // A binding keeps the generation it was made in: early belongs to the one before this advance,
  // late and failed to the one after it. The second advance outdates those two as well, so three
  // replies are dropped.
  screen->generation.advance();
  std::function<void(std::string)> late = bindReply(screen, &Screen::generation, record);
  // A reply without a payload is bound the same way and counts as dropped like the others.
  std::function<void()> failed = bindReply(screen, &Screen::generation, [](Screen& s) { s.heard.push_back("failed"); });
  screen->generation.advance();
  std::function<void(std::string)> current = bindReply(screen, &Screen::generation, record);

  early("early page");
  late("late page");
  failed();
  EXPECT_TRUE(screen->heard.empty());
  EXPECT_EQ(screen->generation.dropped(), 3u);
  current("current page");
  EXPECT_EQ(screen->heard, std::vector<std::string>{"current page"});
  EXPECT_EQ(screen->generation.dropped(), 3u);
}

}  // namespace
