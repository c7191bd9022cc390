// The key-file and XML readers: the syntax other file managers' action files are written in.
#include <gtest/gtest.h>

#include "importers/key_file.h"
#include "importers/xml_document.h"

namespace quoxel {
namespace {

// Checks the key-file and XML parsers on text held in memory. Both return a result that is either
// a value or a status with a message, so one kind of test packs many features into a single valid
// document and compares what comes out, while the other runs a table of broken inputs and looks
// for a fragment of each message. Wrong values here would reach the format readers, which build on
// these parsers.
TEST(KeyFileTest, ReadsEscapesTranslationsAndLists) {
  Result<KeyFile> file = KeyFile::parse(
      "# comment\n[Group A]\nName = Open  \nName[de]=Öffnen\nName[sr@latin]=Otvori\n"
      "Exec=a\\sb\\nc\\td\\\\e\\;f\\q\nTypes=image/png;a\\;b;;text/plain\nTypes2=one\n"
      "Flag=true\nOff=0\nBad=yes\nLabel[C]=c\nLabel[fr]=f\n\n[Other]\r\nName=x\r\nName=y\n");
  ASSERT_TRUE(file.ok()) << file.status().message();
  const KeyFile& f = file.value();
  // The second header ends in a carriage return and line feed, and the return must not become part
  // of the name.
  EXPECT_EQ(f.groupNames(), (std::vector<std::string>{"Group A", "Other"}));
  EXPECT_EQ(f.string("Group A", "Name"), "Open  ");  // trailing spaces are the value's
  // The known escapes are replaced, while the unknown "\q" keeps its backslash.
  EXPECT_EQ(f.string("Group A", "Exec"), "a b\nc\td\\e;f\\q");
  // An escaped semicolon belongs to its item, and the empty item between two semicolons is left
  // out.
  EXPECT_EQ(f.list("Group A", "Types"),
            (std::vector<std::string>{"image/png", "a;b", "text/plain"}));
  EXPECT_EQ(f.list("Group A", "Types2"), (std::vector<std::string>{"one"}));
  EXPECT_EQ(f.localized("Group A", "Name"),
            (std::map<std::string, std::string>{{"de", "Öffnen"}, {"sr@latin", "Otvori"}}));
  EXPECT_EQ(f.boolean("Group A", "Flag"), true);
  EXPECT_EQ(f.boolean("Group A", "Off"), false);
  // "yes" is no boolean; the empty result lets the caller choose a default.
  EXPECT_EQ(f.boolean("Group A", "Bad"), std::nullopt);
  EXPECT_EQ(f.localeString("Group A", "Label"), "c");  // only under C, as caja-actions writes
  EXPECT_EQ(f.localeString("Group A", "Name"), "Open  ");
  EXPECT_EQ(f.localized("Group A", "Label"), (std::map<std::string, std::string>{{"fr", "f"}}));
  EXPECT_EQ(f.string("Other", "Name"), "y");  // the later duplicate wins
  EXPECT_EQ(f.keys("Group A").front(), "Name");
  EXPECT_EQ(f.string("Nowhere", "Name"), std::nullopt);
}

TEST(KeyFileTest, RefusesWhatIsNoKeyFileNamingTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"[A]\njust words\n", "line 2"},
      {"Name=x\n", "before the first group"},
      {"[A\n", "closing ]"},
      {"[A]\n=x\n", "without a key"},
      {"[A]\nName=\xff\xfe\n", "UTF-8"},
  };
  for (const auto& [text, message] : cases) {
    Result<KeyFile> file = KeyFile::parse(text);
    ASSERT_FALSE(file.ok()) << text;
    EXPECT_NE(file.status().message().find(message), std::string::npos) << file.status().message();
  }
}

TEST(XmlTest, ReadsEntitiesCdataAttributesAndSkipsTheDoctype) {
  // Begins with a byte order mark, and the document type holds ">" inside its brackets, so
  // skipping must not stop at the first one.
  Result<XmlElement> root = parseXml(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE actions [\n <!ELEMENT a (b)*>\n"
      " <!ENTITY boom \"boom\">\n]>\n<!-- c -->\n<actions><action>"
      "<name>a &amp; &lt;b&gt; &quot;&apos; &#233;&#x1F600;</name>"
      "<name xml:lang='de'>deutsch</name><cmd><![CDATA[x < y && %f]]></cmd><flag/>"
      "</action></actions>\n");
  ASSERT_TRUE(root.ok()) << root.status().message();
  ASSERT_EQ(root.value().name, "actions");
  const XmlElement& action = root.value().children.at(0);
  auto names = action.childrenNamed("name");
  ASSERT_EQ(names.size(), 2u);
  // 233 is U+00E9, two bytes in UTF-8, and 1F600 takes four.
  EXPECT_EQ(names[0]->text, "a & <b> \"' \xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(names[1]->attributes.at("xml:lang"), "de");
  EXPECT_EQ(action.childrenNamed("cmd")[0]->text, "x < y && %f");
  EXPECT_EQ(action.childrenNamed("flag").size(), 1u);
}

TEST(XmlTest, RefusesMalformedDocumentsWithoutExpandingOrRecursing) {
  std::string deep;
  // Far more levels than the limit of 64; the parser has to refuse before its own stack runs out.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  const std::pair<std::string, const char*> cases[] = {
      {"<a><b></a>", "closes"},
      {"<a>&boom;</a>", "unknown entity"},
      {"<a>&#0;</a>", "invalid character reference"},
      {"<a x=1/>", "without quotes"},
      {"<a x='1' x='2'/>", "twice"},
      {"<a>", "not closed"},
      {"<a/><b/>", "after the root"},
      {"<a>\xff</a>", "UTF-8"},
      {"<!DOCTYPE a [", "document type"},
      {deep, "deeper than 64"},
      {"", "no root element"},
  };
  for (const auto& [text, message] : cases) {
    Result<XmlElement> root = parseXml(text);
    // Shows only the start of the text, as the deep case is 300,000 characters long.
    ASSERT_FALSE(root.ok()) << text.substr(0, 40);
    EXPECT_NE(root.status().message().find(message), std::string::npos) << root.status().message();
  }
}

}  // namespace
}  // namespace quoxel
