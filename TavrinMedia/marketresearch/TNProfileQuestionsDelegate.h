#pragma once
// What the questionnaire's screens tell the market-research flow: answers of
// the choice screens, the country field's editing, and the moves forward and
// back. Only the flow implements it; the screens hold it weakly.
//
// Threading: main thread only.
//
//   if (auto flow = delegate()) flow->nextView(long(index()));
#include <string>
#include <vector>

#include "kit/ui/IndexPath.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNProfileQuestionsDelegate {
 public:
  virtual ~TNProfileQuestionsDelegate() = default;
  // A single-choice screen's answer, stored under the profile key.
  virtual void answerChanged(const std::string& key, const kit::IndexPath& response) = 0;
  // A multiple-choice screen's selection as it now stands (may be empty).
  virtual void answerChangedResponses(const std::string& key, const std::vector<kit::IndexPath>& responses) = 0;
  // The questionnaire at the profile's resume index.
  virtual void showQuestions() = 0;
  // The country field's editing moves the screen up, and back down after.
  virtual void countryInputBegin() = 0;
  virtual void countryInputEnd() = 0;
  // The sender's own view index.
  virtual void nextView(long index) = 0;
  virtual void previousView(long index) = 0;
};

}  // namespace tavrin
