/*
 * Writes one survey into one row and skips any view whose outlet is not connected. A missing name
 * is written as an empty text, because a reused row would otherwise still show the name of its
 * previous survey.
 */
#include "TavrinMedia/marketresearch/SurveyCellFill.h"

#include <string>
#include <utility>

#include "TavrinMedia/common/Utility.h"
#include "TavrinMedia/marketresearch/TNSurveyCollectionViewCell.h"
#include "TavrinMedia/model/TNSurvey.h"

namespace tavrin {

void fillSurveyCell(TNSurveyCollectionViewCell& cell, const TNSurvey& survey,
                    std::weak_ptr<TNSurveyUICollectionViewCellDelegate> delegate) {
  if (auto label = cell.nameLabel()) label->setText(survey.name().value_or(""));
  // Minutes of "5" read "5 minutes survey".
  if (auto label = cell.minutesLabel()) label->setText(survey.minutes().value_or("") + " minutes survey");
  // A reward that is no number shows as "+0".
  if (auto button = cell.creditsBtn())
    button->setTitle(Utility::formatCredits(survey.currencyCount()), kit::ControlState::Normal);
  cell.setClickURL(survey.clickURL());
  cell.setDelegate(std::move(delegate));
}

}  // namespace tavrin
