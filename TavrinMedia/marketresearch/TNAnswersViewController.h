#pragma once
// The choice-question screen: one class asks all twelve choice questions of
// the survey profile. The question stands in the collection view's header,
// each answer is a row with a checkmark, and the footer carries Back and
// Next and, on the children question, the row that asks for the child's date
// of birth through a date picker. Pets and devices take several answers, of
// which the last excludes every other.
//
// The flow makes the screen, loads its view (viewDidLoad resets the set-up),
// then sets the date row, multiple selection, the answers, the profile key
// and the stored selection. Every change of the answer goes to the flow at
// once (answerChanged / answerChangedResponses); the child's date goes
// straight into the profile. Next is enabled only while the question is
// answered completely.
//
// The footer may be dequeued again while the screen shows (when it scrolls
// back into view); each time the screen connects its buttons, points its own
// outlets at it and derives Next and the date row afresh.
//
// Threading: main thread only; the picker panel's fades run on the main
// run loop's clock.
//
//   screen->view();                                       // viewDidLoad
//   screen->collectionView()->setAllowsMultipleSelection(true);
//   screen->setDatasource({"Dog", "Cat", "None of the above"});
//   screen->setPropertyKey("pets");
//   screen->setSelectedIndices({kit::IndexPath::forItem(1, 0)});
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/Label.h"
#include "TavrinMedia/common/TNBorderedUIView.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNAnswersViewController : public TNProfileBaseViewController,
                                public kit::CollectionViewDataSource,
                                public kit::CollectionViewSupplementaryElement,
                                public kit::CollectionViewDelegate,
                                public kit::CollectionViewSizeForItem,
                                public kit::CollectionViewHeaderReferenceSize,
                                public kit::CollectionViewFooterReferenceSize,
                                public kit::CollectionViewInsetForSection,
                                public kit::CollectionViewMinimumLineSpacing,
                                public kit::CollectionViewMinimumInteritemSpacing,
                                public kit::CollectionViewDidSelectItem,
                                public kit::CollectionViewDidDeselectItem {
 public:
  static constexpr double kRowHeight = 55;
  static constexpr double kHeaderFontSize = 19;
  static constexpr double kHeaderExtraHeight = 50;
  static constexpr double kFooterHeight = 75;
  static constexpr double kFooterHeightWithDateRow = 200;
  static constexpr double kPickerFadeDuration = 0.2;
  static constexpr const char* kNoDateTitle = "MM/DD/YY";
  // kit's date formatting keeps no state, so the field's formatter is its pattern.
  static constexpr const char* kFieldDateFormat = "MM/dd/yy";

  explicit TNAnswersViewController(std::optional<std::string> nibName = std::string("TNAnswersViewController"),
                                   const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNAnswersViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Registers the cell, header and footer nibs; no answer touched yet and
  // no date row until the flow sets one.
  void viewDidLoad() override;
  // Selects the stored answers, telling nobody: nothing is stored again.
  void viewDidAppear(bool animated) override;

  // The child's date as "MM/dd/yy" on the date button.
  void setDOB();
  // The date row on (white, black label, button enabled) or greyed
  // ("E7E7E7", light-grey label, button disabled reading "MM/DD/YY").
  void enableDateInput();
  void disableDateInput();

  // Pets and devices: the last answer excludes every other. Deselects
  // without telling the delegate.
  void refreshSelectionForIndexPath(const kit::IndexPath& indexPath);

  // The footer's date button: the picker panel fades in, the answers freeze.
  void onDOBPressed(kit::Object* sender);
  // The picker's Done: the panel fades out and its date is the child's.
  void onDateDonePressed(kit::Object* sender);

  // --- what the flow configures --------------------------------------------------
  // The answer texts in display order; row n is answer n.
  const std::vector<std::string>& datasource() const { return datasource_; }
  void setDatasource(std::vector<std::string> value) { datasource_ = std::move(value); }
  // The answer stored when the screen was made; empty when none.
  const std::vector<kit::IndexPath>& selectedIndices() const { return selectedIndices_; }
  void setSelectedIndices(std::vector<kit::IndexPath> value) { selectedIndices_ = std::move(value); }
  // The profile key the answer is stored under.
  const std::string& propertyKey() const { return propertyKey_; }
  void setPropertyKey(std::string value) { propertyKey_ = std::move(value); }
  // The row of the answer that needs no child's date; -1: no date row.
  long dateRowIndex() const { return dateRowIndex_; }
  void setDateRowIndex(long value) { dateRowIndex_ = value; }
  // Whether at least one answer was selected after the user's last touch;
  // false before the first.
  bool selectedSomething() const { return selectedSomething_; }

  // --- outlets -------------------------------------------------------------------
  std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_.lock(); }
  // The date row of the footer last configured.
  std::shared_ptr<kit::Label> dateQuestionLabel() const { return dateQuestionLabel_.lock(); }
  std::shared_ptr<TNBorderedUIView> dateInputView() const { return dateInputView_.lock(); }
  std::shared_ptr<kit::Button> dateBtn() const { return dateBtn_.lock(); }
  std::shared_ptr<kit::View> datePickerView() const { return datePickerView_.lock(); }
  std::shared_ptr<kit::DatePicker> uiDatePicker() const { return uiDatePicker_.lock(); }

  // --- collection view -------------------------------------------------------------
  long numberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(
      kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                  const kit::IndexPath& indexPath) override;
  void didDeselectItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;
  kit::Size sizeForItemAtIndexPath(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                   const kit::IndexPath& indexPath) override;
  kit::Size referenceSizeForHeaderInSection(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                            long section) override;
  kit::Size referenceSizeForFooterInSection(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                            long section) override;
  kit::EdgeInsets insetForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                         long section) override;
  double minimumLineSpacingForSectionAtIndex(kit::CollectionView& collectionView, kit::CollectionViewLayout& layout,
                                             long section) override;
  double minimumInteritemSpacingForSectionAtIndex(kit::CollectionView& collectionView,
                                                  kit::CollectionViewLayout& layout, long section) override;

 private:
  std::shared_ptr<kit::CollectionReusableView> configuredFooter(kit::CollectionView& collectionView,
                                                                const kit::IndexPath& indexPath);
  bool hasExclusiveLastAnswer() const;
  void tellSelection(kit::CollectionView& collectionView, const kit::IndexPath& indexPath);
  double viewWidth();

  std::vector<std::string> datasource_;
  std::vector<kit::IndexPath> selectedIndices_;
  std::string propertyKey_;
  long dateRowIndex_ = -1;
  bool selectedSomething_ = false;
  // The user has selected or deselected an answer on this screen.
  bool touched_ = false;
  std::weak_ptr<kit::CollectionView> collectionView_;
  std::weak_ptr<kit::Label> dateQuestionLabel_;
  std::weak_ptr<TNBorderedUIView> dateInputView_;
  std::weak_ptr<kit::Button> dateBtn_;
  std::weak_ptr<kit::View> datePickerView_;
  std::weak_ptr<kit::DatePicker> uiDatePicker_;
};

}  // namespace tavrin
