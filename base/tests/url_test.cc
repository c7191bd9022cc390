#include "base/url.h"

#include <gtest/gtest.h>

#include <string>

namespace quoxel {
namespace {

TEST(UrlTest, RejectsTextOutsideTheUrlSyntax) {
  for (std::string_view text :
       {std::string_view(""), std::string_view("file:///My Work/"), std::string_view("%zz"),
        std::string_view("file:///a%2"), std::string_view("file:///caf\xc3\xa9"),
        std::string_view("file:///a\0b", 11), std::string_view("http://h/a b"),
        std::string_view("file:///a\n")}) {
    EXPECT_FALSE(Url::parse(text).has_value()) << text;
  }
}

TEST(UrlTest, ParsesComponents) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    const char* path;
    std::optional<std::string> query;
  };
  const Case cases[] = {
      {"file:///Users/name/My%20Work/", "file", "", "/Users/name/My Work", std::nullopt},
      {"file:///", "file", "", "/", std::nullopt},
      {"FILE:///a", "file", "", "/a", std::nullopt},
      {"file://localhost/etc/hosts", "file", "localhost", "/etc/hosts", std::nullopt},
      {"quoxelrunner://runApp?path=/A.app&item=x", "quoxelrunner", "runApp", "",
       "path=/A.app&item=x"},
      {"quoxelrunner://addFolder?", "quoxelrunner", "addFolder", "", ""},
      {"http://user@h%41st:8080/x%2Fy?q#f", "http", "hAst", "/x/y", "q"},
      {"http://[::1]:80/", "http", "::1", "/", std::nullopt},
      {"a/b/", "", "", "a/b", std::nullopt},
      {"/abs%23olute", "", "", "/abs#olute", std::nullopt},
      {"mailto:x@y", "mailto", "", "x@y", std::nullopt},
      {"file:///a?b#c", "file", "", "/a", "b"},
      {"file:///a#b?c", "file", "", "/a", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Url> url = Url::parse(c.text);
    ASSERT_TRUE(url.has_value()) << c.text;
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
    EXPECT_EQ(url->path(), c.path) << c.text;
    EXPECT_EQ(url->query(), c.query) << c.text;
  }
  EXPECT_TRUE(Url::parse("File:///a")->isFileURL());
  EXPECT_FALSE(Url::parse("filex:///a")->isFileURL());
}

TEST(UrlTest, FileUrlEncodesWhatAPathCannotHold) {
  struct Case {
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      {"/Users/name/Work/", "file:///Users/name/Work/"},
      {"/", "file:///"},
      {"", "file:///"},
      {"relative/x", "file:///relative/x"},
      {"/My Work/50%?#;[]", "file:///My%20Work/50%25%3F%23%3B%5B%5D"},
      {"/caf\xc3\xa9", "file:///caf%C3%A9"},
      {"/a+b=c&d,e!$'()*:@~-._", "file:///a+b=c&d,e!$'()*:@~-._"},
  };
  for (const Case& c : cases) {
    Url url = Url::fileURLWithPath(c.path);
    EXPECT_EQ(url.absoluteString(), c.text);
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(Url::parse(url.absoluteString()), url) << "builds text that parses back";
  }
}

TEST(UrlTest, FilePathsRoundTrip) {
  for (const char* path : {"/", "/Users/name/My Work", "/100%", "/a%2Fb", "/%41", "/q?x=1#frag",
                           "/#", "/?", "/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80", "/e\xcc\x81",
                           "//double//slash", "/tab\there", "/semi;colon", "/trailing/"}) {
    std::string expected = path;
    if (expected.size() > 1 && expected.ends_with('/')) expected.pop_back();
    Url url = Url::fileURLWithPath(path);
    EXPECT_EQ(url.path(), expected) << url.absoluteString();
    EXPECT_EQ(Url::parse(url.absoluteString())->path(), expected);
  }
}

TEST(UrlTest, PathComponents) {
  struct Case {
    const char* text;
    const char* last;
    const char* deleted;
  };
  const Case cases[] = {
      {"file:///Applications/Music.app/", "Music.app", "file:///Applications/"},
      {"file:///Applications/Music.app", "Music.app", "file:///Applications/"},
      {"file:///a", "a", "file:///"},
      {"file:///", "/", "file:///"},
      {"file:///a/My%20Work?q#f", "My Work", "file:///a/?q#f"},
      {"quoxelrunner://runApp", "", "quoxelrunner://runApp"},
      {"http://h/x//", "x", "http://h/"},
      {"a/b", "b", "a/"},
      {"a", "a", "./"},
  };
  for (const Case& c : cases) {
    Url url = *Url::parse(c.text);
    EXPECT_EQ(url.lastPathComponent(), c.last) << c.text;
    EXPECT_EQ(url.deletingLastPathComponent().absoluteString(), c.deleted) << c.text;
    EXPECT_TRUE(Url::parse(url.deletingLastPathComponent().absoluteString()).has_value());
  }
}

TEST(UrlTest, AppendingPathComponent) {
  struct Case {
    const char* base;
    const char* component;
    const char* text;
    const char* path;
  };
  const Case cases[] = {
      {"file:///Applications", "Viewer.app", "file:///Applications/Viewer.app",
       "/Applications/Viewer.app"},
      {"file:///Applications/", "My App.app", "file:///Applications/My%20App.app",
       "/Applications/My App.app"},
      {"file:///", "tmp", "file:///tmp", "/tmp"},
      {"file:///a", "Contents/Applications/QuoxelRunner.app",
       "file:///a/Contents/Applications/QuoxelRunner.app",
       "/a/Contents/Applications/QuoxelRunner.app"},
      {"file:///a", "/b", "file:///a/b", "/a/b"},
      {"file:///a", "50%#?", "file:///a/50%25%23%3F", "/a/50%#?"},
      {"file:///a?q#f", "b", "file:///a/b?q#f", "/a/b"},
      {"http://host", "x", "http://host/x", "/x"},
      {"?q", "b:c", "b%3Ac?q", "b:c"},
      {"file:///a", "", "file:///a/", "/a"},
  };
  for (const Case& c : cases) {
    Url url = Url::parse(c.base)->appendingPathComponent(c.component);
    EXPECT_EQ(url.absoluteString(), c.text) << c.base << " + " << c.component;
    EXPECT_EQ(url.path(), c.path);
    EXPECT_EQ(Url::parse(url.absoluteString()), url) << "builds text that parses back";
  }
  // Appending to a file URL gives the file URL of the joined path.
  EXPECT_EQ(Url::fileURLWithPath("/x y").appendingPathComponent("\xc3\xa9 #1"),
            Url::fileURLWithPath("/x y/\xc3\xa9 #1"));
}

}  // namespace
}  // namespace quoxel
