/*
 * Exercises the notification center: an observer registers a callback with a name and a sender
 * filter, and post runs the matching callbacks before it returns. A registration is tied to the
 * life of its owner or of a returned token, so it ends by explicit removal or when that object
 * goes. Later cases change registrations from inside a callback and post from several threads.
 */
#include "kit/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Owner {
  std::vector<std::string> heard;
};

TEST(NotificationCenterTest, DeliversByNameAndSenderFilter) {
  kit::NotificationCenter center;
  // Only the addresses matter, as sender identities; the values are not read.
  int senderA = 0, senderB = 0;
  auto anySender = std::make_shared<Owner>();
  auto onlyA = std::make_shared<Owner>();
  auto everyName = std::make_shared<Owner>();
  // The callback holds a raw pointer: a shared_ptr captured here would be stored with the callback
  // and keep the owner alive.
  center.addObserver(anySender, "Ping", nullptr, [o = anySender.get()](const kit::Notification& n) {
    o->heard.push_back(n.name);
  });
  center.addObserver(onlyA, "Ping", &senderA, [o = onlyA.get()](const kit::Notification& n) {
    o->heard.push_back(n.name);
  });
  center.addObserver(everyName, "", nullptr, [o = everyName.get()](const kit::Notification& n) {
    o->heard.push_back(n.name);
  });

  struct Case {
    const char* name;
    const void* sender;
    // Running totals after the post, so the rows depend on their order. The third row has no
    // sender: it reaches the two observers without a filter, now at 3, but not the one bound to
    // senderA, which stays at 1.
    size_t any, a, every;
  };
  const Case cases[] = {
      {"Ping", &senderA, 1, 1, 1},
      {"Ping", &senderB, 2, 1, 2},
      {"Ping", nullptr, 3, 1, 3},
      {"Pong", &senderA, 3, 1, 4},
  };
  for (const Case& c : cases) {
    center.post(c.name, c.sender);
    EXPECT_EQ(anySender->heard.size(), c.any) << c.name;
    EXPECT_EQ(onlyA->heard.size(), c.a) << c.name;
    EXPECT_EQ(everyName->heard.size(), c.every) << c.name;
  }
}

TEST(NotificationCenterTest, PassesUserInfoSynchronouslyOnThePostingThread) {
  kit::NotificationCenter center;
  auto owner = std::make_shared<Owner>();
  nlohmann::json received;
  std::thread::id deliveredOn;
  center.addObserver(owner, kit::KeyboardDidShowNotification, nullptr, [&](const kit::Notification& n) {
    received = n.userInfo;
    deliveredOn = std::this_thread::get_id();
  });
  std::thread::id postedOn;
  // Posts from another thread to show that delivery follows the poster, not the thread that
  // registered. The join comes before the locals are read again, so they need no lock.
  std::thread([&] {
    postedOn = std::this_thread::get_id();
    center.post(kit::KeyboardDidShowNotification, nullptr,
                {{kit::KeyboardFrameEndUserInfoKey, {0, 264, 320, 216}}});
    EXPECT_FALSE(received.is_null());  // already delivered when post returns
  }).join();
  EXPECT_EQ(deliveredOn, postedOn);
  // The key is spelled out rather than taken from the constant, so a change of the constant's
  // value shows up here.
  EXPECT_EQ(received, (nlohmann::json{{"UIKeyboardFrameEndUserInfoKey", {0, 264, 320, 216}}}));
}

TEST(NotificationCenterTest, ObserversGoAwayWithTheirOwner) {
  kit::NotificationCenter center;
  int calls = 0;
  auto owner = std::make_shared<Owner>();
  center.addObserver(owner, "Ping", nullptr, [&](const kit::Notification&) { ++calls; });
  center.addObserver(owner, "Pong", nullptr, [&](const kit::Notification&) { ++calls; });
  EXPECT_EQ(center.observerCount(), 2u);
  center.post("Ping");
  EXPECT_EQ(calls, 1);

  // Drops the last strong reference; both registrations must end without a removeObserver call.
  owner.reset();
  EXPECT_EQ(center.observerCount(), 0u);
  center.post("Ping");
  center.post("Pong");
  EXPECT_EQ(calls, 1);

  center.addObserver(std::weak_ptr<Owner>(), "Ping", nullptr, [&](const kit::Notification&) { ++calls; });
  EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenterTest, RemovesByOwnerAndName) {
  kit::NotificationCenter center;
  struct Base {
    virtual ~Base() = default;
    int pings = 0, pongs = 0;
  };
  struct Other {
    virtual ~Other() = default;
  };
  // Other comes first, so the Base part lies at a different address than the Derived object,
  // although pointers to either share one control block.
  struct Derived : Other, Base {};
  auto owner = std::make_shared<Derived>();
  center.addObserver(owner, "Ping", nullptr, [o = owner.get()](const kit::Notification&) { ++o->pings; });
  center.addObserver(owner, "Pong", nullptr, [o = owner.get()](const kit::Notification&) { ++o->pongs; });

  // Removing through a base pointer with another address still finds the owner.
  center.removeObserver(std::static_pointer_cast<Base>(owner), "Ping");
  center.post("Ping");
  center.post("Pong");
  EXPECT_EQ(owner->pings, 0);
  EXPECT_EQ(owner->pongs, 1);

  center.removeObserver(owner);
  center.post("Pong");
  EXPECT_EQ(owner->pongs, 1);
  EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenterTest, CallbacksMayAddAndRemoveObserversWhilePosting) {
  kit::NotificationCenter center;
  std::vector<std::string> calls;
  auto first = std::make_shared<Owner>();
  auto second = std::make_shared<Owner>();
  auto late = std::make_shared<Owner>();
  // Runs inside post and calls back into the center; a plain mutex held across callbacks would
  // deadlock here. The late observer joins after this post has begun and is first called by the
  // next one.
  center.addObserver(first, "Ping", nullptr, [&](const kit::Notification&) {
    calls.push_back("first");
    center.removeObserver(first);
    center.removeObserver(second);  // later in this same post: not called
    center.addObserver(late, "Ping", nullptr, [&](const kit::Notification&) { calls.push_back("late"); });
  });
  center.addObserver(second, "Ping", nullptr, [&](const kit::Notification&) { calls.push_back("second"); });

  center.post("Ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  center.post("Ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(NotificationCenterTest, AnOwnerThatLetsGoOfItselfInACallbackIsSafe) {
  kit::NotificationCenter center;
  auto owner = std::make_shared<Owner>();
  std::weak_ptr<Owner> watch = owner;
  center.addObserver(owner, "Ping", nullptr, [&, o = owner.get()](const kit::Notification& n) {
    owner.reset();             // the center still holds it for this call
    o->heard.push_back(n.name);  // so this is safe
  });
  center.post("Ping");
  // The center's own hold must end with the call, otherwise the owner would outlive the post.
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenterTest, ATokenObservesWhileHeld) {
  kit::NotificationCenter center;
  int calls = 0;
  // This overload takes no owner and returns a token instead. Dropping the token ends the
  // registration, so the result must be kept.
  auto token = center.addObserver("Ping", nullptr, [&](const kit::Notification&) { ++calls; });
  center.post("Ping");
  token.reset();
  center.post("Ping");
  EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, TheDefaultCenterIsOneAndUsesThePlatformNames) {
  EXPECT_EQ(&kit::NotificationCenter::defaultCenter(), &kit::NotificationCenter::defaultCenter());
  EXPECT_STREQ(kit::ApplicationDidBecomeActiveNotification, "UIApplicationDidBecomeActiveNotification");
  EXPECT_STREQ(kit::MoviePlayerPlaybackDidFinishReasonUserInfoKey,
               "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey");
  int calls = 0;
  // The default center outlives this test, and the callback refers to the local calls. The owner
  // is declared after calls and so is destroyed first, which ends the registration in time.
  auto owner = std::make_shared<Owner>();
  kit::NotificationCenter::defaultCenter().addObserver(owner, kit::ApplicationDidEnterBackgroundNotification,
                                                       nullptr, [&](const kit::Notification&) { ++calls; });
  kit::NotificationCenter::defaultCenter().post(kit::ApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, ConcurrentPostsAndRegistrationsAreSafe) {
  kit::NotificationCenter center;
  // Atomic because a post on one thread may run callbacks registered by the others.
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto owner = std::make_shared<Owner>();
        center.addObserver(owner, "Ping", nullptr, [&](const kit::Notification&) { ++calls; });
        center.post("Ping");
      }
    });
  }
  for (auto& t : threads) t.join();
  // Four threads with 200 posts each give 800 calls, since a post reaches at least the observer
  // its own thread has just added. It may also reach those of other threads, hence a lower bound
  // and not an exact count.
  EXPECT_GE(calls.load(), 800);
  EXPECT_EQ(center.observerCount(), 0u);
}

}  // namespace
