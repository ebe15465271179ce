// The e-mail verification screens: the starred address, the note and its
// measured size on a phone and a pad, and the resend with its alerts.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/system/Device.h"
#include "kit/ui/Font.h"
#include "TavrinMedia/marketresearch/TNEmailVerficationRequiredViewController.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"
#include "TavrinMedia/marketresearch/TNVerifyEmailViewController.h"
#include "tests/marketresearch/FlowTestSupport.h"

namespace tavrin {
namespace {

// The note is kept in two halves so a test can put the address it expects between them. This half
// ends in a space, so the address follows with nothing added.
const std::string kNoteHead =
    "To finish your profile and unlock our high paying surveys please click the verification link we sent to email "
    "address: ";
// Four newlines, so the whole note has five lines. The spaces around each newline are part of the
// text, and the apostrophe is three bytes in UTF-8 but one UTF-16 unit.
const std::string kNoteTail =
    " \n \n Don\xE2\x80\x99t see the email? Be sure to double check Junk/Spam folders.\n \n Or try resending the "
    "email below.";

class VerifyEmailTest : public testing::MarketResearchTest {
 protected:
  // The device is shared by the whole process, so an idiom set by one test would otherwise still
  // be in force when the next one measures its note.
  void TearDown() override {
    kit::Device::current().reset();
    MarketResearchTest::TearDown();
  }

  // The path carries the user's name, so a test that picks a name of its own can script and count
  // its requests apart from those of other tests.
  static std::string verificationPath(const std::string& user) {
    return std::string("/v1/publisher/") + kPub + "/user-profile/10/" + kProfileId + "/" + user +
           "/email/verification.json";
  }

  // A screen for the profile's address, its view not yet loaded.
  std::shared_ptr<TNVerifyEmailViewController> screenFor(std::optional<std::string> email) {
    // Each call replaces the fixture's profile, so after a second call in one test profile_
    // belongs to the newer screen.
    profile_ = std::make_shared<TNSurveyProfile>();
    profile_->setEmail(std::move(email));
    auto screen = std::make_shared<TNVerifyEmailViewController>();
    screen->setProfile(profile_);
    return screen;
  }

  // The identity of a flow's user in the shared client, as the list leaves it.
  static void identify(const std::string& user, const std::shared_ptr<TNMarketResearchVCDelegate>& host) {
    // Called for what it leaves in the shared client; no result is kept. It must run before a
    // resend is tapped, since the scripted path contains this user.
    TNMarketResearchViewController::newMarketResearchForPublisherId(kPub, kProfileId, user, host);
    TavrinRestAPI::sharedInstance().setProductId(std::string(kMrProductId));
  }

  std::shared_ptr<TNSurveyProfile> profile_;
};

// The first four units stay, and each further unit before the first at sign becomes one star. With
// four or fewer units before the sign, or no sign at all, nothing changes.
TEST_F(VerifyEmailTest, TheAddressIsStarredPastItsFourthUnitAndKeepsItsLength) {
  struct Case {
    std::optional<std::string> email;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"@example.com", "@example.com"},            // at sign at 0
      {"abcd@example.com", "abcd@example.com"},    // at 4
      {"abcde@example.com", "abcd*@example.com"},  // at 5
      {"abcdefg@example.com", "abcd***@example.com"},
      {"abcdefgh", "abcdefgh"},                    // none
      {"ab@cd@ef", "ab@cd@ef"},                    // the first at sign counts
      {"abcdef@x@y", "abcd**@x@y"},
      {std::nullopt, ""},                          // absent
      // Positions in UTF-16 units: é is one, an emoji two; a pair that the
      // fourth unit would split is kept whole.
      {"\xC3\xA9t\xC3\xA9" "abc@x.io", "\xC3\xA9t\xC3\xA9" "a**@x.io"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "abc@x.io", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80***@x.io"},
      {"abc\xF0\x9F\x98\x80" "d@x.io", "abc\xF0\x9F\x98\x80*@x.io"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email.value_or("(absent)"));
    auto screen = screenFor(c.email);
    EXPECT_EQ(screen->starredEmail(), c.shown);
    // Lengths are compared in UTF-16 units, not bytes, because the stars are counted that way. An
    // absent address counts as length 0.
    EXPECT_EQ(kit::text::utf16Length(screen->starredEmail()), kit::text::utf16Length(c.email.value_or("")));
  }
  // Without a profile there is no address either.
  TNVerifyEmailViewController bare;
  EXPECT_EQ(bare.starredEmail(), "");
}

TEST_F(VerifyEmailTest, TheNoteIsTheFiveLinesWithTheStarredAddress) {
  auto screen = screenFor(std::string("grace.hopper@example.com"));
  // "grace.hopper" has 12 units: four are kept and eight become stars.
  EXPECT_EQ(screen->getNote(), kNoteHead + "grac********@example.com" + kNoteTail);
  // 226 units with its slot "%@".
  EXPECT_EQ(kit::text::utf16Length(kNoteHead + "%@" + kNoteTail), 226u);
  std::vector<std::string> lines;
  const std::string note = screen->getNote();
  // Splits at each newline and also keeps the piece after the last one, so four newlines give five
  // lines. The loop ends only through the break, once no newline is left.
  for (size_t start = 0;;) {
    const size_t end = note.find('\n', start);
    lines.push_back(note.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].back(), ' ');
  EXPECT_EQ(lines[1], " ");
  // Seven bytes: the leading space, the three letters and the three bytes of the apostrophe.
  EXPECT_EQ(lines[2].substr(0, 7), " Don\xE2\x80\x99");
  EXPECT_EQ(lines[3], " ");
  EXPECT_EQ(lines[4], " Or try resending the email below.");

  // The label shows it once the view has loaded.
  EXPECT_EQ(screen->view() ? screen->lblEmailNote()->text() : "", screen->getNote());
}

TEST_F(VerifyEmailTest, TheNoteIsMeasuredAtTheLabelsWidthOnAPhoneAnd600PointsOnAPad) {
  const kit::Font font = kit::Font::systemFontOfSize(14);
  // A height this large never limits the measurement, so only the width decides where the text
  // wraps.
  const double unbounded = double(std::numeric_limits<float>::max());
  struct Case {
    kit::UserInterfaceIdiom idiom;
    double bound;
  };
  // The nib's label is 300 points wide.
  for (const Case& c : {Case{kit::UserInterfaceIdiom::Phone, 300}, Case{kit::UserInterfaceIdiom::Pad, 600}}) {
    SCOPED_TRACE(c.bound);
    // The idiom has to be set before view() loads the screen, because the note is measured during
    // loading.
    kit::Device::current().setUserInterfaceIdiom(c.idiom);
    auto screen = screenFor(std::string("katherine@example.com"));
    ASSERT_TRUE(screen->view());
    const kit::Rect expected = kit::boundingRectWithSize(screen->getNote(), font, {c.bound, unbounded});
    ASSERT_GT(expected.size.height, 0);
    EXPECT_LE(expected.size.width, c.bound);
    EXPECT_EQ(screen->widthConstant()->constant(), expected.size.width);
    // The height constraint gets 9/7 of the measured height, so 70 points would become 90. The
    // comparison tolerates the last bits of rounding, as the multiplication and division may be
    // done in another order.
    EXPECT_DOUBLE_EQ(screen->heightConstant()->constant(), expected.size.height * 9 / 7);
    // The frame takes the measured height itself, without the 9/7 that goes into the constraint.
    EXPECT_EQ(screen->lblEmailNote()->frame(), (kit::Rect{10, 10, expected.size.width, expected.size.height}));
    EXPECT_EQ(screen->btnResendEmail()->layer().cornerRadius, 5.0);
  }
  // The pad's note is wider than the phone's label allows, so fewer lines.
  kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Pad);
  // The pad's view must be loaded before the idiom is switched to the phone below; otherwise both
  // notes would be measured at the same width.
  auto pad = screenFor(std::string("katherine@example.com"));
  ASSERT_TRUE(pad->view());
  kit::Device::current().setUserInterfaceIdiom(kit::UserInterfaceIdiom::Phone);
  auto phone = screenFor(std::string("katherine@example.com"));
  ASSERT_TRUE(phone->view());
  EXPECT_GT(pad->lblEmailNote()->frame().size.width, 300);
  EXPECT_LT(pad->lblEmailNote()->frame().size.height, phone->lblEmailNote()->frame().size.height);
}

TEST_F(VerifyEmailTest, TheNibHasNextAndNoPrevious) {
  auto screen = screenFor(std::string("a@b.c"));
  ASSERT_TRUE(screen->view());
  ASSERT_TRUE(screen->nextBtn());
  // Previous would send the created profile again.
  EXPECT_FALSE(screen->prevBtn());
  EXPECT_TRUE(screen->contentView());
  EXPECT_TRUE(screen->bottomView());
  EXPECT_TRUE(screen->activityView());
  // The spinner must be idle after loading, so that its running in the resend test is known to
  // come from the tap.
  EXPECT_FALSE(screen->activityView()->isAnimating());
}

TEST_F(VerifyEmailTest, ResendShowsTheAlertOfItsReplyAndASecondTapWhileSendingSendsNothing) {
  struct Case {
    const char* what;
    service::ScriptedReply reply;
    std::string message;
  };
  const std::string sent = "Verification mail sent successfully.";
  const std::string failed = "Verification mail sending failed.";
  // Only status 200 counts as sent. A 201 is in the success range too, yet it brings the failure
  // message, just as a 500 or a lost connection does.
  const std::vector<Case> cases = {
      {"200", {.status = 200, .body = "{}"}, sent},
      {"201", {.status = 201, .body = "{}"}, failed},
      {"500", {.status = 500}, failed},
      {"dropped", {.fault = service::ScriptedReply::Fault::DropConnection}, failed},
  };
  // Gives each case its own user, "verify-resend0" to "verify-resend3", so the request count below
  // covers that case alone.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string user = "verify-resend" + std::to_string(n++);
    service().script("POST", service::kServiceHost, verificationPath(user), c.reply);
    identify(user, host);
    testing::ScreenHelper screen;
    auto verify = screenFor(std::string("someone@example.com"));
    screen.showRoot(verify);

    // Without a turn of the run loop: the reply is still to come.
    ASSERT_TRUE(kit::tap(verify->btnResendEmail()));
    EXPECT_TRUE(verify->activityView()->isAnimating());
    EXPECT_FALSE(verify->activityView()->isHidden());
    EXPECT_FALSE(verify->view()->isUserInteractionEnabled());
    // The tap is refused because the view takes no input while the request is out. The count of
    // one request further down confirms that nothing more was sent.
    EXPECT_FALSE(kit::tap(verify->btnResendEmail()));

    // The run loop has to turn for the reply to arrive; if no alert appears, the dump of the
    // screen is printed with the failure.
    ASSERT_TRUE(screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; })) << screen.dump();
    auto alert = screen.presentedAlert();
    EXPECT_EQ(alert->title(), "Resend Email");
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_FALSE(verify->activityView()->isAnimating());
    EXPECT_TRUE(verify->view()->isUserInteractionEnabled());
    ASSERT_TRUE(screen.tapAlertAction("OK"));
    // A dropped connection may be tried once more by the transport.
    const auto requests = service().requestsTo(verificationPath(user));
    if (c.reply.fault == service::ScriptedReply::Fault::None) {
      EXPECT_EQ(requests.size(), 1u);
    } else {
      EXPECT_GE(requests.size(), 1u);
      EXPECT_LE(requests.size(), 2u);
    }
    // Stops the test before requests[0] is read from an empty list.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "POST");
  }
}

TEST_F(VerifyEmailTest, TheRequiredScreenSizesItsLabelToTheOneLineNoteAndResendsWithItsOwnFailure) {
  const std::string note = TNEmailVerficationRequiredViewController::note();
  EXPECT_EQ(note.substr(0, 44), "In a hope to get more accurate answers in th");
  EXPECT_NE(note.find("signed up with. \n            The email you created your profile with is: "), std::string::npos);
  EXPECT_NE(note.find(" . To start the process simply click the button below to send out a verificaion email. "
                      "Don\xE2\x80\x99t see the email? Be sure to double check Junk/Spam folders. Or try resending "
                      "the email below by hitting the button again."),
            std::string::npos);
  EXPECT_EQ(note.substr(note.size() - 6), "again.");

  const std::string user = "verify-required";
  service().script("POST", service::kServiceHost, verificationPath(user), {.status = 500});
  identify(user, host);
  testing::ScreenHelper screen;
  auto required = std::make_shared<TNEmailVerficationRequiredViewController>();
  // As loaded, before the window resizes the view (and the label with it).
  ASSERT_TRUE(required->view());
  auto label = required->lblNote();
  ASSERT_TRUE(label);
  // Measured without any width limit, unlike the other screen's note, which is wrapped at a bound.
  const kit::Size oneLine = kit::sizeWithAttributes(note, kit::Font::systemFontOfSize(14));
  EXPECT_EQ(label->frame().origin, (kit::Point{10, 10}));
  EXPECT_EQ(label->frame().size, oneLine);
  // The note sizes the label but is not put into it.
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(required->btnResendEmail()->layer().cornerRadius, 5.0);

  screen.showRoot(required);
  ASSERT_TRUE(kit::tap(required->btnResendEmail()));
  EXPECT_FALSE(required->view()->isUserInteractionEnabled());
  ASSERT_TRUE(screen.pumpUntil([&] { return screen.presentedAlert() != nullptr; }));
  EXPECT_EQ(screen.presentedAlert()->title(), "Resend Email");
  // The same status 500 gives another text here than on the other screen, whose failure reads
  // "Verification mail sending failed."
  EXPECT_EQ(screen.presentedAlert()->message(), "Email resent failed.");
  EXPECT_TRUE(required->view()->isUserInteractionEnabled());
}

}  // namespace
}  // namespace tavrin
