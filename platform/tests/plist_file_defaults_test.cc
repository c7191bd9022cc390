/*
 * Tests settings suites stored as property list files. A test writes through a suite, or plants
 * raw bytes at the suite's path, and then reads back, mostly through a new handle so that the
 * answer comes from the file. Small builders put together binary and XML lists, including broken
 * ones that must read as empty and stay untouched. Further tests fork writers that compete or are
 * killed midway, to show that the file changes whole or not at all and that no writer's keys are
 * lost.
 */
#include "platform/linux/plist_file_defaults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/defaults_test_folder.h"

namespace quoxel {
namespace {

namespace fs = std::filesystem;

// The file names in the tests follow from this: the suite's file adds .plist, and the lock and
// temporary files beside it put a dot in front and .lock or .new behind. Some tests spell those
// names out, so they change together with it.
constexpr std::string_view kSuite = "K7XQ2WMT4R.quoxel";

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// ASSERT_TRUE needs a void function and returns from this one only, so the caller carries on after
// a failed write.
void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// --- a small writer of binary property lists, to build hostile ones ---

std::string bigEndian(std::uint64_t value, int size) {
  // Filled from the last byte backwards, eight bits at a time: 258 in 4 bytes becomes 00 00 01 02.
  // Bits that do not fit into size are dropped.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  for (int i = size - 1; i >= 0; --i, value >>= 8)
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
  return bytes;
}

// The first byte holds the kind in its high four bits and a count up to 14 in the low four. From
// 15 on the low bits are 0xF and the count follows as an 8-byte integer object: kind 0xA with 3
// gives A3, with 3000 it gives AF, 13 and eight bytes of count.
std::string objectHeader(std::uint8_t kind, std::uint64_t count) {
  if (count < 15) return std::string(1, static_cast<char>((kind << 4) | count));
  return std::string(1, static_cast<char>((kind << 4) | 0xF)) + "\x13" + bigEndian(count, 8);
}

// The count is in bytes, which equals characters only for ASCII text: "k" becomes 51 6B.
std::string ascii(std::string_view text) {
  return objectHeader(0x5, text.size()) + std::string(text);
}

// refs are object numbers and go in unchecked, so a case can point at itself or past the end.
// refSize must equal the one passed to binaryPlist, because the trailer states a single width for
// the whole file.
std::string array(const std::vector<std::uint64_t>& refs, int refSize) {
  std::string object = objectHeader(0xA, refs.size());
  for (std::uint64_t ref : refs) object += bigEndian(ref, refSize);
  return object;
}

// A dictionary with the one key "k" (object 1) whose value is object 2.
std::string rootDictionary(int refSize) {
  // The key reference comes before the value reference: with refSize 1 the object is D1 01 02.
  return objectHeader(0xD, 1) + bigEndian(1, refSize) + bigEndian(2, refSize);
}

// Objects 0 ("k" -> object 2) and 1 ("k") first, then `rest` from object 2 on.
std::string binaryPlist(const std::vector<std::string>& rest, int refSize = 4) {
  std::vector<std::string> objects = {rootDictionary(refSize), ascii("k")};
  objects.insert(objects.end(), rest.begin(), rest.end());
  std::string file = "bplist00";
  std::string table;
  for (const std::string& object : objects) {
    // The offset is noted before the object is appended. The root starts at 8, right after the
    // header; with 4-byte references it takes 9 bytes, so "k" starts at 17.
    table += bigEndian(file.size(), 8);
    file += object;
  }
  const std::uint64_t tableAt = file.size();
  file += table;
  // The trailer is 32 bytes: six zeros, the offset width 8, the reference width, then eight bytes
  // each for the object count, the root's number 0 and the position of the offset table.
  file += std::string(6, '\0') + '\x08' + static_cast<char>(refSize) +
          bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(tableAt, 8);
  return file;
}

// fromTrailer counts from the start of the last 32 bytes: 6 is the offset width, 7 the reference
// width, 8 the object count, 16 the root and 24 the table position. Bytes are overwritten, not
// inserted, so the file keeps its length.
std::string withTrailerByte(std::string file, std::size_t fromTrailer, std::string_view bytes) {
  file.replace(file.size() - 32 + fromTrailer, bytes.size(), bytes);
  return file;
}

// body goes in without escaping, which lets a case supply broken markup, entities or a root of the
// wrong type.
std::string xmlPlist(std::string_view body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)"
         "\n<plist version=\"1.0\">\n" +
         std::string(body) + "\n</plist>\n";
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// A dictionary whose "k" holds arrays nested `levels` deep (the root counts as one level).
std::string deepXml(std::size_t levels) {
  // The root takes one level, so 3 gives a dictionary holding an array that holds an empty array.
  // levels must be at least 1, since the subtraction is unsigned.
  return xmlPlist("<dict><key>k</key>" + repeated("<array>", levels - 1) +
                  repeated("</array>", levels - 1) + "</dict>");
}

std::string deepBinary(std::size_t levels) {
  std::vector<std::string> chain;
  // Object i is an array holding only object i + 1, and the value true ends the chain. For 3
  // levels, objects 2 and 3 are arrays and object 4 is the value; with the root that makes three
  // containers.
  for (std::size_t i = 2; i < levels + 1; ++i) chain.push_back(array({i + 1}, 4));
  chain.push_back("\x09");
  return binaryPlist(chain);
}

// Gives each test a settings home of its own. Tests reach the same file from two sides: through
// suites from fresh(), and directly through file() and plant() to set up or inspect its exact
// bytes.
class PlistFileDefaultsTest : public ::testing::Test {
 protected:
  std::string folder() const { return home_.path() + "/quoxel"; }
  std::string file() const { return folder() + "/" + std::string(kSuite) + ".plist"; }

  // A handle from a Defaults of its own, so it shares no cache with other handles.
  std::unique_ptr<DefaultsSuite> fresh() {
    owners_.push_back(makePlistFileDefaults(home_.path()));
    return owners_.back()->initWithSuiteName(kSuite);
  }

  void plant(std::string_view bytes) {
    // Needed because the suite's folder does not exist until something has been written.
    fs::create_directories(folder());
    writeBytes(file(), bytes);
  }

  DefaultsTestFolder home_;
  std::vector<std::unique_ptr<Defaults>> owners_;
};

TEST_F(PlistFileDefaultsTest, WritesAPrivateBinaryFileInAPrivateFolder) {
  const std::string configHome = home_.path() + "/.config";  // missing: created on write
  // The trailing slash must not matter: the check at the end opens the same home without it. The
  // Defaults is a temporary here, so the suite has to work after its maker is gone.
  auto suite = makePlistFileDefaults(configHome + "/")->initWithSuiteName(kSuite);
  ASSERT_NE(suite, nullptr);
  EXPECT_TRUE(suite->dictionaryRepresentation().empty());
  ASSERT_TRUE(suite->setObject("showQuoxel", false).ok());

  const std::string path = configHome + "/quoxel/K7XQ2WMT4R.quoxel.plist";
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask keeps the permission and special bits and drops the file type, so the comparison also
  // fails if a set-user-ID or sticky bit is present.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((configHome + "/quoxel").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_TRUE(readBytes(path).starts_with("bplist00"));
  EXPECT_FALSE(fs::exists(configHome + "/quoxel/.K7XQ2WMT4R.quoxel.plist.new"));
  // Watchers find the file where the suite writes it.
  EXPECT_EQ(plistSuiteFile(configHome + "/", kSuite), path);
  EXPECT_EQ(
      makePlistFileDefaults(configHome)->initWithSuiteName(kSuite)->objectForKey("showQuoxel"),
      PlistValue(false));
}

TEST_F(PlistFileDefaultsTest, ReadsXmlAsPythonWritesItAndKeepsItThroughAWrite) {
  // The base64 text of "actions" stands on an indented line of its own, so the reader has to skip
  // the white space around it. The name is UTF-8 outside ASCII, and the empty dictionary uses the
  // short tag.
  plant(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>actions</key>
	<data>
	W3siYWN0aW9uVHlwZSI6MH1d
	</data>
	<key>collapseContextMenu</key>
	<true/>
	<key>count</key>
	<integer>-7</integer>
	<key>empty</key>
	<dict/>
	<key>folders</key>
	<array>
		<dict>
			<key>on</key>
			<true/>
			<key>path</key>
			<string>/home/u</string>
		</dict>
	</array>
	<key>name</key>
	<string>café</string>
	<key>ratio</key>
	<real>0.25</real>
	<key>showQuoxel</key>
	<false/>
	<key>when</key>
	<date>2023-01-01T00:00:00Z</date>
</dict>
</plist>
)");
  // A PlistDate counts seconds from the start of 2001. Up to 2023 that is 22 years with 5 leap
  // days, or 8035 days, and 8035 * 86400 = 694224000.
  const PlistDictionary expected = {
      {"actions", bytesFromText(R"([{"actionType":0}])")},
      {"collapseContextMenu", true},
      {"count", -7},
      {"empty", PlistDictionary{}},
      {"folders", PlistArray{PlistDictionary{{"on", true}, {"path", "/home/u"}}}},
      {"name", "caf\xC3\xA9"},
      {"ratio", 0.25},
      {"showQuoxel", false},
      {"when", PlistDate{694224000}},
  };
  auto suite = fresh();
  EXPECT_EQ(suite->dictionaryRepresentation(), expected);
  ASSERT_NE(suite->dataForKey("actions"), nullptr);

  // Writing one key turns the XML file into a binary one, so every older value, dates and data
  // included, has to come through with its type.
  ASSERT_TRUE(suite->setObject("added", 1).ok());
  EXPECT_TRUE(readBytes(file()).starts_with("bplist00"));
  PlistDictionary after = expected;
  after.emplace("added", 1);
  EXPECT_EQ(fresh()->dictionaryRepresentation(), after);
}

TEST_F(PlistFileDefaultsTest, ReadsParseOnlyWhenTheFileChanged) {
  auto writer = fresh();
  auto reader = fresh();
  ASSERT_TRUE(writer->setObject("k", 1).ok());
  EXPECT_EQ(reader->objectForKey("k"), PlistValue(1));

  const std::uint64_t parsed = plistFileParseCount();
  for (int i = 0; i < 50; ++i) ASSERT_EQ(reader->objectForKey("k"), PlistValue(1));
  EXPECT_EQ(plistFileParseCount(), parsed) << "an unchanged file is served from the cache";

  ASSERT_TRUE(writer->setObject("k", 2).ok());
  // Taken after the write so that only the reader's work is counted; the two reads that follow
  // share one parse.
  const std::uint64_t beforeRead = plistFileParseCount();
  EXPECT_EQ(reader->objectForKey("k"), PlistValue(2));
  EXPECT_EQ(reader->dataForKey("k"), nullptr);
  EXPECT_EQ(plistFileParseCount(), beforeRead + 1);

  // Same size, same modification time, new bytes in place: the change time gives it away.
  struct stat before;
  ASSERT_EQ(::stat(file().c_str(), &before), 0);
  std::string bytes = readBytes(file());
  const std::string two = bigEndian(2, 1);
  // 0x10 introduces a one-byte integer, so this finds the stored 2, which then becomes 3 without
  // changing the file's length.
  const std::size_t at = bytes.find("\x10" + two);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1] = 3;
  {
    // Opened without O_TRUNC and written in place, so the file also stays the same inode, which a
    // replacement by rename would not.
    const int fd = ::open(file().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Puts the old modification time back. The change time cannot be set this way, and this call
    // itself moves it forward.
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
  }
  EXPECT_EQ(reader->objectForKey("k"), PlistValue(3));
}

TEST_F(PlistFileDefaultsTest, AnotherProcessWriteIsSeenAtTheNextRead) {
  auto suite = fresh();
  ASSERT_TRUE(suite->setObject("k", "mine").ok());
  ASSERT_EQ(suite->objectForKey("k"), PlistValue("mine"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it runs none of the parent's test teardown, and reports by
  // exit code because a failed expectation here would not reach the parent.
  if (child == 0) {
    auto other = makePlistFileDefaults(home_.path())->initWithSuiteName(kSuite);
    ::_exit(other->setObject("k", "theirs").ok() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(suite->objectForKey("k"), PlistValue("theirs"));
}

TEST_F(PlistFileDefaultsTest, LargeDataIsSharedNotCopied) {
  Bytes large(5 << 20);
  // 7 is odd, so the low byte of i * 7 takes all 256 values before it repeats.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(fresh()->setObject("actions", large).ok());
  auto suite = fresh();
  SharedBytes first = suite->dataForKey("actions");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, large);
  // Pointers are compared, not contents: a second dataForKey and the PlistData inside objectForKey
  // must both hand out the buffer of the first call.
  EXPECT_EQ(suite->dataForKey("actions").get(), first.get());
  const std::optional<PlistValue> object = suite->objectForKey("actions");
  ASSERT_TRUE(object.has_value() && object->is<PlistData>());
  EXPECT_EQ(object->get<PlistData>()->bytes.get(), first.get());
}

// bytes is a function so that a file is built only when its case runs; the XML one nested 200000
// deep alone takes about 3 million bytes.
struct UnreadableCase {
  const char* label;
  std::function<std::string()> bytes;
};

TEST_F(PlistFileDefaultsTest, UnreadableFilesReadEmptyAndAreNeverOverwritten) {
  const auto validBinary = [] { return binaryPlist({"\x09"}); };
  const UnreadableCase cases[] = {
      {"empty file", [] { return std::string(); }},
      {"garbage", [] { return std::string("\x00\x01garbage\xFF", 10); }},
      {"truncated binary", [&] { return validBinary().substr(0, 30); }},
      {"XML array root", [] { return xmlPlist("<array><true/></array>"); }},
      {"XML string root", [] { return xmlPlist("<string>x</string>"); }},
      {"XML entity expansion",
       [] {
         // Fully expanded, &c; is only 8 * 10 * 10 = 800 letters, and the file must be refused all
         // the same.
         return std::string(R"(<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY a "aaaaaaaaaa">)") +
                R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">)" +
                R"(]><plist version="1.0"><dict><key>k</key><string>&c;</string></dict></plist>)";
       }},
      {"XML nested 200000 deep", [] { return deepXml(200000); }},
      {"XML integer above INT64_MAX",
       [] { return xmlPlist("<dict><key>k</key><integer>9223372036854775808</integer></dict>"); }},
      {"XML integer far too large",
       [] { return xmlPlist("<dict><key>k</key><integer>99999999999999999999</integer></dict>"); }},
      {"binary nested 100000 deep", [] { return deepBinary(100000); }},
      {"binary exploding references",
       [] {
         // Each array names the next one 3000 times, so following every reference would reach the
         // last object 3000 * 3000 * 3000 = 27000000000 times, from a file of less than 10000
         // bytes.
         return binaryPlist({array(std::vector<std::uint64_t>(3000, 3), 1),
                             array(std::vector<std::uint64_t>(3000, 4), 1),
                             array(std::vector<std::uint64_t>(3000, 5), 1), "\x09"},
                            1);
       }},
      {"binary cycle", [] { return binaryPlist({array({2}, 4)}); }},
      {"binary reference out of range", [] { return binaryPlist({array({7}, 4)}); }},
      {"binary array past its table", [] { return binaryPlist({objectHeader(0xA, 14)}); }},
      {"binary 16-byte integer",
       [] { return binaryPlist({"\x14" + std::string(8, '\0') + std::string(8, '\xFF')}); }},
      {"binary UID", [] { return binaryPlist({std::string("\x80\x01", 2)}); }},
      // The parser aborts on a key with a NUL inside (found by fuzzing).
      {"binary key with NUL",
       [] {
         // Object 2 is itself a dictionary with key 3 and value 4, so the bad key sits one level
         // below a valid root.
         return binaryPlist({objectHeader(0xD, 1) + bigEndian(3, 4) + bigEndian(4, 4),
                             ascii(std::string("a\0b", 3)), "\x09"});
       }},
      {"binary UTF-16 key with NUL",
       [] {
         // The count 2 is in UTF-16 units, so four bytes follow: the letter a and a zero unit.
         return binaryPlist({objectHeader(0xD, 1) + bigEndian(3, 4) + bigEndian(4, 4),
                             objectHeader(0x6, 2) + std::string("\0a\0\0", 4), "\x09"});
       }},
      {"XML key with NUL",
       [] { return xmlPlist(std::string("<dict><key>a\0b</key><true/></dict>", 34)); }},
      {"XML key with a NUL reference",
       [] { return xmlPlist("<dict><key>a&#x00;b</key><true/></dict>"); }},
      {"binary null", [] { return binaryPlist({std::string(1, '\0')}); }},
      {"binary reference size 9", [&] { return withTrailerByte(validBinary(), 7, "\x09"); }},
      {"binary offset size 0",
       [&] { return withTrailerByte(validBinary(), 6, std::string(1, '\0')); }},
      {"binary object count huge",
       [&] { return withTrailerByte(validBinary(), 8, bigEndian(std::uint64_t{1} << 40, 8)); }},
      {"binary root out of range",
       [&] { return withTrailerByte(validBinary(), 16, bigEndian(9, 8)); }},
      {"binary table past the end",
       [&] { return withTrailerByte(validBinary(), 24, bigEndian(~std::uint64_t{0} - 4, 8)); }},
  };
  // The builder itself makes readable files: the cases fail for what they break.
  plant(validBinary());
  ASSERT_EQ(fresh()->objectForKey("k"), PlistValue(true));
  plant(deepXml(3));
  ASSERT_EQ(fresh()->objectForKey("k"), PlistValue(PlistArray{PlistValue(PlistArray{})}));

  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = c.bytes();
    plant(bytes);
    auto suite = fresh();
    EXPECT_TRUE(suite->dictionaryRepresentation().empty());
    EXPECT_EQ(suite->objectForKey("k"), std::nullopt);
    EXPECT_EQ(suite->dataForKey("k"), nullptr);
    // The reads above come back empty without giving a reason, so the failed write is where a
    // caller learns which file is unreadable.
    const Status status = suite->setObject("k", true);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find(file()), std::string::npos) << status.message();
    EXPECT_FALSE(suite->removeObject("k").ok());
    bool changed = false;
    EXPECT_FALSE(suite
                     ->updateObject("k",
                                    [&](const std::optional<PlistValue>&) {
                                      changed = true;
                                      return Result<std::optional<PlistValue>>(PlistValue(1));
                                    })
                     .ok());
    EXPECT_FALSE(changed) << "an update never sees a suite it could not read whole";
    EXPECT_EQ(readBytes(file()), bytes) << "left as it was";
  }
}

TEST_F(PlistFileDefaultsTest, OddFilesAtThePathReadEmptyWithoutHanging) {
  fs::create_directories(folder());
  // A plain blocking open of the pipe would wait for a writer that never comes, so the suite must
  // get past it without one.
  const std::function<void()> makers[] = {
      [&] { fs::create_directory(file()); },
      [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); },
      [&] {  // sparse, above the size limit
        writeBytes(file(), "bplist00");
        // 64 MiB plus one byte, 67108865 in all; resizing extends the file without writing that
        // much data.
        fs::resize_file(file(), (64u << 20) + 1);
      },
      [&] {
        writeBytes(file(), binaryPlist({"\x09"}));
        fs::permissions(file(), fs::perms::none);
      },
  };
  for (std::size_t i = 0; i < std::size(makers); ++i) {
    SCOPED_TRACE(i);
    fs::remove_all(file());
    makers[i]();
    // The index is the position of the maker that takes all permissions away; a maker inserted
    // before it would make this skip the wrong case.
    if (i == 3 && ::access(file().c_str(), R_OK) == 0) continue;  // root reads anything
    auto suite = fresh();
    EXPECT_TRUE(suite->dictionaryRepresentation().empty());
    EXPECT_FALSE(suite->setObject("k", 1).ok());
  }
  fs::remove_all(file());
  EXPECT_TRUE(fresh()->setObject("k", 1).ok()) << "a missing file is created";
}

TEST_F(PlistFileDefaultsTest, NestingLimitIsSixtyFourLevels) {
  // The last accepted depth and the first refused one, for both formats, so the two readers must
  // agree on the limit.
  for (const auto& [levels, readable] : {std::pair{64, true}, std::pair{65, false}}) {
    plant(deepXml(levels));
    EXPECT_EQ(fresh()->objectForKey("k").has_value(), readable) << "XML " << levels;
    plant(deepBinary(levels));
    EXPECT_EQ(fresh()->objectForKey("k").has_value(), readable) << "binary " << levels;
  }
  fs::remove(file());
  PlistValue deep = PlistArray{};
  // Wraps the first array 62 times, for levels 2 to 63, which makes 63 arrays; the root dictionary
  // is the 64th level. The extra wrapper in the last check makes 65, and the writer must refuse
  // it.
  for (int level = 2; level < 64; ++level) deep = PlistArray{deep};
  EXPECT_TRUE(fresh()->setObject("k", deep).ok());
  EXPECT_EQ(fresh()->objectForKey("k"), deep);
  EXPECT_FALSE(fresh()->setObject("k", PlistArray{deep}).ok()) << "would not read back";
}

TEST_F(PlistFileDefaultsTest, ValuesThatWouldNotReadBackAreRefused) {
  auto suite = fresh();
  ASSERT_TRUE(suite->setObject("kept", "yes").ok());
  const std::string before = readBytes(file());
  // Explicit lengths keep the NUL bytes that a C string would end at; 13 takes in the one after
  // "key with NUL". 3e9 seconds from 2001 falls in 2096, and C0 80 is an overlong form that UTF-8
  // does not allow.
  const std::pair<std::string, PlistValue> cases[] = {
      {"string with NUL", std::string("a\0b", 3)},
      {"string not UTF-8", "caf\xE9"},
      {std::string("key not UTF-8 \xFF"), 1},
      {std::string("key with NUL\0", 13), 1},
      {"date not finite", PlistDate{std::numeric_limits<double>::quiet_NaN()}},
      {"date after 2069", PlistDate{3e9}},
      {"nested bad string", PlistArray{PlistDictionary{{"x", "\xC0\x80"}}}},
  };
  for (const auto& [key, value] : cases) {
    EXPECT_FALSE(suite->setObject(key, value).ok()) << key;
  }
  // Compares bytes, so even a rewrite with equal contents would show.
  EXPECT_EQ(readBytes(file()), before);
  EXPECT_EQ(fresh()->dictionaryRepresentation(), (PlistDictionary{{"kept", "yes"}}));
}

// Every byte of the value is the generation number, so a mixed or torn value shows.
Bytes generation(int number) { return Bytes(1 << 20, static_cast<std::uint8_t>(number % 251)); }

TEST_F(PlistFileDefaultsTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  ASSERT_TRUE(fresh()->setObject("big", generation(0)).ok());
  // The fixed seed repeats the same series of delays on every run, though where in a write each
  // kill lands still varies.
  std::mt19937 random(20240611);
  // A new writer runs for 1 to 60 ms before it is killed, and each round starts from whatever the
  // last one left behind, including a temporary file or a lock file.
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto suite = makePlistFileDefaults(home_.path())->initWithSuiteName(kSuite);
      // Runs until killed, starting at 1 because the parent wrote generation 0. A failed write
      // exits normally, which the WIFSIGNALED check then reports.
      for (int i = 1;; ++i) {
        if (!suite->setObject("big", generation(i)).ok()) ::_exit(1);
      }
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(1000, 60000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";

    SharedBytes bytes = fresh()->dataForKey("big");
    ASSERT_NE(bytes, nullptr) << "round " << round;
    ASSERT_EQ(bytes->size(), std::size_t{1} << 20);
    // Rebuilds the value from its first byte alone; it matches only if all bytes come from one
    // generation, whichever that is.
    EXPECT_EQ(Bytes(bytes->size(), bytes->front()), *bytes) << "round " << round;
  }
  EXPECT_TRUE(fresh()->setObject("after", true).ok()) << "a leftover temporary file is replaced";
  EXPECT_FALSE(fs::exists(folder() + "/.K7XQ2WMT4R.quoxel.plist.new"));
}

TEST_F(PlistFileDefaultsTest, WritersInTwoProcessesBothLand) {
  constexpr int kWrites = 15;
  std::vector<pid_t> children;
  // The keys run from w0.0 to w0.14 and from w1.0 to w1.14, 30 in all. They share one file, so a
  // writer that started from an outdated copy would erase keys of the other and the final count
  // would fall short.
  for (int writer = 0; writer < 2; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto suite = makePlistFileDefaults(home_.path())->initWithSuiteName(kSuite);
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        // The write stands left of && so that it is still made after an earlier failure.
        ok = suite->setObject("w" + std::to_string(writer) + "." + std::to_string(i), i).ok() && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  // Waiting starts only when both writers have been forked; a wait in the loop above would run
  // them one after the other.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(fresh()->dictionaryRepresentation().size(), std::size_t{2 * kWrites});
}

// A program that keeps the lock (a stuck writer, or one that is not ours) fails writers after a
// few seconds instead of hanging them; the settings stay as they were.
TEST_F(PlistFileDefaultsTest, AWriterGivesUpOnALockHeldByAnotherProgram) {
  // This write also leaves the lock file behind, which the open below relies on as it passes no
  // O_CREAT.
  ASSERT_TRUE(fresh()->setObject("k", "before").ok());
  const std::string lockPath = folder() + "/.K7XQ2WMT4R.quoxel.plist.lock";
  // flock locks belong to the open file: this one is another writer's, even in this process.
  const int held = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  bool changed = false;
  const Status blocked = fresh()->updateObject("k", [&](const std::optional<PlistValue>&) {
    changed = true;
    return Result<std::optional<PlistValue>>(PlistValue("after"));
  });
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.message(), "another program holds the settings lock " + lockPath +
                                   " for more than 3 s; nothing was changed");
  // The change function must not run without the lock, because the value handed to it could be
  // replaced by the lock's holder.
  EXPECT_FALSE(changed);
  // The lock is still held here, so reading must work without it.
  EXPECT_EQ(fresh()->objectForKey("k"), PlistValue("before"));

  ::close(held);
  // Closing the descriptor gave up the flock, so the next writer gets through.
  EXPECT_TRUE(fresh()->setObject("k", "after").ok());
}

TEST_F(PlistFileDefaultsTest, ARelativeConfigHomeOpensNoSuite) {
  // Both calls must give null instead of a suite: a relative home would name a different folder in
  // each working directory, and an empty one names none.
  EXPECT_EQ(makePlistFileDefaults("relative/.config")->initWithSuiteName(kSuite), nullptr);
  EXPECT_EQ(makePlistFileDefaults("")->initWithSuiteName(kSuite), nullptr);
}

}  // namespace
}  // namespace quoxel
