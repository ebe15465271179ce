// Keyed coding: kit's archiver and unarchiver, and the coding of the offers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TavrinMedia/model/TNOffer.h"
#include "TavrinMedia/model/TNRewardedVideoOffer.h"
#include "kit/foundation/KeyedArchiver.h"

namespace tavrin {
namespace {

using Text = std::optional<std::string>;

// --- kit's coder -------------------------------------------------------------

TEST(KeyedArchiverTest, TextsComeBackByteForByte) {
  // Empty and absent are separate cases and must stay distinct after decoding. The text with a NUL
  // inside is built with its length, since a plain literal would end at the NUL. The bytes that
  // are not UTF-8 must come back unchanged, neither replaced nor rejected.
  const std::vector<std::pair<const char*, Text>> cases = {
      {"plain", std::string("Install and open")},
      {"empty", std::string()},
      {"absent", std::nullopt},
      {"unicode", std::string("caf\xC3\xA9 \xF0\x9F\x8E\xAE \xE2\x82\xAC")},
      {"nul inside", std::string("a\0b", 3)},
      {"not utf-8", std::string("x\xFF\xFEy\xC3")},
      {"long", std::string(100000, 'q')},
  };
  kit::KeyedArchiver archiver;
  for (const auto& [key, text] : cases) archiver.encodeObject(text, key);
  kit::KeyedUnarchiver unarchiver(archiver.encodedData());
  ASSERT_TRUE(unarchiver.isValid());
  for (const auto& [key, text] : cases) {
    EXPECT_EQ(unarchiver.decodeObjectForKey(key), text) << key;
    // An absent text leaves no entry under its key, while an empty one does.
    EXPECT_EQ(unarchiver.containsValueForKey(key), text.has_value()) << key;
  }
}

TEST(KeyedArchiverTest, NumbersAndFlagsComeBack) {
  // The keys follow the positions, so 42 is stored under "i3", which the conversion checks below
  // use. The list includes both ends of the 64-bit range.
  const std::vector<std::int64_t> integers = {0, 1, -1, 42, INT32_MIN, INT64_MAX, INT64_MIN};
  kit::KeyedArchiver archiver;
  for (std::size_t i = 0; i < integers.size(); ++i) archiver.encodeInteger(integers[i], "i" + std::to_string(i));
  archiver.encodeBool(true, "yes");
  archiver.encodeBool(false, "no");
  archiver.encodeDouble(-2.5, "real");
  archiver.encodeDouble(1e300, "huge");

  kit::KeyedUnarchiver unarchiver(archiver.encodedData());
  ASSERT_TRUE(unarchiver.isValid());
  for (std::size_t i = 0; i < integers.size(); ++i)
    EXPECT_EQ(unarchiver.decodeIntegerForKey("i" + std::to_string(i)), integers[i]) << integers[i];
  EXPECT_TRUE(unarchiver.decodeBoolForKey("yes"));
  EXPECT_FALSE(unarchiver.decodeBoolForKey("no"));
  // A stored false and a missing key both decode as false; only containsValueForKey tells them
  // apart.
  EXPECT_TRUE(unarchiver.containsValueForKey("no"));
  EXPECT_EQ(unarchiver.decodeDoubleForKey("real"), -2.5);

  // Across kinds: numbers convert where the value fits, other kinds read empty.
  EXPECT_EQ(unarchiver.decodeIntegerForKey("real"), -2);
  EXPECT_EQ(unarchiver.decodeIntegerForKey("huge"), 0);
  EXPECT_EQ(unarchiver.decodeDoubleForKey("i3"), 42.0);
  EXPECT_TRUE(unarchiver.decodeBoolForKey("i3"));
  EXPECT_EQ(unarchiver.decodeObjectForKey("i3"), std::nullopt);
  // The conversion works one way only: the number 42 reads as a true flag, but a true flag reads
  // as 0 when asked for as a number.
  EXPECT_EQ(unarchiver.decodeIntegerForKey("yes"), 0);

  // Missing keys.
  EXPECT_EQ(unarchiver.decodeObjectForKey("missing"), std::nullopt);
  EXPECT_FALSE(unarchiver.decodeBoolForKey("missing"));
  EXPECT_EQ(unarchiver.decodeIntegerForKey("missing"), 0);
  EXPECT_EQ(unarchiver.decodeDoubleForKey("missing"), 0.0);
}

// A key holds one value, whatever its kind. Encoding an absent text is therefore not a no-op: it
// takes away what was stored under the key before.
TEST(KeyedArchiverTest, LaterWriteUnderAKeyWinsAndAbsentRemoves) {
  kit::KeyedArchiver archiver;
  archiver.encodeObject(std::string("first"), "a");
  archiver.encodeObject(std::string("second"), "a");
  archiver.encodeObject(std::string("gone"), "b");
  archiver.encodeObject(std::nullopt, "b");
  archiver.encodeInteger(7, "c");
  archiver.encodeObject(std::string("text now"), "c");

  kit::KeyedUnarchiver unarchiver(archiver.encodedData());
  EXPECT_EQ(unarchiver.decodeObjectForKey("a"), "second");
  EXPECT_FALSE(unarchiver.containsValueForKey("b"));
  EXPECT_EQ(unarchiver.decodeObjectForKey("c"), "text now");
  // The text replaced the 7 entirely; had the number been kept beside it, this would still read 7.
  EXPECT_EQ(unarchiver.decodeIntegerForKey("c"), 0);
}

TEST(KeyedArchiverTest, EmptyArchiveIsValid) {
  kit::KeyedArchiver archiver;
  kit::KeyedUnarchiver unarchiver(archiver.encodedData());
  EXPECT_TRUE(unarchiver.isValid());
  // An archive without values is still an archive, so a valid result says nothing about whether a
  // given key is present.
  EXPECT_FALSE(unarchiver.containsValueForKey(""));
}

// Writes the highest byte first, as binary property lists require: 0x12345678 becomes the bytes 12
// 34 56 78.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A binary property list of `levels` arrays, each holding `refs` references
// to the next, ending in an integer: deep when refs is 1, and exponentially
// large when expanded when refs is greater.
std::string chainOfArrays(std::uint32_t levels, std::uint32_t refs) {
  // The parts follow in the order of the format: the eight-byte header, the objects, the table of
  // their offsets and a 32-byte trailer. An object is referred to by its position in the offset
  // table, so offsets must be added in the order the objects are written.
  std::string out = "bplist00";
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i < levels; ++i) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    out.push_back('\xAF');  // array, count follows
    out.push_back('\x12');  // as a 4-byte integer
    put32(out, refs);
    // Every element of array i points to object i + 1, and the last array points to the integer at
    // index `levels`. With 12 levels of 40 references the file is about 2 KB, yet expanding it
    // would give 40^12 integers, some 1.7 * 10^19.
    for (std::uint32_t r = 0; r < refs; ++r) put32(out, i + 1);
  }
  offsets.push_back(static_cast<std::uint32_t>(out.size()));
  out += "\x10\x01";  // the integer 1
  // Taken before the offsets are written, because the trailer must give the place where the table
  // starts.
  const auto table = static_cast<std::uint32_t>(out.size());
  for (auto offset : offsets) put32(out, offset);
  out.append(6, '\0');
  out.push_back('\x04');  // offset size
  out.push_back('\x04');  // reference size
  // The count, the top object and the table's place are 64-bit fields. Their upper halves are
  // written as zeros, and put32 adds the lower half where it isn't zero as well.
  out.append(4, '\0');
  // The arrays plus the closing integer.
  put32(out, levels + 1);  // object count
  out.append(8, '\0');     // top object 0
  out.append(4, '\0');
  put32(out, table);
  return out;
}

TEST(KeyedArchiverTest, BytesThatAreNoArchiveReadAsEmpty) {
  kit::KeyedArchiver archiver;
  archiver.encodeObject(std::string("value"), "key");
  const std::string good = archiver.encodedData();

  // Some cases damage a good archive, and others are sound in themselves but no archive: the short
  // chain of arrays is well formed, only its top object isn't a dictionary. The XML and JSON cases
  // hold the right key and value and must be turned down all the same. The two large chains check
  // that neither depth nor shared references exhaust the stack or memory.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"text", "not an archive at all"},
      {"magic only", "bplist00"},
      {"json", R"({"$top":{"key":"value"}})"},
      {"xml plist",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>$top</key><dict><key>key</key>"
       "<string>value</string></dict></dict></plist>"},
      {"header cut off", good.substr(8)},
      {"trailer cut off", good.substr(0, good.size() - 1)},
      {"zeroed trailer", good.substr(0, good.size() - 32) + std::string(32, '\0')},
      {"top is an array", chainOfArrays(2, 1)},
      {"arrays nested 200000 deep", chainOfArrays(200000, 1)},
      {"arrays that expand without bound", chainOfArrays(12, 40)},
  };
  for (const auto& [name, bytes] : cases) {
    kit::KeyedUnarchiver unarchiver(bytes);
    EXPECT_FALSE(unarchiver.isValid()) << name;
    // Decoding from a rejected archive is allowed and gives an absent value, so callers need not
    // check isValid() first.
    EXPECT_EQ(unarchiver.decodeObjectForKey("key"), std::nullopt) << name;
  }
}

// Opened as binary so that no byte is translated. A file that can't be opened gives an empty
// string, not an error.
std::string hostilePlist(const std::string& name) {
  std::ifstream in(std::string(TAVRIN_TEST_CORPUS_DIR) + "/plist/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KeyedArchiverTest, HostilePropertyListsReadAsNoArchiveAndAnEmptyOffer) {
  for (const char* name : {"nulkey4.bplist", "shared20.bplist", "shared24.bplist", "nested300.bplist"}) {
    SCOPED_TRACE(name);
    const std::string bytes = hostilePlist(name);
    // Empty bytes are no archive either, so without this check a missing corpus file would let the
    // test pass without testing anything.
    ASSERT_FALSE(bytes.empty());
    kit::KeyedUnarchiver unarchiver(bytes);
    EXPECT_FALSE(unarchiver.isValid());
    auto offer = tavrin::TNOffer::initWithCoder(unarchiver);
    // An offer is created even from an unreadable archive; its values are simply absent.
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->offerId(), std::nullopt);
    EXPECT_EQ(offer->offerName(), std::nullopt);
  }
}

TEST(KeyedArchiverTest, DamagedArchivesNeverCrash) {
  kit::KeyedArchiver archiver;
  archiver.encodeObject(std::string("123"), "offerId");
  archiver.encodeObject(std::string("caf\xC3\xA9"), "offerName");
  archiver.encodeObject(std::string(), "imageURL");
  archiver.encodeInteger(-4, "n");
  archiver.encodeBool(true, "b");
  archiver.encodeDouble(1.5, "d");
  const std::string good = archiver.encodedData();

  // Tries every proper prefix, from no bytes at all to all but the last one.
  for (std::size_t length = 0; length < good.size(); ++length) {
    kit::KeyedUnarchiver unarchiver(good.substr(0, length));
    (void)unarchiver.decodeObjectForKey("offerName");
  }
  std::mt19937 random(20240611);  // fixed seed: the same bytes on every run
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = good;
    // One to four bytes are overwritten. A place may be drawn twice and a new byte may equal the
    // old one, so a round can leave the archive readable. That is why no decoded value is checked:
    // the test passes if nothing crashes.
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = static_cast<char>(random());
    kit::KeyedUnarchiver unarchiver(bytes);
    (void)unarchiver.decodeObjectForKey("offerName");
    (void)unarchiver.decodeIntegerForKey("n");
  }
}

// --- the offers --------------------------------------------------------------

void fillOffer(TNOffer& offer) {
  // These values and those in expectOfferValues must be changed together. They cover a present, an
  // empty and an absent text, and since the parameter is a reference to the base type, the video
  // offer is filled here too.
  offer.setOfferId("115");
  offer.setOfferName("Reach level 10");
  offer.setOfferDescription(std::string());  // empty, not absent
  offer.setCurrencyCount("250");
  offer.setImageURL(std::nullopt);
  offer.setClickURL("https://track.example/click?o=115&s=a%20b");
}

void expectOfferValues(const TNOffer& offer) {
  EXPECT_EQ(offer.offerId(), "115");
  EXPECT_EQ(offer.offerName(), "Reach level 10");
  EXPECT_EQ(offer.offerDescription(), std::string());
  EXPECT_EQ(offer.currencyCount(), "250");
  EXPECT_EQ(offer.imageURL(), std::nullopt);
  EXPECT_EQ(offer.clickURL(), "https://track.example/click?o=115&s=a%20b");
}

// Takes the base type but is also given video offers, so it relies on encodeWithCoder being chosen
// by the object's real type; otherwise the video values would be missing from the archive.
std::string archive(const TNOffer& offer) {
  kit::KeyedArchiver archiver;
  offer.encodeWithCoder(archiver);
  return archiver.encodedData();
}

TEST(KeyedCodingTest, OfferComesBackWithItsSixValues) {
  TNOffer offer;
  fillOffer(offer);
  // The unarchiver is a temporary that is gone after this statement, so the offer must hold its
  // values itself.
  auto decoded = TNOffer::initWithCoder(kit::KeyedUnarchiver(archive(offer)));
  ASSERT_NE(decoded, nullptr);
  expectOfferValues(*decoded);
}

TEST(KeyedCodingTest, OfferValuesAreKeyedByTheirPropertyNames) {
  TNOffer offer;
  fillOffer(offer);
  // fillOffer leaves the image URL absent. Without a value here, the check below would compare
  // absent with absent and pass under a wrong key as well.
  offer.setImageURL("https://cdn.example/115.png");
  kit::KeyedUnarchiver unarchiver(archive(offer));
  EXPECT_EQ(unarchiver.decodeObjectForKey("offerId"), offer.offerId());
  EXPECT_EQ(unarchiver.decodeObjectForKey("offerName"), offer.offerName());
  EXPECT_EQ(unarchiver.decodeObjectForKey("offerDescription"), offer.offerDescription());
  EXPECT_EQ(unarchiver.decodeObjectForKey("currencyCount"), offer.currencyCount());
  EXPECT_EQ(unarchiver.decodeObjectForKey("imageURL"), offer.imageURL());
  EXPECT_EQ(unarchiver.decodeObjectForKey("clickURL"), offer.clickURL());
}

TEST(KeyedCodingTest, OfferArchiveLackingAKeyDecodesThatValueAbsent) {
  kit::KeyedArchiver archiver;
  archiver.encodeObject(std::string("115"), "offerId");
  archiver.encodeObject(std::string("Reach level 10"), "offerName");
  // The key is present but holds a number. It isn't turned into the text "250"; the value decodes
  // as absent, just as for a missing key.
  archiver.encodeInteger(250, "currencyCount");  // not a text
  auto decoded = TNOffer::initWithCoder(kit::KeyedUnarchiver(archiver.encodedData()));
  EXPECT_EQ(decoded->offerId(), "115");
  EXPECT_EQ(decoded->offerName(), "Reach level 10");
  EXPECT_EQ(decoded->offerDescription(), std::nullopt);
  EXPECT_EQ(decoded->currencyCount(), std::nullopt);
  EXPECT_EQ(decoded->imageURL(), std::nullopt);
  EXPECT_EQ(decoded->clickURL(), std::nullopt);
}

TEST(KeyedCodingTest, ExportedKeysAreThePropertyNames) {
  const std::vector<std::pair<const char*, const char*>> keys = {
      {keyAppClickURL, "appClickURL"},
      {keyAppIconURL, "appIconURL"},
      {keyVideoPostbackURL, "videoPostbackURL"},
      {keyRatingCount, "ratingCount"},
      {keyRatingStars, "ratingStars"},
      {keyVideoURL, "videoURL"},
      {keyVideoIosStreamingURL, "videoIosStreamingURL"},
      {keyVideoStreamingURL, "videoStreamingURL"},
  };
  // Compares the characters and not the pointers. Archives are read back by these names, so a
  // changed name would make values stored under the old one decode as absent.
  for (const auto& [key, name] : keys) EXPECT_STREQ(key, name);
}

TEST(KeyedCodingTest, VideoOfferComesBackWithAllValuesButNotViewed) {
  TNRewardedVideoOffer offer;
  fillOffer(offer);
  offer.setAppClickURL("https://apps.example/id42");
  offer.setAppIconURL("https://cdn.example/icon.png");
  offer.setVideoPostbackURL("https://video.example/watched?o=115");
  offer.setRatingCount(std::string());
  offer.setRatingStars(std::nullopt);
  offer.setVideoURL("https://cdn.example/v.mp4");
  offer.setVideoIosStreamingURL("https://cdn.example/v.m3u8");
  offer.setVideoStreamingURL("https://cdn.example/v.mpd");
  // Set to true so that the false found after decoding shows the flag was dropped, not merely left
  // at its starting value.
  offer.setIsViewed(true);
  const std::string bytes = archive(offer);

  auto decoded = TNRewardedVideoOffer::initWithCoder(kit::KeyedUnarchiver(bytes));
  ASSERT_NE(decoded, nullptr);
  expectOfferValues(*decoded);
  EXPECT_EQ(decoded->appClickURL(), "https://apps.example/id42");
  EXPECT_EQ(decoded->appIconURL(), "https://cdn.example/icon.png");
  EXPECT_EQ(decoded->videoPostbackURL(), "https://video.example/watched?o=115");
  EXPECT_EQ(decoded->ratingCount(), std::string());
  EXPECT_EQ(decoded->ratingStars(), std::nullopt);
  EXPECT_EQ(decoded->videoURL(), "https://cdn.example/v.mp4");
  EXPECT_EQ(decoded->videoIosStreamingURL(), "https://cdn.example/v.m3u8");
  EXPECT_EQ(decoded->videoStreamingURL(), "https://cdn.example/v.mpd");
  EXPECT_FALSE(decoded->isViewed());

  // The texts sit under the exported keys; the flag is not archived.
  kit::KeyedUnarchiver unarchiver(bytes);
  EXPECT_EQ(unarchiver.decodeObjectForKey(keyAppClickURL), offer.appClickURL());
  EXPECT_EQ(unarchiver.decodeObjectForKey(keyVideoIosStreamingURL), offer.videoIosStreamingURL());
  EXPECT_FALSE(unarchiver.containsValueForKey("isViewed"));

  // Decoded as a plain offer, the same archive gives the offer's six values.
  auto plain = TNOffer::initWithCoder(kit::KeyedUnarchiver(bytes));
  // The additional video keys don't disturb the base decoder, which reads its own six and passes
  // over the others.
  expectOfferValues(*plain);
}

TEST(KeyedCodingTest, OffersDecodedFromBadBytesAreEmpty) {
  // Covers no bytes at all, a right header followed by nonsense, and a well-formed list nested too
  // deeply to be followed by recursion.
  for (const std::string& bytes : {std::string(), std::string("bplist00garbage"), chainOfArrays(200000, 1)}) {
    auto offer = TNRewardedVideoOffer::initWithCoder(kit::KeyedUnarchiver(bytes));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->offerId(), std::nullopt);
    EXPECT_EQ(offer->appClickURL(), std::nullopt);
    // The flag must read false here as well, although no archive supplied it.
    EXPECT_FALSE(offer->isViewed());
  }
}

}  // namespace
}  // namespace tavrin
