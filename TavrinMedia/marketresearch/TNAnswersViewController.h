#pragma once
// The choice-question screen: one class asks all twelve choice questions of
// the survey profile. The flow makes it, loads its view, then sets the
// question's answers, its profile key and the stored selection.
//
// Threading: main thread only.
//
//   flow->configureVCForIndex(4, answers);   // marital: datasource, propertyKey, selectedIndices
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

namespace tavrin {

class TNAnswersViewController : public TNProfileBaseViewController {
 public:
  explicit TNAnswersViewController(std::optional<std::string> nibName = std::string("TNAnswersViewController"),
                                   const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNAnswersViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Resets the question's set-up (no date row) before the flow configures it.
  void viewDidLoad() override;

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

  // --- outlets -------------------------------------------------------------------
  std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_.lock(); }
  std::shared_ptr<kit::Label> dateQuestionLabel() const { return dateQuestionLabel_.lock(); }
  std::shared_ptr<TNBorderedUIView> dateInputView() const { return dateInputView_.lock(); }
  std::shared_ptr<kit::Button> dateBtn() const { return dateBtn_.lock(); }
  std::shared_ptr<kit::View> datePickerView() const { return datePickerView_.lock(); }
  std::shared_ptr<kit::DatePicker> uiDatePicker() const { return uiDatePicker_.lock(); }

 private:
  std::vector<std::string> datasource_;
  std::vector<kit::IndexPath> selectedIndices_;
  std::string propertyKey_;
  long dateRowIndex_ = -1;
  std::weak_ptr<kit::CollectionView> collectionView_;
  std::weak_ptr<kit::Label> dateQuestionLabel_;
  std::weak_ptr<TNBorderedUIView> dateInputView_;
  std::weak_ptr<kit::Button> dateBtn_;
  std::weak_ptr<kit::View> datePickerView_;
  std::weak_ptr<kit::DatePicker> uiDatePicker_;
};

}  // namespace tavrin
