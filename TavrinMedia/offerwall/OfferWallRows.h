#pragma once
// What each item of the offer wall's list shows, worked out from the counts
// alone: the survey-profile card or up to two survey rows above the offers.
// It knows no view; the wall makes a new one whenever a count changes.
//
// The card shows exactly when the last survey request found no profile (or
// failed) and the publisher has profile surveys on; it then takes the place
// of the survey rows.
//
//   OfferWallRows rows{{.shouldShowMakeProfileCard = true, .profileSurveysToggle = true, .offers = 30}};
//   rows.count();                 // 31
//   rows.rowAt(1);                // {Kind::Offer, 0}
//   rows.itemOf({Kind::Offer, 29}); // 30
#include <optional>

#include "kit/ui/Geometry.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

struct TAVRIN_EXPORT OfferWallRow {
  enum class Kind { Card, Survey, Offer };
  Kind kind = Kind::Offer;
  // The entry of its own list (0 for the card).
  long index = 0;

  bool operator==(const OfferWallRow&) const = default;
};

class TAVRIN_EXPORT OfferWallRows {
 public:
  // Survey replies show at most this many rows.
  static constexpr long kMaxSurveyRows = 2;

  struct Counts {
    bool shouldShowMakeProfileCard = false;
    bool profileSurveysToggle = false;
    long surveys = 0;  // entries of the survey list (none counts as 0)
    long offers = 0;
  };

  OfferWallRows() = default;
  explicit OfferWallRows(Counts counts);

  bool showsCard() const { return counts_.shouldShowMakeProfileCard && counts_.profileSurveysToggle; }
  // The rows above the offers.
  long rowsAbove() const;
  long count() const { return rowsAbove() + counts_.offers; }

  // None outside 0..count()-1.
  std::optional<OfferWallRow> rowAt(long item) const;
  // The item that shows the row; none when the list does not show it.
  std::optional<long> itemOf(const OfferWallRow& row) const;
  // Whether the item shows the last offer of the list, the moment to ask
  // for the next page.
  bool isLastOffer(long item) const;

  // Every kind of row has the same size: two columns wider than 600 points.
  static kit::Size itemSize(double listWidth);

 private:
  long surveyRows() const;

  Counts counts_;
};

}  // namespace tavrin
