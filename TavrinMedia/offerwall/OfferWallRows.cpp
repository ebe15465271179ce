/*
 * Maps list positions to the wall's rows and back, using counts alone. Either one card or a capped
 * number of surveys comes first, and offers follow; rowAt and itemOf both use rowsAbove as the
 * offset, so they must change together.
 */
#include "TavrinMedia/offerwall/OfferWallRows.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr double kTwoColumnsAbove = 600;
constexpr double kNarrowItemHeight = 140;
constexpr double kWideItemHeight = 150;

}  // namespace

// Negative counts become 0, so the row arithmetic never sees them.
OfferWallRows::OfferWallRows(Counts counts) : counts_(counts) {
  counts_.surveys = std::max(0L, counts_.surveys);
  counts_.offers = std::max(0L, counts_.offers);
}

long OfferWallRows::surveyRows() const { return showsCard() ? 0 : std::min(counts_.surveys, kMaxSurveyRows); }

long OfferWallRows::rowsAbove() const { return showsCard() ? 1 : surveyRows(); }

std::optional<OfferWallRow> OfferWallRows::rowAt(long item) const {
  if (item < 0 || item >= count()) return std::nullopt;
  if (showsCard() && item == 0) return OfferWallRow{OfferWallRow::Kind::Card, 0};
  if (item < surveyRows()) return OfferWallRow{OfferWallRow::Kind::Survey, item};
  // With two survey rows, item 5 is offer 3, and itemOf turns offer 3 back into 5.
  return OfferWallRow{OfferWallRow::Kind::Offer, item - rowsAbove()};
}

std::optional<long> OfferWallRows::itemOf(const OfferWallRow& row) const {
  switch (row.kind) {
    case OfferWallRow::Kind::Card:
      if (showsCard() && row.index == 0) return 0;
      return std::nullopt;
    case OfferWallRow::Kind::Survey:
      if (row.index >= 0 && row.index < surveyRows()) return row.index;
      return std::nullopt;
    case OfferWallRow::Kind::Offer:
      if (row.index >= 0 && row.index < counts_.offers) return rowsAbove() + row.index;
      return std::nullopt;
  }
  return std::nullopt;
}

bool OfferWallRows::isLastOffer(long item) const {
  auto row = rowAt(item);
  return row && row->kind == OfferWallRow::Kind::Offer && row->index == counts_.offers - 1;
}

kit::Size OfferWallRows::itemSize(double listWidth) {
  // The comparison is strict: width 600 gives one column of 600 by 140, width 700 two of 350 by
  // 150.
  if (listWidth > kTwoColumnsAbove) return {listWidth * 0.5, kWideItemHeight};
  return {listWidth, kNarrowItemHeight};
}

}  // namespace tavrin
