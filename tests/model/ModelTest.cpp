// The model classes: what a new object holds, the sort choice's initialiser,
// that each setter writes its own field, and the atomic fields under threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TavrinMedia/model/TNCategory.h"
#include "TavrinMedia/model/TNColorCustomization.h"
#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNProfile.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "TavrinMedia/model/TNSort.h"
#include "TavrinMedia/model/TNSurvey.h"
#include "TavrinMedia/model/TNTransaction.h"
#include "TavrinMedia/model/TNVideo.h"

namespace tavrin {
namespace {

using Text = std::optional<std::string>;

// Exercises the model classes directly through their getters and setters, with no service or
// screen. The colour tests walk one constant table that pairs a getter with its setter by member
// pointer, so a loop can write one field and read all the rest. The text tests share a template
// helper that works on string fields of different classes in the same way. The last test shares
// three models between a writer thread and the test thread. Each test builds its own objects, so
// the tests can run in any order.
struct ColorField {
  const char* name;
  const std::optional<kit::Color>& (TNColorCustomization::*get)() const;
  void (TNColorCustomization::*set)(std::optional<kit::Color>);
};

// The label is made from the getter's name, so a failure message names the getter that was really
// called. The setter is passed separately because the preprocessor can't turn "headerBGColor" into
// "setHeaderBGColor".
#define COLOR_FIELD(name, setter) {#name, &TNColorCustomization::name, &TNColorCustomization::setter}
// A new colour needs a row here and a higher count in the test that checks the table's size.
// Without a row, neither loop below reaches it.
const std::vector<ColorField> kColorFields = {
    COLOR_FIELD(headerBGColor, setHeaderBGColor),
    COLOR_FIELD(headerTextColor, setHeaderTextColor),
    COLOR_FIELD(headermenuIconColorStatic, setHeadermenuIconColorStatic),
    COLOR_FIELD(headermenuIconColorOnPress, setHeadermenuIconColorOnPress),
    COLOR_FIELD(supportTabBGStatic, setSupportTabBGStatic),
    COLOR_FIELD(supportTabBGOnPress, setSupportTabBGOnPress),
    COLOR_FIELD(supportTabTextOrBorderColorStatic, setSupportTabTextOrBorderColorStatic),
    COLOR_FIELD(owCreditBtnBGStatic, setOwCreditBtnBGStatic),
    COLOR_FIELD(owCreditBtnBGOnPress, setOwCreditBtnBGOnPress),
    COLOR_FIELD(owCreditBtnTextStatic, setOwCreditBtnTextStatic),
    COLOR_FIELD(owCreditBtnTextOnPress, setOwCreditBtnTextOnPress),
    COLOR_FIELD(owSpecialOfferHeaderBG, setOwSpecialOfferHeaderBG),
    COLOR_FIELD(owSpecialOfferHeaderText, setOwSpecialOfferHeaderText),
    COLOR_FIELD(owOfferNameText, setOwOfferNameText),
    COLOR_FIELD(owBGColor, setOwBGColor),
    COLOR_FIELD(generalSaveStatic, setGeneralSaveStatic),
    COLOR_FIELD(generalSaveOnPress, setGeneralSaveOnPress),
    COLOR_FIELD(generalEmailSendStatic, setGeneralEmailSendStatic),
    COLOR_FIELD(generalEmailSendOnPress, setGeneralEmailSendOnPress),
};
#undef COLOR_FIELD

TEST(ModelTest, NewProfileHasNoCustomizationNoCurrencyAndBothFlagsFalse) {
  auto profile = std::make_shared<TNProfile>();
  // Absence has two forms here: the customization is a null pointer, while the currency name is an
  // empty optional.
  EXPECT_EQ(profile->colorCustomization(), nullptr);
  EXPECT_FALSE(profile->showCurrency());
  EXPECT_FALSE(profile->isProfileSurveys());
  EXPECT_EQ(profile->currencyName(), std::nullopt);
}

TEST(ModelTest, NewColorCustomizationHasAllFieldsAbsent) {
  auto colors = std::make_shared<TNColorCustomization>();
  // Guards the table itself: a lost row would only make the loops shorter, and they would still
  // pass.
  ASSERT_EQ(kColorFields.size(), 19u);
  // The inner parentheses are needed because a call binds tighter than the member pointer
  // operator.
  for (const auto& field : kColorFields) EXPECT_EQ(((*colors).*field.get)(), std::nullopt) << field.name;
  EXPECT_EQ(colors->owBGPosition(), std::nullopt);
  EXPECT_EQ(colors->owBgUrl(), std::nullopt);
}

// Writes one field, reads back the whole table, then clears the field again. With 19 rows that is
// 361 reads, which catches a setter that writes a neighbour's field as well as one that writes
// nothing.
TEST(ModelTest, EachColorSetterWritesOnlyItsOwnField) {
  for (std::size_t i = 0; i < kColorFields.size(); ++i) {
    // A new object for each row, so a value left by an earlier row can't be taken for a stray
    // write.
    TNColorCustomization colors;
    // The blue part differs by row, and a division by 32 is exact in binary: row 8 gives 0.25 and
    // the last row, 18, gives 0.5625, still below 1.
    const kit::Color colour(0.1, 0.2, static_cast<double>(i) / 32.0);
    (colors.*kColorFields[i].set)(colour);
    for (std::size_t j = 0; j < kColorFields.size(); ++j) {
      const auto& read = (colors.*kColorFields[j].get)();
      if (i == j)
        EXPECT_EQ(read, colour) << kColorFields[j].name;
      else
        EXPECT_EQ(read, std::nullopt) << kColorFields[i].name << " also set " << kColorFields[j].name;
    }
    EXPECT_EQ(colors.owBGPosition(), std::nullopt);
    EXPECT_EQ(colors.owBgUrl(), std::nullopt);
    (colors.*kColorFields[i].set)(std::nullopt);
    // Passing no value must bring the field back to absent, not leave the old colour in place.
    EXPECT_EQ((colors.*kColorFields[i].get)(), std::nullopt) << kColorFields[i].name;
  }

  // These two fields hold text, not a colour, so they don't fit the table and are checked by hand.
  TNColorCustomization colors;
  colors.setOwBGPosition("center");
  colors.setOwBgUrl("https://cdn.example/bg.png");
  EXPECT_EQ(colors.owBGPosition(), "center");
  EXPECT_EQ(colors.owBgUrl(), "https://cdn.example/bg.png");
}

TEST(ModelTest, ProfileKeepsItsCustomization) {
  auto profile = std::make_shared<TNProfile>();
  auto colors = std::make_shared<TNColorCustomization>();
  colors->setHeaderBGColor(kit::Color(1, 0, 0));
  profile->setColorCustomization(colors);
  profile->setCurrencyName("Coins");
  profile->setIsProfileSurveys(true);
  // Compares pointers: the profile hands back the very object it was given, not an equal copy.
  EXPECT_EQ(profile->colorCustomization(), colors);
  EXPECT_EQ(profile->colorCustomization()->headerBGColor(), kit::Color(1, 0, 0));
  EXPECT_EQ(profile->currencyName(), "Coins");
  EXPECT_TRUE(profile->isProfileSurveys());
  // Never set in this test, so it must still be false although the other flag is now true.
  EXPECT_FALSE(profile->showCurrency());
}

TEST(ModelTest, NewModelsStartAbsentFalseOrZero) {
  TNRewardedVideoOffer offer;
  // The list takes the address of what each getter returns. That compiles only while the getters
  // return references to something that outlives the call; a getter returning by value would break
  // it.
  for (const Text* t : {&offer.offerId(), &offer.offerName(), &offer.offerDescription(), &offer.currencyCount(),
                        &offer.imageURL(), &offer.clickURL(), &offer.appClickURL(), &offer.appIconURL(),
                        &offer.videoPostbackURL(), &offer.ratingCount(), &offer.ratingStars(), &offer.videoURL(),
                        &offer.videoIosStreamingURL(), &offer.videoStreamingURL()})
    EXPECT_EQ(*t, std::nullopt);
  EXPECT_FALSE(offer.isViewed());

  TNTransaction transaction;
  for (const Text* t : {&transaction.transactionId(), &transaction.offerId(), &transaction.offerName(),
                        &transaction.timestamp(), &transaction.currencyAdjustment(), &transaction.desc(),
                        &transaction.clickId()})
    EXPECT_EQ(*t, std::nullopt);
  EXPECT_FALSE(transaction.isNotified());
  // A plain number has no absent state, so zero is the starting value that callers see.
  EXPECT_EQ(transaction.hours(), 0);

  TNVideo video;
  for (const Text* t : {&video.name(), &video.videoURL(), &video.videoStreamingURL(), &video.clickURL(),
                        &video.postbackURL(), &video.backgroundImg(), &video.storeIcon()})
    EXPECT_EQ(*t, std::nullopt);
  EXPECT_EQ(video.ratings(), 0u);
  EXPECT_EQ(video.reviewCount(), 0u);

  TNSurvey survey;
  for (const Text* t : {&survey.name(), &survey.minutes(), &survey.currencyCount(), &survey.clickURL()})
    EXPECT_EQ(*t, std::nullopt);

  TNCategory category;
  EXPECT_EQ(category.categoryId(), std::nullopt);
  EXPECT_EQ(category.categoryName(), std::nullopt);
}

TEST(ModelTest, SortChoiceIsMadeWithKeyAndValue) {
  auto sort = TNSort::initWithKey("Highest payout", "payout");
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->key(), "Highest payout");
  EXPECT_EQ(sort->value(), "payout");

  // Only the value changes; the key must keep its first text.
  sort->setValue("popularity");
  EXPECT_EQ(sort->key(), "Highest payout");
  EXPECT_EQ(sort->value(), "popularity");

  // Empty texts are accepted and kept as empty texts; they don't make the initialiser return null.
  auto empty = TNSort::initWithKey("", "");
  EXPECT_EQ(empty->key(), "");
  EXPECT_EQ(empty->value(), "");
}

// Sets a text through the setter, then changes and overwrites the caller's
// text: the model must keep a copy of its own, in storage of its own.
template <class Model>
void expectKeepsItsOwnCopy(Model& model, void (Model::*setter)(std::optional<std::string>),
                           const std::optional<std::string>& (Model::*getter)() const, const char* name) {
  // The helper runs for several fields, so the trace tells which one failed.
  SCOPED_TRACE(name);
  // Longer than any short-string buffer, so the text lives on the heap.
  const std::string original = std::string("https://apps.example/") + name + std::string(64, 'a');
  // A second string, so that the original stays intact as the reference once this one is
  // overwritten.
  std::string text = original;
  (model.*setter)(text);
  const auto& kept = (model.*getter)();
  // Leaves only this helper on failure; the calling test goes on with its next field.
  ASSERT_TRUE(kept);
  // Different addresses show that the two strings share no buffer.
  EXPECT_NE(kept->data(), text.data());
  // The replacement has the same length, so it overwrites the characters in place and would show
  // through a shared buffer. The append that follows changes the length as well.
  text.replace(0, text.size(), text.size(), 'x');
  text += "/changed";
  EXPECT_EQ(*(model.*getter)(), original);
}

TEST(ModelTest, ChangingTheTextGivenToASetterLeavesTheModelUnchanged) {
  TNRewardedVideoOffer video;
  // The class is named explicitly because a pointer to an inherited member has the base class's
  // type. Deduction would then find two different classes, whereas a named one lets the pointer
  // convert.
  expectKeepsItsOwnCopy<TNRewardedVideoOffer>(video, &TNRewardedVideoOffer::setAppClickURL,
                                              &TNRewardedVideoOffer::appClickURL, "appClickURL");
  expectKeepsItsOwnCopy<TNRewardedVideoOffer>(video, &TNRewardedVideoOffer::setVideoURL,
                                              &TNRewardedVideoOffer::videoURL, "videoURL");
  TNOffer offer;
  expectKeepsItsOwnCopy<TNOffer>(offer, &TNOffer::setClickURL, &TNOffer::clickURL, "clickURL");
  expectKeepsItsOwnCopy<TNOffer>(offer, &TNOffer::setOfferName, &TNOffer::offerName, "offerName");
  TNSurvey survey;
  expectKeepsItsOwnCopy<TNSurvey>(survey, &TNSurvey::setClickURL, &TNSurvey::clickURL, "survey clickURL");
  TNTransaction transaction;
  expectKeepsItsOwnCopy<TNTransaction>(transaction, &TNTransaction::setClickId, &TNTransaction::clickId, "clickId");
  TNCategory category;
  expectKeepsItsOwnCopy<TNCategory>(category, &TNCategory::setCategoryName, &TNCategory::categoryName,
                                    "categoryName");
}

TEST(ModelTest, VideoOfferIsAnOffer) {
  std::shared_ptr<TNOffer> offer = std::make_shared<TNRewardedVideoOffer>();
  offer->setOfferName("Play and win");
  auto video = std::dynamic_pointer_cast<TNRewardedVideoOffer>(offer);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->offerName(), "Play and win");
  // The reverse case: a plain offer must not pass as a video offer.
  EXPECT_EQ(std::dynamic_pointer_cast<TNRewardedVideoOffer>(std::make_shared<TNOffer>()), nullptr);
}

// Written on one thread and read on another with no lock: the atomic fields
// must be safe for that (run under the thread sanitizer).
TEST(ModelTest, AtomicFieldsAreSafeAcrossThreads) {
  auto offer = std::make_shared<TNRewardedVideoOffer>();
  auto transaction = std::make_shared<TNTransaction>();
  auto video = std::make_shared<TNVideo>();
  constexpr std::uint64_t kRounds = 5000;

  // The pointers are captured by value, so the thread holds its own share of each model.
  std::thread writer([=] {
    for (std::uint64_t i = 1; i <= kRounds; ++i) {
      offer->setIsViewed(i % 2 == 1);
      transaction->setIsNotified(i % 2 == 0);
      video->setRatings(i);
      video->setReviewCount(i * 2);
    }
    // The last round, 5000, is even and leaves the viewed flag false. Both flags are therefore set
    // once more, to give a known end state.
    offer->setIsViewed(true);
    transaction->setIsNotified(true);
  });

  std::uint64_t lastRatings = 0;
  // The loop only records its verdict. Leaving the test from inside it would destroy a thread that
  // is not yet joined, which ends the process.
  bool monotonic = true;
  for (std::uint64_t i = 0; i < kRounds; ++i) {
    (void)offer->isViewed();
    (void)transaction->isNotified();
    const std::uint64_t ratings = video->ratings();
    const std::uint64_t reviews = video->reviewCount();
    // Ratings only grow, so a reader must never see them fall. The two counters are written one
    // after the other and may be seen out of step: ratings 7 with reviews still 12 is legal, so
    // they are only checked against their own limits.
    if (ratings < lastRatings || ratings > kRounds || reviews > 2 * kRounds) monotonic = false;
    lastRatings = ratings;
  }
  // After the join all the writes are visible here, so the values below can be compared exactly.
  writer.join();

  EXPECT_TRUE(monotonic);
  EXPECT_TRUE(offer->isViewed());
  EXPECT_TRUE(transaction->isNotified());
  EXPECT_EQ(video->ratings(), kRounds);
  EXPECT_EQ(video->reviewCount(), 2 * kRounds);
}

}  // namespace
}  // namespace tavrin
