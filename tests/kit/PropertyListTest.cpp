#include "kit/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "kit/foundation/Bundle.h"

namespace {

using nlohmann::json;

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
  EXPECT_TRUE(value->at("negative").is_number_integer());
  EXPECT_TRUE(value->at("ratio").is_number_float());
}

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
    SCOPED_TRACE(bytes.substr(0, 60));
    EXPECT_FALSE(kit::parsePropertyList(bytes));
  }
}

TEST(PropertyListTest, MissingFileGivesNone) {
  EXPECT_FALSE(kit::readPropertyList("/nonexistent/file.plist"));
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
    std::set<std::string> codes;
    for (const auto& answer : list) {
      ASSERT_TRUE(answer.is_object());
      ASSERT_EQ(answer.size(), 1u);
      EXPECT_TRUE(answer.begin().value().is_string());
      EXPECT_TRUE(codes.insert(answer.begin().key()).second) << "duplicate code " << answer.begin().key();
    }
  }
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
    ASSERT_TRUE(isTextPair(entry, "name", "code")) << entry;
    std::string c = entry.at("code").get<std::string>();
    EXPECT_TRUE(std::regex_match(c, code)) << c;
    EXPECT_TRUE(codes.insert(c).second) << "duplicate " << c;
  }
  for (const char* c : {"US", "GB", "DE", "IN", "BR", "JP"}) EXPECT_TRUE(codes.count(c)) << c;
}

}  // namespace
