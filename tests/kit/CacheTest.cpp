/*
 * Checks a cache of shared values that drops the least recently used ones until cost and count fit
 * their limits. Storing a value and reading it both make it the most recent, so the order in which
 * a test reads its keys decides what is evicted next. Lowering a limit evicts at once.
 */
#include "kit/foundation/Cache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Blob = std::string;

std::shared_ptr<Blob> blob(const char* text) { return std::make_shared<Blob>(text); }

TEST(CacheTest, EvictsTheLeastRecentlyUsedWhenTheCostPassesTheLimit) {
  kit::Cache<Blob> cache;
  cache.setTotalCostLimit(100);
  cache.setObject("a", blob("A"), 40);
  cache.setObject("b", blob("B"), 40);
  ASSERT_TRUE(cache.objectForKey("a"));  // a is now more recent than b
  // 40 + 40 + 40 = 120 passes the limit of 100, so b, the oldest, goes and 80 remain.
  cache.setObject("c", blob("C"), 40);

  EXPECT_EQ(*cache.objectForKey("a"), "A");
  EXPECT_FALSE(cache.objectForKey("b"));
  EXPECT_EQ(*cache.objectForKey("c"), "C");
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_EQ(cache.totalCost(), 80u);

  // 80 + 90 = 170: dropping a leaves 130, still too much, and dropping c leaves 90.
  cache.setObject("d", blob("D"), 90);  // pushes out everything older
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.totalCost(), 90u);
  EXPECT_TRUE(cache.objectForKey("d"));
}

TEST(CacheTest, AValueCostingMoreThanTheLimitIsNotKept) {
  kit::Cache<Blob> cache;
  cache.setTotalCostLimit(10);
  cache.setObject("small", blob("s"), 5);
  cache.setObject("huge", blob("h"), 11);
  EXPECT_FALSE(cache.objectForKey("huge"));
  // The attempt also cost "small" its place, although its 5 would have fitted alone.
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(CacheTest, ReplacingRemovingAndLoweringTheLimit) {
  kit::Cache<const Blob> cache;  // no limit
  for (int i = 0; i < 10; ++i) cache.setObject("k" + std::to_string(i), blob("v"), 100);
  EXPECT_EQ(cache.count(), 10u);
  EXPECT_EQ(cache.totalCost(), 1000u);

  cache.setObject("k0", blob("new"), 1);  // replaces, cost follows
  EXPECT_EQ(*cache.objectForKey("k0"), "new");
  // 1000 - 100 + 1 = 901.
  EXPECT_EQ(cache.totalCost(), 901u);

  cache.removeObjectForKey("k1");
  cache.removeObjectForKey("absent");
  EXPECT_EQ(cache.count(), 9u);
  cache.setObject("k2", nullptr);  // no value removes
  EXPECT_EQ(cache.count(), 8u);

  // Recency now, newest first: k0 (cost 1), k9, k8, …, k3 (100 each).
  cache.setTotalCostLimit(301);
  // 1 + 3 × 100 = 301 fits exactly, as a total equal to the limit is allowed; k6 would make it
  // 401.
  EXPECT_EQ(cache.totalCost(), 301u);
  EXPECT_EQ(cache.count(), 4u);
  for (const char* key : {"k9", "k8", "k7", "k0"}) EXPECT_TRUE(cache.objectForKey(key)) << key;
  EXPECT_FALSE(cache.objectForKey("k6"));

  cache.setCountLimit(1);
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_TRUE(cache.objectForKey("k0"));  // the one read last

  cache.removeAllObjects();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(CacheTest, HandsOutSharedValuesThatOutliveEviction) {
  kit::Cache<Blob> cache;
  cache.setObject("a", blob("A"), 1);
  auto held = cache.objectForKey("a");
  cache.removeAllObjects();
  // The caller's shared pointer keeps the value alive after the cache has let go of it.
  EXPECT_EQ(*held, "A");
}

TEST(CacheTest, IsSafeFromSeveralThreads) {
  kit::Cache<Blob> cache;
  cache.setTotalCostLimit(50);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        // The threads share 20 keys, which would cost 20 × 5 = 100 against a limit of 50, so they
        // keep replacing and evicting each other's entries.
        const std::string key = std::to_string((t * 7 + i) % 20);
        cache.setObject(key, blob("x"), 5);
        cache.objectForKey(key);
        if (i % 10 == 0) cache.removeObjectForKey(key);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_LE(cache.totalCost(), 50u);
  // Each entry costs 5, so a lost update of either figure would break this equality.
  EXPECT_EQ(cache.totalCost(), cache.count() * 5);
}

}  // namespace
