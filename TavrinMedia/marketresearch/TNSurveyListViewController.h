#pragma once
// The survey list of market research: the paid surveys the service offers
// the user. Stand-alone the flow opens on it; inside the offer wall, which
// lists the surveys itself, it hands over to the questionnaire as it loads.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TNSurvey;

class TAVRIN_EXPORT TNSurveyListViewController : public TNProfileBaseViewController,
                                   public kit::CollectionViewDataSource,
                                   public kit::CollectionViewDelegate,
                                   public kit::CollectionViewSizeForItem,
                                   public kit::CollectionViewInsetForSection,
                                   public kit::CollectionViewMinimumLineSpacing,
                                   public kit::CollectionViewMinimumInteritemSpacing,
                                   public TNSurveyUICollectionViewCellDelegate {
 public:
  explicit TNSurveyListViewController(std::optional<std::string> nibName = std::string("TNSurveyListViewController"),
                                      const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNSurveyListViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Registers the survey cell; inside the offer wall (the flow's parent is
  // one) asks for the questionnaire at once and fetches nothing, else
  // fetches the surveys.
  void viewDidLoad() override;
  void viewWillTransitionToSize(kit::Size size) override;

  // Asks the service for the user's surveys (product kMrProductId on the
  // shared client): listed, none ("noSurveysLabel"), no profile (the
  // questionnaire) or failed (retry). Earlier surveys stay until the next
  // success.
  void getSurveys();
  // The actions of the nib; the sender is not read.
  void retryPressed(kit::Object* sender);
  void onTavrinLogoPressed(kit::Object* sender);
  // Opens the click address; an absent or unusable one opens nothing.
  void onCreditsPressed(const std::optional<std::string>& clickURL) override;

  // --- collection view ---------------------------------------------------------
  long numberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                  const kit::IndexPath& indexPath) override;
  // Two columns 150 high on a view wider than 600 points, else one row 120 high.
  kit::Size sizeForItemAtIndexPath(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                   const kit::IndexPath& indexPath) override;
  kit::EdgeInsets insetForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                         long section) override;
  double minimumLineSpacingForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                             long section) override;
  double minimumInteritemSpacingForSectionAtIndex(kit::CollectionView& collectionView,
                                                  kit::CollectionViewLayout& layout, long section) override;

  // --- outlets and state -------------------------------------------------------
  std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_.lock(); }
  std::shared_ptr<kit::Label> noSurveysLabel() const { return noSurveysLabel_.lock(); }
  std::shared_ptr<kit::ActivityIndicator> activityIndicator() const { return activityIndicator_.lock(); }
  std::shared_ptr<kit::Button> retryBtn() const { return retryBtn_.lock(); }
  std::shared_ptr<kit::Label> errorLabel() const { return errorLabel_.lock(); }
  std::shared_ptr<kit::ImageView> whoopsIcon() const { return whoopsIcon_.lock(); }
  // The surveys shown, in the reply's order; absent until the first success.
  const std::optional<std::vector<std::shared_ptr<TNSurvey>>>& surveyList() const { return surveyList_; }

 private:
  std::weak_ptr<kit::CollectionView> collectionView_;
  std::weak_ptr<kit::Label> noSurveysLabel_;
  std::weak_ptr<kit::ActivityIndicator> activityIndicator_;
  std::weak_ptr<kit::Button> retryBtn_;
  std::weak_ptr<kit::Label> errorLabel_;
  std::weak_ptr<kit::ImageView> whoopsIcon_;
  std::optional<std::vector<std::shared_ptr<TNSurvey>>> surveyList_;
};

}  // namespace tavrin
