/*
 * Gives tests a read-only look into the offer wall and the filters screen. A test calls peer()
 * with a screen or a shared pointer to it and gets a small object holding a const reference,
 * through which each getter reads the screen's current state. Nothing is copied when the peer is
 * made, so a peer must not outlive its screen, while a new one can be made for each check. The one
 * call that changes state is the static reset of the categories, which the whole process shares.
 */
#pragma once
// What the offer wall's and the filters screen's tests read of their inner
// state, through friends of the two classes rather than public accessors.
//
//   auto wall = ...;
//   EXPECT_TRUE(peer(wall).offersList().empty());
//   TNFiltersViewControllerTestPeer::resetCategoryCache();
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavrinMedia/offerwall/TNFiltersViewController.h"
#include "TavrinMedia/offerwall/TNOffersViewController.h"

namespace tavrin::testing {

// The wall must name this class as a friend, since the getters read its private members directly.
// A member renamed there has to be renamed here too.
class TNOffersViewControllerTestPeer {
 public:
  explicit TNOffersViewControllerTestPeer(const TNOffersViewController& wall) : wall_(wall) {}

  std::shared_ptr<kit::View> headerView() const { return wall_.headerView(); }
  const std::shared_ptr<kit::Label>& headerTitle() const { return wall_.headerTitle_; }
  const std::shared_ptr<kit::Button>& btnFilter() const { return wall_.btnFilter_; }
  const std::shared_ptr<kit::Button>& btnSupport() const { return wall_.btnSupport_; }
  std::shared_ptr<kit::Button> closeBtn() const { return wall_.closeBtn(); }
  std::shared_ptr<kit::CollectionView> collectionView() const { return wall_.collectionView(); }
  const std::shared_ptr<kit::ActivityIndicator>& activityIndicator() const { return wall_.activityIndicator_; }
  const std::shared_ptr<kit::Label>& noOffersLabel() const { return wall_.noOffersLabel_; }

  // The lists come back by reference, so a caller that keeps one sees it change as replies arrive,
  // and must not use it once the wall is gone.
  const std::vector<std::shared_ptr<TNOffer>>& offersList() const { return wall_.offersList_; }
  // No value and an empty vector are different states here, so check which one is meant before
  // reading the list.
  const std::optional<std::vector<std::shared_ptr<TNSurvey>>>& surveyList() const { return wall_.surveyList_; }
  const std::shared_ptr<TNProfile>& profile() const { return wall_.profile_; }
  std::uint64_t offset() const { return wall_.offset_; }
  bool moreOffersAvailable() const { return wall_.moreOffersAvailable_; }
  bool loadingOffers() const { return wall_.loadingOffers_; }
  bool loadingSurveys() const { return wall_.loadingSurveys_; }
  bool shouldShowMakeProfileCard() const { return wall_.shouldShowMakeProfileCard_; }
  bool profileSurveysToggle() const { return wall_.profileSurveysToggle_; }
  bool isSpecialOfferAvailable() const { return wall_.isSpecialOfferAvailable_; }
  std::int64_t specialOfferCurrencyCount() const { return wall_.specialOfferCurrencyCount_; }
  const std::shared_ptr<TNSort>& sortParam() const { return wall_.sortParam_; }
  const std::shared_ptr<TNCategory>& categoryParam() const { return wall_.categoryParam_; }
  // Returned by value: the rows describe the wall at the moment of the call and do not follow
  // later replies.
  OfferWallRows rows() const { return wall_.rows(); }
  // Replies that came for lists emptied after they were asked for.
  std::uint64_t repliesDropped() const { return wall_.generation_.dropped(); }

  const std::shared_ptr<TNMarketResearchViewController>& marketResearchVC() const { return wall_.marketResearchVC_; }
  const std::shared_ptr<TNSupportViewController>& supportVC() const { return wall_.supportVC_; }
  const std::shared_ptr<TNFiltersViewController>& filterVC() const { return wall_.filterVC_; }
  bool isSupportViewOpen() const { return wall_.supportPanel_.isOpen(); }
  bool isFiltersViewOpen() const { return wall_.filtersPanel_.isOpen(); }
  // The constraint belongs to the panel object, so the reference is valid only as long as the wall
  // that holds the panel.
  const std::shared_ptr<kit::LayoutConstraint>& supportViewLeftMargin() const {
    return wall_.supportPanel_.slideConstraint();
  }
  const std::shared_ptr<kit::LayoutConstraint>& filtersViewBottomMargin() const {
    return wall_.filtersPanel_.slideConstraint();
  }
  // The header title saved by the panel that is open (or was opened last).
  const std::optional<std::string>& lastHeaderTitle() const {
    return wall_.filtersPanel_.isOpen() ? wall_.filtersPanel_.savedTitle() : wall_.supportPanel_.savedTitle();
  }

 private:
  const TNOffersViewController& wall_;
};

inline TNOffersViewControllerTestPeer peer(const TNOffersViewController& wall) {
  return TNOffersViewControllerTestPeer(wall);
}
// The pointer is dereferenced at once, so it must not be null. The peer does not share ownership:
// the caller's pointer has to keep the wall alive.
inline TNOffersViewControllerTestPeer peer(const std::shared_ptr<TNOffersViewController>& wall) {
  return TNOffersViewControllerTestPeer(*wall);
}
// Takes pointers to classes derived from the wall. For the two screen classes themselves the plain
// overloads match equally well, and C++ then prefers them to a template, so a filters pointer
// still gets the filters peer.
template <class Wall>
TNOffersViewControllerTestPeer peer(const std::shared_ptr<Wall>& wall) {
  return TNOffersViewControllerTestPeer(*wall);
}

class TNFiltersViewControllerTestPeer {
 public:
  explicit TNFiltersViewControllerTestPeer(const TNFiltersViewController& screen) : screen_(screen) {}

  // Forgets the process-wide categories, so a test starts as a new process would.
  static void resetCategoryCache() { TNFiltersViewController::resetCategoryCache(); }

  // Read from the screen at each call, so the same peer shows the new index after a row is tapped.
  long sortKeyIndex() const { return screen_.sortKeyIndex_; }
  long categoryKeyIndex() const { return screen_.categoryKeyIndex_; }

 private:
  const TNFiltersViewController& screen_;
};

inline TNFiltersViewControllerTestPeer peer(const TNFiltersViewController& screen) {
  return TNFiltersViewControllerTestPeer(screen);
}
// As with the wall, the pointer must not be null and must outlive the peer.
inline TNFiltersViewControllerTestPeer peer(const std::shared_ptr<TNFiltersViewController>& screen) {
  return TNFiltersViewControllerTestPeer(*screen);
}

}  // namespace tavrin::testing
