// Profile submission against the stand-in service: the body that arrives,
// and for each reply what the screen shows (indicator, text, button) and
// where its button or its success leads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNEnterEmailViewController.h"
#include "TavrinMedia/marketresearch/TNProcessProfileViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "tests/marketresearch/FlowTestSupport.h"

namespace tavrin {
namespace {

using json = nlohmann::json;
using kit::IndexPath;
using Peer = TNMarketResearchViewControllerTestPeer;

// Item n of section 0, the form in which a chosen answer is stored. In the body checked below,
// most single answers go out as the item plus one: row(2) for education arrives as "3" and row(14)
// for occupation as "15".
IndexPath row(long item) { return IndexPath::forItem(item, 0); }

// Answers everything, so that a resume finds no open question and lands on submission. The values
// are repeated in the expected body of ACompleteProfileIsSentAtOnceWithEveryKey, so change both
// together.
void fill(TNSurveyProfile& p) {
  p.setGender(row(0));
  p.setDob(kit::dateFrom({1992, 11, 5, 0, 0, 0}).value());
  p.setMarital(row(0));
  p.setChildren(row(0));
  p.setDob_child(kit::dateFrom({2019, 7, 14, 0, 0, 0}).value());
  p.setHispanic(row(0));
  p.setEthnic(row(0));
  // The exception to the plus-one rule: item 8 of the pets goes out as "0", not "9".
  p.setPets(TNSurveyProfile::AnswerList{row(8)});
  p.setEmployment(row(4));
  p.setEducation(row(2));
  p.setPretax(row(0));
  p.setResidence(row(4));
  p.setOccupation(row(14));
  // Three rows, but five codes in target_system_selected, so one row can stand for several codes.
  p.setDevices(TNSurveyProfile::AnswerList{row(0), row(1), row(2)});
  p.setAddress1(std::string("9 Elm Rd"));
  p.setAddress2(std::string(""));
  p.setCity(std::string("Bristol"));
  p.setState(std::string("Avon"));
  p.setZip(std::string("BS1 4DJ"));
  // Stored as an object with name and code; only the code, "GB", is sent.
  p.setCountry(json{{"name", "United Kingdom"}, {"code", "GB"}});
  p.setFirstname(std::string("Grace"));
  p.setLastname(std::string("Hopper"));
  // GoBackShowsTheEmailQuestionWithTheStoredAddressAndNextSendsAgain expects this address in the
  // field and, if it has to clear it by range, removes exactly its 17 characters.
  p.setEmail(std::string("grace@example.com"));
}

// Shared steps for the submission tests: submit() brings a flow to the sending screen and
// answered() waits for the outcome. A test that scripts a reply must do so before submit(),
// because the request leaves as the screen appears.
class ProcessProfileTest : public testing::MarketResearchTest {
 protected:
  // A complete profile, resumed as the flow does: straight to submission,
  // which has sent the profile as it appeared (the reply still to come).
  std::shared_ptr<TNProcessProfileViewController> submit(testing::ScreenHelper& screen,
                                                         std::shared_ptr<TNMarketResearchViewController>& flow,
                                                         const std::string& user) {
    // A profile left complete by an earlier flow would have the list's
    // not-found resume straight at submission.
    Peer::resetSharedProfileForTesting();
    // Handed back through the reference so that the caller holds the flow while the reply is
    // pending. It must come before fill(): after the reset there is no shared profile to
    // dereference until the flow has made one.
    flow = showFlow(screen, user);
    fill(*Peer::sharedProfile());
    // Chooses the screen from the profile's answers, so it has to follow fill().
    flow->showQuestions();
    // Null when the flow stopped at a question instead, which is why callers assert the result
    // first.
    return std::dynamic_pointer_cast<TNProcessProfileViewController>(flow->visibleChildVC());
  }

  // True once a reply was handled: the flow moved on or a failure shows.
  bool answered(testing::ScreenHelper& screen, const TNMarketResearchViewController& flow,
                const TNProcessProfileViewController& process) {
    // Success is seen on the flow (index 20, verification) and failure on the screen (its button
    // appears). The button must be hidden when the wait begins, or an earlier failure would end it
    // at once.
    return screen.pumpUntil([&] {
      return (flow.visibleChildVC() && flow.visibleChildVC()->index() == 20) || !process.retryBtn()->isHidden();
    });
  }
};

TEST_F(ProcessProfileTest, ACompleteProfileIsSentAtOnceWithEveryKey) {
  testing::ScreenHelper screen;
  std::shared_ptr<TNMarketResearchViewController> flow;
  auto process = submit(screen, flow, "noprofile-body");
  ASSERT_TRUE(process) << screen.dump();
  EXPECT_EQ(process->index(), 19u);
  ASSERT_TRUE(answered(screen, *flow, *process));
  const auto sent = service().requestsTo(profilePath("noprofile-body"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].scheme, "https");
  // Compared as a whole, so a missing key and an extra one both fail. Key order doesn't matter,
  // but the order inside arrays does, as in target_system_selected. An inner {"1"} becomes an
  // array of one string, while a list of key and value pairs becomes an object.
  const json expected = {
      {"gender", "1"},
      {"dob", "1992-11-05"},
      {"dob_child", "2019-07-14"},
      {"answers",
       {{"1", {"1"}},
        {"9", {"1"}},
        {"7", {"1"}},
        {"11", {"1"}},
        {"8", {"0"}},
        {"5", {"5"}},
        {"2", {"3"}},
        {"3", {"1"}},
        {"4", {"5"}},
        {"6", {"15"}}}},
      {"target_system_selected", {"51", "52", "40", "50", "30"}},
      {"address1", "9 Elm Rd"},
      {"address2", ""},
      {"city", "Bristol"},
      {"state", "Avon"},
      {"zip", "BS1 4DJ"},
      {"country", "GB"},
      {"first_name", "Grace"},
      {"last_name", "Hopper"},
      {"email", "grace@example.com"},
  };
  // Parsing with exceptions off turns a malformed body into a discarded value, which fails the
  // comparison instead of throwing out of the test.
  EXPECT_EQ(json::parse(sent[0].body, nullptr, false), expected);
  EXPECT_EQ(flow->visibleChildVC()->index(), 20u);
}

TEST_F(ProcessProfileTest, EachReplyShowsItsOutcome) {
  const std::string conflict = "Whoops! Looks like we already have a profile with this email address.";
  const std::string invalid = "The email entered is invalid. Please update and try again.";
  const std::string failure =
      "Whoops! Looks like something went wrong. Please make sure your devices is connected to the internet, and try "
      "again.";
  // One scripted reply and its outcome. The text and button are read only when created is false.
  struct Case {
    const char* what;
    service::ScriptedReply reply;
    bool created;
    std::string text;
    std::string button;
  };
  // Only 201 counts as created: a 200 is treated like a 500 or a lost connection and offers Retry.
  // 409 and 400 concern the address, so their button leads back to it.
  const std::vector<Case> cases = {
      {"201", {.status = 201, .body = "{}"}, true, "", ""},
      {"409", {.status = 409, .body = R"({"error": "exists"})"}, false, conflict, "Go Back"},
      {"400", {.status = 400, .body = R"({"error": "email"})"}, false, invalid, "Go Back"},
      {"500", {.status = 500}, false, failure, "Retry"},
      {"200", {.status = 200, .body = "{}"}, false, failure, "Retry"},
      {"dropped", {.fault = service::ScriptedReply::Fault::DropConnection}, false, failure, "Retry"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A user for each case, noprofile-outcome0 to noprofile-outcome5, keeps the scripts and
    // request counts of the cases apart.
    const std::string user = "noprofile-outcome" + std::to_string(n++);
    service().script("POST", service::kServiceHost, profilePath(user), c.reply);
    testing::ScreenHelper screen;
    std::shared_ptr<TNMarketResearchViewController> flow;
    // The sending state has to be checked right after this, before answered() runs the loop and
    // lets the reply in.
    auto process = submit(screen, flow, user);
    ASSERT_TRUE(process);
    // Sending: the indicator runs, the failure views are hidden.
    EXPECT_TRUE(process->activityIndicator()->isAnimating());
    EXPECT_FALSE(process->activityIndicator()->isHidden());
    EXPECT_TRUE(process->retryBtn()->isHidden());
    EXPECT_TRUE(process->whoopsIcon()->isHidden());
    EXPECT_TRUE(process->failureText()->isHidden());

    ASSERT_TRUE(answered(screen, *flow, *process));
    // A dropped connection may be tried once more by the transport.
    if (c.reply.fault == service::ScriptedReply::Fault::None) {
      EXPECT_EQ(service().requestsTo(profilePath(user)).size(), 1u);
    }
    // The local pointer keeps the submission screen alive after the flow has moved on, so its
    // views can still be read.
    if (c.created) {
      EXPECT_EQ(flow->visibleChildVC()->index(), 20u);
      EXPECT_EQ(flow->mainHeading()->text(), "Verify Your Email");
      EXPECT_TRUE(process->retryBtn()->isHidden());
      EXPECT_TRUE(process->failureText()->isHidden());
      continue;
    }
    // A failure doesn't navigate; the same screen stays and swaps the indicator for the failure
    // views.
    EXPECT_EQ(flow->visibleChildVC(), process);
    EXPECT_FALSE(process->activityIndicator()->isAnimating());
    EXPECT_TRUE(process->activityIndicator()->isHidden());
    EXPECT_FALSE(process->whoopsIcon()->isHidden());
    EXPECT_FALSE(process->failureText()->isHidden());
    EXPECT_EQ(process->failureText()->text(), c.text);
    EXPECT_EQ(process->retryBtn()->titleForState(kit::ControlState::Normal), c.button);
    // The button is rounded.
    EXPECT_EQ(process->retryBtn()->layer().cornerRadius, 4.0);
  }
}

TEST_F(ProcessProfileTest, GoBackShowsTheEmailQuestionWithTheStoredAddressAndNextSendsAgain) {
  const std::string user = "noprofile-back";
  service().script("POST", service::kServiceHost, profilePath(user), {.status = 409}, 1);
  testing::ScreenHelper screen;
  std::shared_ptr<TNMarketResearchViewController> flow;
  auto process = submit(screen, flow, user);
  ASSERT_TRUE(process);
  ASSERT_TRUE(answered(screen, *flow, *process));
  ASSERT_TRUE(screen.tapText("Go Back")) << screen.dump();
  settle(screen);
  auto email = std::dynamic_pointer_cast<TNEnterEmailViewController>(flow->visibleChildVC());
  ASSERT_TRUE(email);
  EXPECT_EQ(email->email()->text(), "grace@example.com");
  EXPECT_TRUE(email->nextBtn()->isEnabled());

  // A changed address and Next: a new submission screen sends it.
  ASSERT_TRUE(kit::clearField(email->email()) || kit::replaceText(email->email(), 0, 17, ""));
  ASSERT_TRUE(kit::typeText(email->email(), "grace.h@example.com"));
  ASSERT_TRUE(kit::tap(email->nextBtn()));
  // Read without settling: Next makes the new screen the visible child within the tap.
  auto again = std::dynamic_pointer_cast<TNProcessProfileViewController>(flow->visibleChildVC());
  ASSERT_TRUE(again);
  // The old screen is still held here, so the new one can't have reused its memory and the
  // pointers differ only if a second screen was made.
  EXPECT_NE(again, process);
  // Must wait on the new screen, since the first has already had its reply and says nothing about
  // this one.
  ASSERT_TRUE(answered(screen, *flow, *again));
  const auto sent = service().requestsTo(profilePath(user));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(json::parse(sent[1].body, nullptr, false).at("email"), "grace.h@example.com");
  EXPECT_EQ(flow->visibleChildVC()->index(), 20u);
}

TEST_F(ProcessProfileTest, RetryHidesTheFailureAndSendsAgain) {
  const std::string user = "noprofile-retry";
  service().script("POST", service::kServiceHost, profilePath(user), {.status = 500}, 1);
  testing::ScreenHelper screen;
  std::shared_ptr<TNMarketResearchViewController> flow;
  auto process = submit(screen, flow, user);
  ASSERT_TRUE(process);
  ASSERT_TRUE(answered(screen, *flow, *process));
  // Tapped without running the loop afterwards, so the checks below see the sending state before
  // the second reply. Unlike Go Back, this resends from the same screen.
  ASSERT_TRUE(kit::tap(process->retryBtn()));
  EXPECT_TRUE(process->retryBtn()->isHidden());
  EXPECT_TRUE(process->failureText()->isHidden());
  EXPECT_TRUE(process->whoopsIcon()->isHidden());
  EXPECT_TRUE(process->activityIndicator()->isAnimating());
  ASSERT_TRUE(screen.pumpUntil([&] { return flow->visibleChildVC()->index() == 20; }));
  EXPECT_EQ(service().requestsTo(profilePath(user)).size(), 2u);
}

TEST_F(ProcessProfileTest, AnotherTitleDoesNothingAndAReplyAfterLeavingStillMovesTheFlow) {
  const std::string user = "noprofile-late";
  testing::ScreenHelper screen;
  std::shared_ptr<TNMarketResearchViewController> flow;
  auto process = submit(screen, flow, user);
  ASSERT_TRUE(process);
  auto button = process->retryBtn();
  // The press acts on the button's title, so "Later" matches neither "Retry" nor "Go Back". The
  // null sender below must be ignored as well; the single request counted at the end shows that
  // neither call sent again.
  button->setTitle(std::string("Later"), kit::ControlState::Normal);
  process->retryPressed(button.get());
  process->retryPressed(nullptr);
  EXPECT_EQ(flow->visibleChildVC(), process);
  // The user goes back before the reply: the screen is gone from the flow,
  // yet the created profile still moves the flow to verification.
  flow->previousView(19);
  settle(screen);
  EXPECT_FALSE(process->parentViewController());
  // Gives up the test's own reference, so handling the reply can't depend on the test keeping the
  // screen alive.
  process.reset();
  ASSERT_TRUE(screen.pumpUntil([&] { return flow->visibleChildVC()->index() == 20; }));
  EXPECT_EQ(service().requestsTo(profilePath(user)).size(), 1u);
}

}  // namespace
}  // namespace tavrin
