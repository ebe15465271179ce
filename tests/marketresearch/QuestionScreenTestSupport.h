#pragma once
// What the question screens' tests share: a stand-in for the flow that
// stores the choice answers in the profile as the flow does and records
// every other message, and a helper that sets a screen up in the flow's
// order (delegate, index, profile, question text, then its view) before it
// becomes the window's root.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/ui/IndexPath.h"
#include "TavrinMedia/FrameworkClasses.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/marketresearch/TNProfileQuestionsDelegate.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "tests/support/ScreenHelper.h"

namespace tavrin::testing {

class RecordingFlow : public TNProfileQuestionsDelegate {
 public:
  explicit RecordingFlow(std::shared_ptr<TNSurveyProfile> profile) : profile_(std::move(profile)) {}

  void answerChanged(const std::string& key, const kit::IndexPath& response) override {
    messages.push_back("answerChanged " + key);
    profile_->setValue(response, key);
  }
  void answerChangedResponses(const std::string& key, const std::vector<kit::IndexPath>& responses) override {
    messages.push_back("answerChangedResponses " + key);
    profile_->setValue(responses, key);
  }
  void showQuestions() override { messages.push_back("showQuestions"); }
  void countryInputBegin() override { messages.push_back("countryInputBegin"); }
  void countryInputEnd() override { messages.push_back("countryInputEnd"); }
  void nextView(long index) override { messages.push_back("nextView " + std::to_string(index)); }
  void previousView(long index) override { messages.push_back("previousView " + std::to_string(index)); }

  size_t count(const std::string& message) const {
    size_t n = 0;
    for (const auto& m : messages) n += m == message;
    return n;
  }

  std::vector<std::string> messages;

 private:
  std::shared_ptr<TNSurveyProfile> profile_;
};

// A screen made and handed what the flow hands it; its view is loaded.
template <class Screen>
std::shared_ptr<Screen> makeQuestionScreen(const std::shared_ptr<RecordingFlow>& flow,
                                           const std::shared_ptr<TNSurveyProfile>& profile, std::size_t index,
                                           std::string questionText) {
  registerFrameworkClasses();
  auto screen = std::make_shared<Screen>();
  screen->setDelegate(flow);
  screen->setIndex(index);
  screen->setProfile(profile);
  screen->setQuestionText(std::move(questionText));
  screen->view();
  return screen;
}

}  // namespace tavrin::testing
