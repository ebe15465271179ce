/*
 * Runs one choice question on a collection view. The answers come from datasource_; a tap goes
 * through didSelectItemAtIndexPath or didDeselectItemAtIndexPath to the flow and then decides the
 * state of Next. The same decision is made again in configuredFooter, which works from
 * selectedIndices_ until the user touches an answer and from the live selection afterwards. On a
 * question with a date row the profile's child date is part of that decision, so it is cleared on
 * each selection and set again by the picker's Done.
 */
#include "TavrinMedia/marketresearch/TNAnswersViewController.h"

#include <limits>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Dates.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ClassRegistry.h"
#include "kit/ui/Color.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/Font.h"
#include "kit/ui/Nib.h"
#include "TavrinMedia/common/ColorHex.h"
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewCell.h"
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewFooter.h"
#include "TavrinMedia/marketresearch/TNAnswerCollectionViewHeader.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

TNAnswersViewController::TNAnswersViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

// The cell, header and footer nibs are this screen's alone.
void TNAnswersViewController::registerClass(kit::ClassRegistry& registry) {
  TNAnswerCollectionViewCell::registerClass(registry);
  TNAnswerCollectionViewHeader::registerClass(registry);
  TNAnswerCollectionViewFooter::registerClass(registry);
  registry.registerClass<TNAnswersViewController>("TNAnswersViewController", "TNProfileBaseViewController")
      .weakOutlet("collectionView", &TNAnswersViewController::collectionView_)
      .weakOutlet("datePickerView", &TNAnswersViewController::datePickerView_)
      .weakOutlet("uiDatePicker", &TNAnswersViewController::uiDatePicker_)
      .action("onDateDonePressed:", &TNAnswersViewController::onDateDonePressed);
}

// --- screen ---------------------------------------------------------------------

void TNAnswersViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  if (auto list = collectionView()) {
    const auto& bundle = kit::Bundle::bundleForClass();
    list->registerNib(kit::Nib::nibWithNibName(TNAnswerCollectionViewCell::identifier(), bundle),
                      TNAnswerCollectionViewCell::identifier());
    list->registerNibForSupplementaryView(
        kit::Nib::nibWithNibName(TNAnswerCollectionViewHeader::identifier(), bundle),
        kit::CollectionElementKindSectionHeader, TNAnswerCollectionViewHeader::identifier());
    list->registerNibForSupplementaryView(
        kit::Nib::nibWithNibName(TNAnswerCollectionViewFooter::identifier(), bundle),
        kit::CollectionElementKindSectionFooter, TNAnswerCollectionViewFooter::identifier());
  }
  selectedSomething_ = false;
  touched_ = false;
  // A date row set before the view loads is lost here, while the answers, the key and the stored
  // selection are left as they are.
  dateRowIndex_ = -1;
}

void TNAnswersViewController::viewDidAppear(bool animated) {
  TNProfileBaseViewController::viewDidAppear(animated);
  auto list = collectionView();
  if (!list) return;
  // A stored answer outside this question's list (another answer table)
  // selects nothing, so it is never stored back.
  for (const auto& path : selectedIndices_)
    if (path.section == 0 && path.item >= 0 && path.item < long(datasource_.size()))
      list->selectItemAtIndexPath(path, false, kit::CollectionViewScrollPosition::None);
}

// --- the date row -----------------------------------------------------------------

void TNAnswersViewController::setDOB() {
  auto button = dateBtn();
  // There is no date button until a footer has been configured, and that footer's set-up shows the
  // date itself.
  if (!button) return;
  auto owner = profile();
  const std::optional<kit::Date> date = owner ? owner->dob_child() : std::nullopt;
  button->setTitle(date ? kit::formatDate(*date, kFieldDateFormat) : std::string(kNoDateTitle),
                   kit::ControlState::Normal);
}

// Leaves the button's title alone, so callers put the right text there themselves: setDOB for a
// known date, the placeholder for none.
void TNAnswersViewController::enableDateInput() {
  if (auto input = dateInputView()) input->setBackgroundColor(kit::Color::whiteColor());
  if (auto label = dateQuestionLabel()) label->setTextColor(kit::Color::blackColor());
  if (auto button = dateBtn()) button->setEnabled(true);
}

// Resets only what is shown; the date in the profile is untouched, and callers that want it gone
// clear it themselves.
void TNAnswersViewController::disableDateInput() {
  if (auto input = dateInputView()) input->setBackgroundColor(colorFromHex(std::string("E7E7E7")));
  if (auto label = dateQuestionLabel()) label->setTextColor(kit::Color::lightGrayColor());
  if (auto button = dateBtn()) {
    button->setEnabled(false);
    button->setTitle(std::string(kNoDateTitle), kit::ControlState::Normal);
  }
}

void TNAnswersViewController::onDOBPressed(kit::Object*) {
  if (auto list = collectionView()) list->setUserInteractionEnabled(false);
  // The animation holds the panel weakly, so a fade does not keep the view alive.
  std::weak_ptr<kit::View> panel = datePickerView_;
  kit::View::animate(kPickerFadeDuration, [panel] {
    if (auto view = panel.lock()) view->setAlpha(1.0);
  });
}

void TNAnswersViewController::onDateDonePressed(kit::Object*) {
  if (auto list = collectionView()) list->setUserInteractionEnabled(true);
  std::weak_ptr<kit::View> panel = datePickerView_;
  kit::View::animate(kPickerFadeDuration, [panel] {
    if (auto view = panel.lock()) view->setAlpha(0.0);
  });
  auto picker = uiDatePicker();
  // The date must be in the profile before setDOB, which reads it back from there to title the
  // button.
  if (auto owner = profile(); owner && picker) owner->setDob_child(picker->date());
  setDOB();
  // The date button is enabled only for an answer that needs a date, so with the date given the
  // question is complete.
  enableNextBtn();
}

// --- collection view --------------------------------------------------------------

long TNAnswersViewController::numberOfItemsInSection(kit::CollectionView&, long) { return long(datasource_.size()); }

std::shared_ptr<kit::CollectionViewCell> TNAnswersViewController::cellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell =
      collectionView.dequeueReusableCellWithReuseIdentifier(TNAnswerCollectionViewCell::identifier(), indexPath);
  auto answerCell = std::dynamic_pointer_cast<TNAnswerCollectionViewCell>(cell);
  // A cell of another type is handed back unfilled.
  if (!answerCell) return cell;
  const long row = indexPath.item;
  const long count = long(datasource_.size());
  if (auto label = answerCell->value()) label->setText(row >= 0 && row < count ? datasource_[size_t(row)] : "");
  // The last row has no line under it: with three answers, row 2 equals 3 - 1 and hides its
  // separator.
  if (auto line = answerCell->separator()) line->setHidden(row == count - 1);
  return cell;
}

std::shared_ptr<kit::CollectionReusableView> TNAnswersViewController::viewForSupplementaryElementOfKind(
    kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath) {
  // Any kind other than the header gets the footer.
  if (kind != kit::CollectionElementKindSectionHeader) return configuredFooter(collectionView, indexPath);
  auto view = collectionView.dequeueReusableSupplementaryViewOfKind(kind, TNAnswerCollectionViewHeader::identifier(),
                                                                    indexPath);
  if (auto header = std::dynamic_pointer_cast<TNAnswerCollectionViewHeader>(view))
    if (auto label = header->questionLabel()) label->setText(questionText().value_or(""));
  return view;
}

// Prepares a dequeued footer from scratch: connects its buttons, points the screen's outlets at
// it, blocks everything, then opens what the current answer allows.
std::shared_ptr<kit::CollectionReusableView> TNAnswersViewController::configuredFooter(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto view = collectionView.dequeueReusableSupplementaryViewOfKind(
      kit::CollectionElementKindSectionFooter, TNAnswerCollectionViewFooter::identifier(), indexPath);
  auto footer = std::dynamic_pointer_cast<TNAnswerCollectionViewFooter>(view);
  if (!footer) return view;
  footer->setShowDateRow(dateRowIndex_ >= 0);

  // A reused footer still carries the screen's actions: replaced, not added
  // again, so one tap sends one message.
  std::weak_ptr<TNAnswersViewController> weakSelf = sharedAs<TNAnswersViewController>();
  // The handler holds the screen weakly, so a footer waiting for reuse does not keep the screen
  // alive, and a tap after the screen is gone does nothing.
  const auto connect = [&](const std::shared_ptr<kit::Button>& button, void (TNAnswersViewController::*action)(
                                                                           kit::Object*)) {
    if (!button) return;
    button->removeTarget(this);
    button->addTarget(
        weakSelf,
        [weakSelf, action](kit::Object* sender) {
          if (auto self = weakSelf.lock()) ((*self).*action)(sender);
        },
        kit::ControlEvent::TouchUpInside);
  };
  connect(footer->nextBtn(), &TNAnswersViewController::onNextBtnPressed);
  connect(footer->prevBtn(), &TNAnswersViewController::onPrevBtnPressed);
  connect(footer->dateBtn(), &TNAnswersViewController::onDOBPressed);

  setNextBtn(footer->nextBtn());
  setPrevBtn(footer->prevBtn());
  // These outlets must point at this footer before disableDateInput and enableDateInput run, as
  // both reach the views through them; otherwise they would restyle the footer configured before.
  dateQuestionLabel_ = footer->questionLabel();
  dateInputView_ = footer->inputView();
  dateBtn_ = footer->dateBtn();

  // The blocked state is the starting point, so the early returns below for an unanswered question
  // leave Next disabled and the date row greyed.
  disableNextBtn();
  disableDateInput();
  const std::vector<kit::IndexPath> selection = collectionView.indexPathsForSelectedItems();
  // Before the first touch the stored answer counts even if the list shows no selection yet, since
  // viewDidAppear selects it only later.
  if (selectedIndices_.empty() && !selectedSomething_) return view;
  // Once the user has touched the answers, the stored ones no longer count:
  // a question whose every answer was deselected stays unanswered.
  if (touched_ && selection.empty()) return view;
  if (dateRowIndex_ < 0) {
    enableNextBtn();
    return view;
  }
  // Neither list is empty here: selectedSomething_ is set only together with touched_, and a
  // touched, empty selection has already returned; without it, the first check guarantees a stored
  // answer.
  const kit::IndexPath current = selectedSomething_ ? selection.front() : selectedIndices_.front();
  // With dateRowIndex_ 0, answer 0 enables Next at once, while answer 2 needs a child's date in
  // the profile first.
  if (current.item == dateRowIndex_) {
    enableNextBtn();
    disableDateInput();
  } else if (auto owner = profile(); owner && owner->dob_child()) {
    setDOB();
    enableDateInput();
    enableNextBtn();
  } else {
    // The date is still missing, so its row opens and Next stays disabled until the picker's Done.
    enableDateInput();
  }
  return view;
}

bool TNAnswersViewController::hasExclusiveLastAnswer() const {
  return propertyKey_ == "devices" || propertyKey_ == "pets";
}

// With three answers the last is 2: a tap on 0 deselects 2, and a tap on 2 deselects 0 and 1. It
// runs after deselections too, where it finds nothing more to clear as long as the rule already
// held.
void TNAnswersViewController::refreshSelectionForIndexPath(const kit::IndexPath& indexPath) {
  auto list = collectionView();
  if (!list) return;
  const long last = long(datasource_.size()) - 1;
  if (indexPath.item != last) {
    list->deselectItemAtIndexPath(kit::IndexPath::forItem(last, 0), true);
    return;
  }
  for (const auto& path : list->indexPathsForSelectedItems())
    if (path.item != last) list->deselectItemAtIndexPath(path, true);
}

// Multiple choice: the exclusive rule first, then the selection as it stands.
void TNAnswersViewController::tellSelection(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  // The rule must run before the selection is read, or the flow would be sent the last answer
  // together with the ones it excludes.
  if (hasExclusiveLastAnswer()) refreshSelectionForIndexPath(indexPath);
  if (auto flow = delegate()) flow->answerChangedResponses(propertyKey_, collectionView.indexPathsForSelectedItems());
}

void TNAnswersViewController::didSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                                       const kit::IndexPath& indexPath) {
  if (collectionView.allowsMultipleSelection()) {
    tellSelection(collectionView, indexPath);
  } else if (auto flow = delegate()) {
    // A single choice sends just the tapped row, a multiple choice the whole selection.
    flow->answerChanged(propertyKey_, indexPath);
  }
  touched_ = true;
  selectedSomething_ = !collectionView.indexPathsForSelectedItems().empty();
  if (dateRowIndex_ >= 0) {
    auto owner = profile();
    // A date belongs to the answer it was picked for, so each new selection drops it. A footer
    // configured later then finds no date and keeps Next disabled.
    if (owner) owner->setDob_child(std::nullopt);
    if (indexPath.item != dateRowIndex_) {
      if (auto button = dateBtn()) button->setTitle(std::string(kNoDateTitle), kit::ControlState::Normal);
      enableDateInput();
      disableNextBtn();
      // Returning here skips the enabling of Next at the end; onDateDonePressed enables it once a
      // date is picked.
      return;
    }
    disableDateInput();
  }
  enableNextBtn();
}

void TNAnswersViewController::didDeselectItemAtIndexPath(kit::CollectionView& collectionView,
                                                         const kit::IndexPath& indexPath) {
  // A single choice reports nothing here, since the flow hears of the replacing answer through
  // didSelectItemAtIndexPath.
  if (collectionView.allowsMultipleSelection()) tellSelection(collectionView, indexPath);
  touched_ = true;
  selectedSomething_ = !collectionView.indexPathsForSelectedItems().empty();
  // With answers 0 and 1 selected, deselecting 0 leaves Next as it was; deselecting 1 as well
  // disables it.
  if (!selectedSomething_) disableNextBtn();
}

// --- layout -----------------------------------------------------------------------

double TNAnswersViewController::viewWidth() { return view()->bounds().size.width; }

kit::Size TNAnswersViewController::sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&,
                                                          const kit::IndexPath&) {
  // Each row takes the full width of the view, so answers stack one to a line.
  return {viewWidth(), kRowHeight};
}

kit::Size TNAnswersViewController::referenceSizeForHeaderInSection(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                   long) {
  // The height is left unbounded so that a long question wraps within the view's width and is
  // measured in full. A text 46 high gives a header of 96.
  const kit::Rect measured =
      kit::boundingRectWithSize(questionText().value_or(""), kit::Font::systemFontOfSize(kHeaderFontSize),
                                {viewWidth(), std::numeric_limits<double>::max()});
  return {measured.size.width, measured.size.height + kHeaderExtraHeight};
}

kit::Size TNAnswersViewController::referenceSizeForFooterInSection(kit::CollectionView&, kit::CollectionViewLayout&,
                                                                   long) {
  // The footer is 75 high without a date row and 200 with one, so dateRowIndex_ has to be set
  // before the layout asks.
  return {viewWidth(), dateRowIndex_ < 0 ? kFooterHeight : kFooterHeightWithDateRow};
}

kit::EdgeInsets TNAnswersViewController::insetForSectionAtIndex(kit::CollectionView&, kit::CollectionViewLayout&,
                                                               long) {
  return {};
}

double TNAnswersViewController::minimumLineSpacingForSectionAtIndex(kit::CollectionView&,
                                                                    kit::CollectionViewLayout&, long) {
  // With no gaps and no insets, three answers fill exactly 3 x 55 = 165 between header and footer.
  return 0;
}

double TNAnswersViewController::minimumInteritemSpacingForSectionAtIndex(kit::CollectionView&,
                                                                         kit::CollectionViewLayout&, long) {
  return 0;
}

}  // namespace tavrin
