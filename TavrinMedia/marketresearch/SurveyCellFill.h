#pragma once
// The one filling of a survey row that both the survey list and the offer
// wall use right after dequeuing it: name, "N minutes survey", the reward on
// the credits button, the click address and the screen that gets the tap.
// Colours are left to the caller (the wall applies the publisher's).
//
// Threading: main thread only.
//
//   fillSurveyCell(*cell, *surveys[row], sharedAs<TNSurveyListViewController>());
#include <memory>

namespace tavrin {

class TNSurvey;
class TNSurveyCollectionViewCell;
class TNSurveyUICollectionViewCellDelegate;

void fillSurveyCell(TNSurveyCollectionViewCell& cell, const TNSurvey& survey,
                    std::weak_ptr<TNSurveyUICollectionViewCellDelegate> delegate);

}  // namespace tavrin
