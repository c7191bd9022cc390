#include "base/url_components.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

TEST(UrlComponentsTest, RunnerRequestReadsPlainly) {
  UrlComponents components{"quoxelrunner", "runApp",
                           std::vector<QueryItem>{{"path", "/Applications/Viewer.app"},
                                                  {"hidesOthers", "false"},
                                                  {"item", "/Users/me/a.txt"}}};
  std::optional<Url> url = components.url();
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->absoluteString(),
            "quoxelrunner://runApp?path=/Applications/Viewer.app&hidesOthers=false&item=/Users/me/"
            "a.txt");
  EXPECT_EQ(url->scheme(), "quoxelrunner");
  EXPECT_EQ(url->host(), "runApp");
}

TEST(UrlComponentsTest, QueryPresence) {
  EXPECT_EQ(UrlComponents({"quoxelrunner", "addFolder", std::nullopt}).url()->absoluteString(),
            "quoxelrunner://addFolder");
  EXPECT_EQ(UrlComponents({"quoxelrunner", "addFolder", std::vector<QueryItem>{}})
                .url()
                ->absoluteString(),
            "quoxelrunner://addFolder?");
  EXPECT_EQ(UrlComponents({"x", "h", std::vector<QueryItem>{{"", ""}}}).url()->absoluteString(),
            "x://h?=");
}

TEST(UrlComponentsTest, InvalidSchemeFormsNoUrl) {
  for (const char* scheme : {"", "1x", "qu oxel", "a:b", "a/b", "\xc3\xa9"}) {
    EXPECT_FALSE(UrlComponents({scheme, "h", std::nullopt}).url().has_value()) << scheme;
  }
  EXPECT_TRUE(UrlComponents({"a+b-c.d9", "h", std::nullopt}).url().has_value());
}

TEST(UrlComponentsTest, HostIsEncoded) {
  std::optional<Url> url = UrlComponents({"x", "a b/c?", std::nullopt}).url();
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->absoluteString(), "x://a%20b%2Fc%3F");
  EXPECT_EQ(url->host(), "a b/c?");
}

TEST(UrlComponentsTest, QueryTextsRoundTrip) {
  const char* texts[] = {
      "/Users/me/My Work/a.txt",
      "/Users/me/\xc3\xa9t\xc3\xa9/\xf0\x9f\x98\x80",
      "100%",
      "%41%zz%",
      "a&b=c",
      "==&&",
      "1+1 = 2",
      "#frag?query",
      "",
      "line\nbreak\ttab\x01",
      "[]@!$'()*,;:~-._",
  };
  std::vector<QueryItem> items;
  for (const char* text : texts) items.push_back({text, text});
  std::optional<Url> url = UrlComponents({"quoxelrunner", "runApp", items}).url();
  ASSERT_TRUE(url.has_value());
  ASSERT_TRUE(url->query().has_value());
  EXPECT_EQ(decodeQuery(*url->query()), items);
  // The text survives a parse of the URL text, as the receiver sees it.
  EXPECT_EQ(decodeQuery(*Url::parse(url->absoluteString())->query()), items);
}

TEST(UrlComponentsTest, EncodingKeepsOnlyUnreservedAndSlash) {
  EXPECT_EQ(percentEncodeQueryComponent("aZ09-._~/"), "aZ09-._~/");
  EXPECT_EQ(percentEncodeQueryComponent(" %&=+#?\xc3\xa9"), "%20%25%26%3D%2B%23%3F%C3%A9");
}

TEST(UrlComponentsTest, DecodesForeignQueries) {
  struct Case {
    const char* query;
    std::vector<QueryItem> items;
  };
  const Case cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a", {{"a", ""}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
      {"x=a+b%2b%2B", {{"x", "a+b++"}}},
      {"bad=%zz%4", {{"bad", "%zz%4"}}},
      {"item=a&item=b", {{"item", "a"}, {"item", "b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeQuery(c.query), c.items) << c.query;
}

}  // namespace
}  // namespace quoxel
