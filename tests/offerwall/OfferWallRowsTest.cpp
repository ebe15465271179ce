// The wall's row mapping on its own: counts in, what each item shows out,
// and back, with no screen.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "TavrinMedia/offerwall/OfferWallRows.h"

namespace {

using tavrin::OfferWallRow;
using tavrin::OfferWallRows;
using Kind = OfferWallRow::Kind;

// The number is the index within the row's own kind, not the item's place in the list: under a
// card, offer(0) is item 1.
OfferWallRow card() { return {Kind::Card, 0}; }
OfferWallRow survey(long i) { return {Kind::Survey, i}; }
OfferWallRow offer(long i) { return {Kind::Offer, i}; }

TEST(OfferWallRowsTest, EachItemShowsTheCardASurveyOrAnOfferAndMapsBack) {
  struct Case {
    const char* name;
    // The cases without field names give, in order, card wanted, toggle on, surveys, offers:
    // {true, true, 2, 1} wants the card, has the toggle on, two surveys and one offer.
    OfferWallRows::Counts counts;
    std::vector<OfferWallRow> items;  // every item, in order
  };
  const std::vector<Case> cases = {
      {"nothing yet", {}, {}},
      {"offers only", {.offers = 3}, {offer(0), offer(1), offer(2)}},
      {"card wanted and toggle on", {true, true, 0, 2}, {card(), offer(0), offer(1)}},
      {"card wanted, toggle off", {true, false, 0, 2}, {offer(0), offer(1)}},
      {"toggle on, no card wanted", {false, true, 0, 2}, {offer(0), offer(1)}},
      {"card alone", {true, true, 0, 0}, {card()}},
      {"one survey", {false, true, 1, 2}, {survey(0), offer(0), offer(1)}},
      {"two surveys", {false, false, 2, 1}, {survey(0), survey(1), offer(0)}},
      {"five surveys show two", {false, true, 5, 1}, {survey(0), survey(1), offer(0)}},
      {"surveys and no offers", {false, true, 2, 0}, {survey(0), survey(1)}},
      // The card takes the place of the survey rows.
      {"card over a survey list", {true, true, 2, 1}, {card(), offer(0)}},
      {"negative counts read as none", {false, false, -3, -1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OfferWallRows rows(c.counts);
    // A wrong count ends the test here, before the loop asks for items the list may not have.
    ASSERT_EQ(rows.count(), long(c.items.size()));
    for (long item = 0; item < long(c.items.size()); ++item) {
      EXPECT_EQ(rows.rowAt(item), c.items[size_t(item)]) << "item " << item;
      EXPECT_EQ(rows.itemOf(c.items[size_t(item)]), item) << "item " << item;
    }
    // One step outside either end has no row; for an empty list the second check asks for item 0.
    EXPECT_EQ(rows.rowAt(-1), std::nullopt);
    EXPECT_EQ(rows.rowAt(rows.count()), std::nullopt);
  }
}

TEST(OfferWallRowsTest, RowsTheListDoesNotShowHaveNoItem) {
  // The card stands in for the two surveys, so survey(0) has no item. Three offers are numbered 0
  // to 2, which leaves offer(3) just past the end.
  const OfferWallRows withCard({true, true, 2, 3});
  EXPECT_EQ(withCard.itemOf(survey(0)), std::nullopt);
  EXPECT_EQ(withCard.itemOf(offer(3)), std::nullopt);
  EXPECT_EQ(withCard.itemOf(offer(-1)), std::nullopt);
  const OfferWallRows withSurveys({false, true, 5, 3});
  EXPECT_EQ(withSurveys.itemOf(card()), std::nullopt);
  EXPECT_EQ(withSurveys.itemOf(survey(2)), std::nullopt);
  // Only two of the five surveys are shown, so offer(2) is item 2 + 2 = 4.
  EXPECT_EQ(withSurveys.itemOf(offer(2)), 4);
}

TEST(OfferWallRowsTest, OnlyTheLastOfferAsksForTheNextPage) {
  // 30 offers under two survey rows: offer 29 is item 31.
  const OfferWallRows rows({false, true, 2, 30});
  EXPECT_EQ(rows.itemOf(offer(29)), 31);
  // There are 32 items, 0 to 31, and just one may answer true, or the next page would be asked for
  // too early.
  for (long item = 0; item < rows.count(); ++item) EXPECT_EQ(rows.isLastOffer(item), item == 31) << item;
  EXPECT_FALSE(rows.isLastOffer(32));
  // The card alone, or surveys alone, has no last offer.
  EXPECT_FALSE(OfferWallRows({true, true, 0, 0}).isLastOffer(0));
  EXPECT_FALSE(OfferWallRows({false, true, 2, 0}).isLastOffer(1));
  // The card is item 0, so the single offer is item 1.
  EXPECT_TRUE(OfferWallRows({true, true, 0, 1}).isLastOffer(1));
}

TEST(OfferWallRowsTest, ItemsTakeTwoColumnsAbove600Points) {
  struct Case {
    double width;
    double itemWidth, itemHeight;
  };
  // 600 itself still has one column. 601 has two, each 601 / 2 = 300.5 wide, and the taller
  // height.
  for (const Case& c : {Case{320, 320, 140}, Case{600, 600, 140}, Case{601, 300.5, 150}, Case{1024, 512, 150}}) {
    const auto size = OfferWallRows::itemSize(c.width);
    EXPECT_EQ(size.width, c.itemWidth) << c.width;
    EXPECT_EQ(size.height, c.itemHeight) << c.width;
  }
}

}  // namespace
