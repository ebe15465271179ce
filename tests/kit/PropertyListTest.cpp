/*
 * Checks that property lists in XML and in binary form turn into the same kind of JSON, and that
 * bad input gives no value instead of a crash or a partial result. Small writers further down
 * build binary lists object by object, so that a test can aim at one limit, such as nesting depth,
 * object count or a reference cycle, and match the error text. The tests at the end read the lists
 * that ship in the framework bundle and check their shape, their unique codes and how the survey's
 * questions and answers refer to each other.
 */
#include "kit/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"

namespace {

using nlohmann::json;

// Covers each element type, with the smallest 64-bit integer, a character reference and an escaped
// ampersand. The raw literal starts right at the XML declaration, which may have nothing before
// it.
const std::string kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>Caf&#233; &amp; Bar</string>
  <key>count</key><integer>42</integer>
  <key>negative</key><integer>-7</integer>
  <key>min</key><integer>-9223372036854775808</integer>
  <key>ratio</key><real>0.25</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2021-03-04T05:06:07Z</date>
  <key>blob</key><data>AAH+/w==</data>
  <key>empty</key><string></string>
  <key>list</key>
  <array>
    <integer>1</integer>
    <string>two</string>
    <array><real>3.5</real></array>
    <dict><key>k</key><string>v</string></dict>
  </array>
</dict>
</plist>
)";

// The same kind of content, written by another tool in the binary format
// (eight-byte signed integers, a date, raw data).
const std::string kBinary(
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xda\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x16"
    "\x17\x18\x19\x1a\x1b\x53\x62\x69\x67\x54\x62\x6c\x6f\x62\x55\x63\x6f\x75\x6e\x74\x54\x6c\x69\x73"
    "\x74\x54\x6e\x61\x6d\x65\x58\x6e\x65\x67\x61\x74\x69\x76\x65\x53\x6f\x66\x66\x52\x6f\x6e\x55\x72"
    "\x61\x74\x69\x6f\x54\x77\x68\x65\x6e\x13\x00\x00\x01\x00\x00\x00\x00\x00\x44\x00\x01\xfe\xff\x10"
    "\x2a\xa4\x0f\x10\x11\x13\x10\x01\x53\x74\x77\x6f\xa1\x12\x23\x40\x0c\x00\x00\x00\x00\x00\x00\xd1"
    "\x14\x15\x51\x6b\x51\x76\x56\x54\x61\x76\x72\x69\x6e\x13\xff\xff\xff\xff\xff\xff\xff\xf9\x08\x09"
    "\x23\x3f\xd0\x00\x00\x00\x00\x00\x00\x33\x41\xc2\xf8\x51\x1f\x80\x00\x00\x08\x1d\x21\x26\x2c\x31"
    "\x36\x3f\x43\x46\x4c\x51\x5a\x5f\x61\x66\x68\x6c\x6e\x77\x7a\x7c\x7e\x85\x8e\x8f\x90\x99\x00\x00"
    "\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x1c\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\xa2",
    222);

TEST(PropertyListTest, ReadsAnXmlPlistIntoJson) {
  auto value = kit::parsePropertyList(kXml);
  ASSERT_TRUE(value);
  // JSON has no type for dates or raw data, so a date stays as its text and data as base64 text.
  // The reference &#233; comes out as the two UTF-8 bytes C3 A9.
  json expected = {
      {"name", "Caf\xc3\xa9 & Bar"},
      {"count", 42},
      {"negative", -7},
      {"min", INT64_MIN},
      {"ratio", 0.25},
      {"on", true},
      {"off", false},
      {"when", "2021-03-04T05:06:07Z"},
      {"blob", "AAH+/w=="},
      {"empty", ""},
      {"list", json::array({1, "two", json::array({3.5}), json{{"k", "v"}}})},
  };
  EXPECT_EQ(*value, expected);
  // The JSON library compares integers and floats by value, so the equality above would also
  // accept -7.0; the types need checks of their own.
  EXPECT_TRUE(value->at("negative").is_number_integer());
  EXPECT_TRUE(value->at("ratio").is_number_float());
}

// The input contains NUL bytes, so the string was built with an explicit length; without it the
// text would end at the first of them.
TEST(PropertyListTest, ReadsABinaryPlistIntoJson) {
  auto value = kit::parsePropertyList(kBinary);
  ASSERT_TRUE(value);
  json expected = {
      {"name", "Tavrin"},
      {"count", 42},
      {"negative", -7},
      {"big", 1099511627776LL},
      {"ratio", 0.25},
      {"on", true},
      {"off", false},
      {"when", "2021-03-04T05:06:07Z"},
      {"blob", "AAH+/w=="},
      {"list", json::array({1, "two", json::array({3.5}), json{{"k", "v"}}})},
  };
  EXPECT_EQ(*value, expected);
}

TEST(PropertyListTest, TopLevelScalarsAndEmptyContainers) {
  // Puts one element at the top level, where a scalar must be accepted just like a container.
  auto wrap = [](const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
  };
  EXPECT_EQ(kit::parsePropertyList(wrap("<array/>")), json::array());
  EXPECT_EQ(kit::parsePropertyList(wrap("<dict/>")), json::object());
  EXPECT_EQ(kit::parsePropertyList(wrap("<string>x</string>")), json("x"));
  EXPECT_EQ(kit::parsePropertyList(wrap("<integer>-1</integer>")), json(-1));
  EXPECT_EQ(kit::parsePropertyList(wrap("<date>2000-12-31T23:59:59Z</date>")), json("2000-12-31T23:59:59Z"));
}

TEST(PropertyListTest, MalformedInputGivesNone) {
  std::string deep;
  // Opens 2000 arrays and closes none, so the input is both very deep and cut short.
  for (int i = 0; i < 2000; ++i) deep += "<array>";
  const std::string cases[] = {
      "",
      "plist",
      "this is not a property list at all",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</dict></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></dict></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><bogus/></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\">" + deep,
      "bplist00",
      "bplist00\xff\xff\xff\xff\xff\xff\xff\xff",
      kBinary.substr(0, kBinary.size() / 2),
      kBinary.substr(0, kBinary.size() - 1),
      std::string(kBinary).replace(kBinary.size() - 8, 8, std::string(8, '\xff')),  // root object far out
      std::string(64, '\0'),
  };
  for (const auto& bytes : cases) {
    // Only the first 60 bytes go into the trace, since the nested case is thousands of characters
    // long.
    SCOPED_TRACE(bytes.substr(0, 60));
    EXPECT_FALSE(kit::parsePropertyList(bytes));
  }
}

// --- hostile property lists ----------------------------------------------------

std::string corpusFile(const std::string& name) {
  // A file that cannot be opened gives an empty string, not an error, so callers must check for
  // that. Binary mode keeps the bytes as they are on disk.
  std::ifstream in(std::string(TAVRIN_TEST_CORPUS_DIR) + "/plist/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the highest byte first, as the binary format wants: 0x01020304 becomes 01 02 03 04.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A binary property list of the given objects (object 0 at the top), with
// four-byte offsets and references. `array(refs)` and `dict(keys, values)`
// write containers.
std::string binaryPlist(const std::vector<std::string>& objects) {
  std::string out = "bplist00";
  std::vector<std::uint32_t> offsets;
  for (const auto& object : objects) {
    // Offsets count from the start of the file, so the eight-byte header puts the first object at
    // 8.
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    out += object;
  }
  // The table follows the last object. With kOne alone, the object takes bytes 8 and 9 and the
  // table starts at 10.
  const auto table = static_cast<std::uint32_t>(out.size());
  for (auto offset : offsets) put32(out, offset);
  // The trailer must be exactly 32 bytes, because readers find it from the end: 6 unused, 2 for
  // the sizes of offsets and references, then three eight-byte numbers. Those are the object
  // count, the top object and the table's offset, with their upper halves written as zeros.
  out.append(6, '\0');
  out += "\x04\x04";
  out.append(4, '\0');
  put32(out, static_cast<std::uint32_t>(objects.size()));
  out.append(12, '\0');  // top object 0
  put32(out, table);
  return out;
}
// A low half of 0x0F in the marker says that the count follows as an integer object, so 0xA0
// becomes 0xAF. Using this form for small counts too lets one path serve all sizes. `entries` is
// passed separately because a dictionary has two references for each entry.
std::string container(char marker, const std::vector<std::uint32_t>& refs, std::uint32_t entries) {
  std::string out(1, static_cast<char>(marker | 0x0F));
  out += '\x12';  // the count as a four-byte integer
  put32(out, entries);
  for (auto r : refs) put32(out, r);
  return out;
}
std::string array(const std::vector<std::uint32_t>& refs) {
  return container('\xA0', refs, static_cast<std::uint32_t>(refs.size()));
}
// All keys come first, then all values: dict({1, 2}, {3, 3}) writes the count 2 and the references
// 1, 2, 3, 3. Both lists must have the same length, as only the number of keys is written.
std::string dict(const std::vector<std::uint32_t>& keys, const std::vector<std::uint32_t>& values) {
  std::vector<std::uint32_t> refs = keys;
  refs.insert(refs.end(), values.begin(), values.end());
  return container('\xD0', refs, static_cast<std::uint32_t>(keys.size()));
}
// The length sits in the low half of the marker, so "a" starts with 0x51. This holds for at most
// 14 characters, since 15 means that a separate count follows.
std::string ascii(const std::string& text) { return std::string(1, static_cast<char>(0x50 | text.size())) + text; }
// The integer 1 as an object: a marker for a one-byte integer, then its value.
const std::string kOne = "\x10\x01";

// n arrays, each holding the next, the last holding 1.
std::string nestedArrays(std::uint32_t n) {
  std::vector<std::string> objects;
  // Object i refers to object i + 1, so the last array points at kOne, which is pushed after the
  // loop. For n = 2 the objects are array({1}), array({2}) and kOne, n + 1 in all.
  for (std::uint32_t i = 0; i < n; ++i) objects.push_back(array({i + 1}));
  objects.push_back(kOne);
  return binaryPlist(objects);
}

// The XML counterpart, with every array closed, so that depth is the only thing wrong with it.
std::string nestedXml(int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += "<array>";
  body += "<true/>";
  for (int i = 0; i < n; ++i) body += "</array>";
  return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

// A caller must be able to tell why a list was refused, so each case names a piece of text that
// the error has to contain.
TEST(PropertyListTest, HostileInputGivesAClearError) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the error
  };
  const std::string nulKeyXml =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a&#0;b</key><true/></dict></plist>";
  const std::string nulKeyXmlHex =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a&#x000;</key><true/></dict></plist>";
  // nestedArrays(100000) makes 100001 objects and so meets the object limit, while 257 levels stay
  // far below it and meet the depth limit. The text "a\0b" is given its length of 3, or it would
  // end before the NUL. In the cycle, objects 0 and 1 refer to each other.
  const Case cases[] = {
      {"binary key holding U+0000", corpusFile("nulkey4.bplist"), "U+0000"},
      {"binary ASCII key holding NUL", binaryPlist({dict({1}, {2}), ascii(std::string("a\0b", 3)), kOne}), "U+0000"},
      {"XML key holding &#0;", nulKeyXml, "U+0000"},
      {"XML key holding &#x000;", nulKeyXmlHex, "U+0000"},
      {"XML holding a NUL byte", "<?xml version=\"1.0\"?><plist><string>a" + std::string(1, '\0') + "</string></plist>",
       "NUL"},
      {"XML text that is not UTF-8", "<?xml version=\"1.0\"?><plist><string>caf\xe9</string></plist>", "not UTF-8"},
      {"XML key that is not UTF-8", "<?xml version=\"1.0\"?><plist><dict><key>\xff</key><true/></dict></plist>",
       "not UTF-8"},
      {"binary key that is no text", binaryPlist({dict({1}, {1}), kOne}), "not a text"},
      {"containers shared 20 levels deep", corpusFile("shared20.bplist"), "expanded"},
      {"containers shared 24 levels deep", corpusFile("shared24.bplist"), "expanded"},
      {"100000 nested binary arrays", nestedArrays(100000), "more than 100000 objects"},
      {"257 nested binary arrays", nestedArrays(257), "deeper than 256"},
      {"100000 nested XML arrays", nestedXml(100000), "deeper than 256"},
      {"an array that holds itself", binaryPlist({array({1}), array({0})}), "cycle"},
      {"a reference past the objects", binaryPlist({array({7})}), "does not hold"},
      {"unknown binary version", "bplist15" + std::string(40, '\0'), "version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Catches a corpus file that could not be read, which would otherwise look like a parser
    // giving the wrong reason.
    ASSERT_FALSE(c.bytes.empty());
    std::string error;
    EXPECT_FALSE(kit::parsePropertyList(c.bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(PropertyListTest, SharedAndDeepWithinTheLimitsStillRead) {
  // One array referred to by both values of a dictionary, as a writer that
  // shares equal containers makes it.
  auto shared = kit::parsePropertyList(binaryPlist({dict({1, 2}, {3, 3}), ascii("a"), ascii("b"), array({4}), kOne}));
  ASSERT_TRUE(shared);
  // JSON cannot share a value, so the one array appears in full under both keys.
  EXPECT_EQ(*shared, (json{{"a", json::array({1})}, {"b", json::array({1})}}));

  // Exactly at the limit: 256 arrays are read where 257 are refused, and the scalar inside the
  // last one does not count as a level.
  auto deep = kit::parsePropertyList(nestedArrays(256));
  ASSERT_TRUE(deep);
  const json* inner = &*deep;
  for (int i = 0; i < 256; ++i) inner = &inner->at(0);
  EXPECT_EQ(*inner, json(1));
  EXPECT_TRUE(kit::parsePropertyList(nestedXml(256)));
}

TEST(PropertyListTest, MissingFileGivesNone) {
  EXPECT_FALSE(kit::readPropertyList("/nonexistent/file.plist"));
  // On some systems a directory opens like a file and fails only when it is read, so this is a
  // different path from the missing file.
  EXPECT_FALSE(kit::readPropertyList(TAVRIN_TEST_RESOURCE_DIR));  // a directory
}

// --- the framework bundle's own property lists -----------------------------

json readResource(const std::string& name) {
  auto path = kit::Bundle::bundleForClass().pathForResource(name, "plist");
  if (!path) return nullptr;
  auto value = kit::readPropertyList(*path);
  return value ? *value : json(nullptr);
}

bool isTextPair(const json& entry, const char* a, const char* b) {
  // The size of 2 rules out extra keys. Each contains() must come before its at(), which throws
  // when the key is absent.
  return entry.is_object() && entry.size() == 2 && entry.contains(a) && entry.at(a).is_string() &&
         !entry.at(a).get<std::string>().empty() && entry.contains(b) && entry.at(b).is_string() &&
         !entry.at(b).get<std::string>().empty();
}

TEST(ResourcePropertyListTest, FaqsIsAListOfQuestionsAndAnswers) {
  json faqs = readResource("faqs");
  ASSERT_TRUE(faqs.is_array());
  EXPECT_GE(faqs.size(), 8u);
  for (const auto& entry : faqs) EXPECT_TRUE(isTextPair(entry, "question", "answer")) << entry;
}

TEST(ResourcePropertyListTest, SurveyQuestionsAndAnswersFitTogether) {
  json questions = readResource("surveyquestions");
  json answers = readResource("surveyanswers");
  ASSERT_TRUE(questions.is_array());
  ASSERT_TRUE(answers.is_object());
  ASSERT_EQ(questions.size(), 17u);

  // View index → question id of the choice screens; the rest carry no id.
  const std::map<size_t, std::string> choiceIds = {
      {2, "0"}, {4, "1"}, {5, "9"},  {6, "7"},  {7, "11"}, {8, "8"},
      {9, "5"}, {10, "2"}, {11, "3"}, {12, "4"}, {13, "6"}, {14, "12"},
  };
  // The first question belongs to view index 2, so position k is looked up as k + 2. The 17
  // questions cover the indexes 2 to 18; 12 of them are choice screens, and the other five must
  // have no id.
  for (size_t k = 0; k < questions.size(); ++k) {
    const json& entry = questions.at(k);
    SCOPED_TRACE("view index " + std::to_string(k + 2));
    ASSERT_TRUE(entry.is_object());
    ASSERT_TRUE(entry.contains("text") && entry.at("text").is_string());
    EXPECT_FALSE(entry.at("text").get<std::string>().empty());
    auto id = choiceIds.find(k + 2);
    if (id == choiceIds.end()) {
      EXPECT_FALSE(entry.contains("id"));
    } else {
      ASSERT_TRUE(entry.contains("id"));
      EXPECT_EQ(entry.at("id"), id->second);
    }
  }

  std::set<std::string> ids;
  for (const auto& [view, id] : choiceIds) ids.insert(id);
  std::set<std::string> keys;
  for (const auto& [key, list] : answers.items()) {
    keys.insert(key);
    SCOPED_TRACE("question " + key);
    ASSERT_TRUE(list.is_array());
    EXPECT_GE(list.size(), 2u);
    // Codes need to be unique only within one question, so the set starts empty for each.
    std::set<std::string> codes;
    for (const auto& answer : list) {
      ASSERT_TRUE(answer.is_object());
      // Each answer is an object with one pair, code to text, which is why begin() is enough to
      // read it.
      ASSERT_EQ(answer.size(), 1u);
      EXPECT_TRUE(answer.begin().value().is_string());
      EXPECT_TRUE(codes.insert(answer.begin().key()).second) << "duplicate code " << answer.begin().key();
    }
  }
  // Equal sets mean that no choice question lacks answers and no answer list belongs to an unknown
  // question.
  EXPECT_EQ(keys, ids);

  // The devices list holds the codes that the request body adds to, and none
  // of the codes that it adds itself.
  std::set<std::string> deviceCodes;
  for (const auto& answer : answers.at("12")) deviceCodes.insert(answer.begin().key());
  for (const char* code : {"51", "52", "40"}) EXPECT_TRUE(deviceCodes.count(code)) << code;
  for (const char* code : {"50", "30"}) EXPECT_FALSE(deviceCodes.count(code)) << code;
}

TEST(ResourcePropertyListTest, CountriesAreNamesAndIsoCodes) {
  json countries = readResource("countries");
  ASSERT_TRUE(countries.is_array());
  EXPECT_EQ(countries.size(), 249u);  // every entry of ISO 3166-1
  const std::regex code("^[A-Z]{2}$");
  std::set<std::string> codes;
  for (const auto& entry : countries) {
    // Must be an ASSERT, because the code is read as a string right after it.
    ASSERT_TRUE(isTextPair(entry, "name", "code")) << entry;
    std::string c = entry.at("code").get<std::string>();
    EXPECT_TRUE(std::regex_match(c, code)) << c;
    // Together with the size check above, this means 249 different codes.
    EXPECT_TRUE(codes.insert(c).second) << "duplicate " << c;
  }
  for (const char* c : {"US", "GB", "DE", "IN", "BR", "JP"}) EXPECT_TRUE(codes.count(c)) << c;
}

}  // namespace
