// The behaviour every Defaults implementation shares, run against each of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/defaults.h"
#include "platform/linux/plist_file_defaults.h"
#include "platform/memory/memory_defaults.h"
#include "platform/tests/defaults_test_folder.h"

namespace quoxel {
namespace {

// Runs one set of typed tests against both the in-memory and the plist-file Defaults, with a new
// store for each test. The tests open suite handles by name from the fixture's store, often
// writing through one handle and reading through another, so what they check is the shared suite
// rather than a single handle. Two tests share one Defaults between threads and count what is left
// at the end. The closing test stands outside the typed fixture because it needs
// setRefusesSuites(), which it calls on MemoryDefaults directly.
constexpr std::string_view kSuite = "K7XQ2WMT4R.quoxel";

struct MemoryKind {
  std::unique_ptr<Defaults> make() { return std::make_unique<MemoryDefaults>(); }
};

// Owns the folder the plist files live in, so the kind must outlive the Defaults it makes.
struct FileKind {
  DefaultsTestFolder folder;
  std::unique_ptr<Defaults> make() { return makePlistFileDefaults(folder.path()); }
};

template <typename Kind>
class DefaultsContractTest : public ::testing::Test {
 protected:
  // A refused name is recorded with EXPECT, because gtest's ASSERT macros cannot be used in a
  // function that returns a value. The caller still gets the null pointer.
  std::unique_ptr<DefaultsSuite> open(std::string_view name = kSuite) {
    std::unique_ptr<DefaultsSuite> suite = defaults_->initWithSuiteName(name);
    EXPECT_NE(suite, nullptr) << name;
    return suite;
  }

  // Must be declared before defaults_, whose initializer calls kind_.make(). Destruction runs in
  // reverse, so the Defaults is gone before FileKind's folder is deleted.
  Kind kind_;
  std::unique_ptr<Defaults> defaults_ = kind_.make();
};

using Kinds = ::testing::Types<MemoryKind, FileKind>;
// Each TYPED_TEST below is built once per kind. The fixture is then a dependent base class, which
// is why the tests reach its members through this->.
TYPED_TEST_SUITE(DefaultsContractTest, Kinds);

// Nests an array, data and an empty dictionary in one value. The array puts booleans, an integer
// and a real side by side, so a store that blurs those types fails the comparison.
PlistValue sampleRecord() {
  return PlistDictionary{{"name", "Terminal"},
                         {"flags", PlistArray{true, false, 3, 2.5}},
                         {"icon", bytesFromText("\x89PNG")},
                         {"empty", PlistDictionary{}}};
}

TYPED_TEST(DefaultsContractTest, EveryKindOfValueRoundTrips) {
  // The keys must differ, since the size check at the end counts one entry per case. The data case
  // passes its length, 8, because the text starts with a NUL byte and would otherwise be cut to
  // nothing.
  const std::pair<const char*, PlistValue> cases[] = {
      {"true", true},
      {"false", false},
      {"zero", 0},
      {"negative", std::int64_t{-42}},
      {"int64 max", std::numeric_limits<std::int64_t>::max()},
      {"int64 min", std::numeric_limits<std::int64_t>::min()},
      {"real", -1.0e-300},
      {"real with fraction", 3.141592653589793},
      {"string", "plain"},
      {"unicode string", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"empty string", ""},
      {"date", PlistDate{694224000.5}},
      {"date before 2001", PlistDate{-86400.25}},
      {"data", bytesFromText(std::string("\x00\x01\xFF json", 8))},
      {"empty data", Bytes{}},
      {"array", PlistArray{1, "two", PlistArray{PlistValue(3.5)}, PlistDate{0}}},
      {"empty array", PlistArray{}},
      {"dictionary", sampleRecord()},
  };
  auto writer = this->open();
  for (const auto& [key, value] : cases) {
    ASSERT_TRUE(writer->setObject(key, value).ok()) << key;
  }
  // A second handle does the reading, so a value that stayed inside the writer's handle would be
  // missed.
  auto reader = this->open();
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(reader->objectForKey(key), value) << key;
  }
  EXPECT_EQ(reader->dictionaryRepresentation().size(), std::size(cases));
}

TYPED_TEST(DefaultsContractTest, DataForKeyGivesOnlyData) {
  auto suite = this->open();
  // Data and string hold the same characters, so only the stored type can tell them apart.
  ASSERT_TRUE(suite->setObject("data", bytesFromText("[true]")).ok());
  ASSERT_TRUE(suite->setObject("string", "[true]").ok());
  ASSERT_TRUE(suite->setObject("boolean", true).ok());
  // An array that contains data is still not data itself.
  ASSERT_TRUE(suite->setObject("array", PlistArray{bytesFromText("x")}).ok());

  SharedBytes data = suite->dataForKey("data");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(textView(*data), "[true]");
  EXPECT_EQ(suite->objectForKey("data"), PlistValue(bytesFromText("[true]")));
  for (const char* key : {"string", "boolean", "array", "absent"}) {
    EXPECT_EQ(suite->dataForKey(key), nullptr) << key;
  }
  EXPECT_EQ(suite->objectForKey("absent"), std::nullopt);
}

TYPED_TEST(DefaultsContractTest, SetReplacesAndRemoveDeletes) {
  auto suite = this->open();
  ASSERT_TRUE(suite->setObject("showQuoxel", true).ok());
  ASSERT_TRUE(suite->setObject("folders", bytesFromText("[]")).ok());
  // The replacement also changes the type, from boolean to string.
  ASSERT_TRUE(suite->setObject("showQuoxel", "replaced").ok());
  EXPECT_EQ(suite->objectForKey("showQuoxel"), PlistValue("replaced"));

  ASSERT_TRUE(suite->removeObject("showQuoxel").ok());
  EXPECT_EQ(suite->objectForKey("showQuoxel"), std::nullopt);
  EXPECT_TRUE(suite->removeObject("showQuoxel").ok()) << "removing an absent key succeeds";
  EXPECT_TRUE(suite->removeObject("never there").ok());
  // The key that was never removed must be all that remains.
  EXPECT_EQ(suite->dictionaryRepresentation(), (PlistDictionary{{"folders", bytesFromText("[]")}}));
}

TYPED_TEST(DefaultsContractTest, HandlesShareASuiteAndSuitesAreSeparate) {
  auto first = this->open();
  auto second = this->open();
  auto other = this->open("other.suite");
  ASSERT_TRUE(first->setObject("key", 1).ok());
  EXPECT_EQ(second->objectForKey("key"), PlistValue(1));
  // Now the write goes the other way, so sharing is shown in both directions.
  ASSERT_TRUE(second->setObject("key", 2).ok());
  EXPECT_EQ(first->objectForKey("key"), PlistValue(2));
  EXPECT_EQ(other->objectForKey("key"), std::nullopt);
  EXPECT_TRUE(other->dictionaryRepresentation().empty());
  ASSERT_TRUE(other->setObject("key", 3).ok());
  EXPECT_EQ(first->objectForKey("key"), PlistValue(2));
}

TYPED_TEST(DefaultsContractTest, RefusedNamesGiveNoSuite) {
  // An empty name, names with a slash and a name with an embedded NUL. The explicit length 3 keeps
  // the part after the NUL, which a plain literal would drop.
  const std::string refused[] = {"", "a/b", "/", "../escape", std::string("a\0b", 3)};
  for (const std::string& name : refused) {
    // Calls the store directly, because open() would report the expected null as a failure.
    EXPECT_EQ(this->defaults_->initWithSuiteName(name), nullptr) << name;
  }
  // Dots and spaces are allowed: ".." alone is a valid name, while "../escape" is refused.
  for (const char* name : {"K7XQ2WMT4R.quoxel", "..", ".hidden", "with space"}) {
    auto suite = this->open(name);
    ASSERT_NE(suite, nullptr) << name;
    EXPECT_TRUE(suite->setObject("k", name).ok()) << name;
    EXPECT_EQ(this->open(name)->objectForKey("k"), PlistValue(name));
  }
}

TYPED_TEST(DefaultsContractTest, ConcurrentWritersAndReadersLoseNothing) {
  constexpr int kThreads = 3;
  constexpr int kWrites = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread opens its own handle on the same suite and writes keys of its own, such as
    // "t2.9", so no thread overwrites another's value.
    threads.emplace_back([this, t] {
      auto suite = this->defaults_->initWithSuiteName(kSuite);
      for (int i = 0; i < kWrites; ++i) {
        const std::string key = "t" + std::to_string(t) + "." + std::to_string(i);
        EXPECT_TRUE(suite->setObject(key, i).ok());
        EXPECT_EQ(suite->objectForKey(key), PlistValue(i));
        // The result is dropped on purpose; the call mixes reads of the whole suite in with the
        // other threads' writes.
        suite->dictionaryRepresentation();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 3 threads with 10 keys each must leave 30 entries. A writer that saved a stale copy of the
  // suite would leave fewer.
  EXPECT_EQ(this->open()->dictionaryRepresentation().size(), std::size_t{kThreads * kWrites});
}

TYPED_TEST(DefaultsContractTest, UpdateChangesTheValueStoredNow) {
  using Next = Result<std::optional<PlistValue>>;
  auto other = this->open();
  auto suite = this->open();
  ASSERT_TRUE(other->setObject("untouched", "stays").ok());
  struct Step {
    const char* label;
    std::optional<PlistValue> storedByOther;  // written through another handle first
    std::optional<PlistValue> expectedSeen;
    // What the callback returns: a value is stored, nullopt removes the key, and an error leaves
    // the stored value alone.
    Next next;
    std::optional<PlistValue> expectedAfter;
  };
  // The steps build on each other through the key "k", so their order matters. The fourth step
  // writes nothing first and sees the 7 that the declined update left; the fifth sees the key
  // absent because the fourth removed it.
  const Step steps[] = {
      {"absent key is created", std::nullopt, std::nullopt, Next(PlistValue(1)), PlistValue(1)},
      {"sees another handle's write", PlistValue("theirs"), PlistValue("theirs"),
       Next(PlistValue(PlistArray{"theirs", "mine"})), PlistValue(PlistArray{"theirs", "mine"})},
      {"an error writes nothing", PlistValue(7), PlistValue(7), Next(Status::Error("declined")),
       PlistValue(7)},
      {"nullopt removes", std::nullopt, PlistValue(7), Next(std::nullopt), std::nullopt},
      {"nullopt on an absent key", std::nullopt, std::nullopt, Next(std::nullopt), std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    if (step.storedByOther) {
      ASSERT_TRUE(other->setObject("k", *step.storedByOther).ok());
    }
    int calls = 0;
    const Status status = suite->updateObject("k", [&](const std::optional<PlistValue>& current) {
      ++calls;
      EXPECT_EQ(current, step.expectedSeen);
      return step.next;
    });
    // The callback runs exactly once, also when it declines or the key is absent.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status.ok(), step.next.ok());
    // The callback's own error text, "declined", must come back unchanged.
    EXPECT_EQ(status.message(), step.next.status().message());
    EXPECT_EQ(other->objectForKey("k"), step.expectedAfter);
    EXPECT_EQ(other->objectForKey("untouched"), PlistValue("stays"));
  }
}

TYPED_TEST(DefaultsContractTest, ConcurrentUpdatesLoseNoIncrement) {
  constexpr int kThreads = 4;
  constexpr int kIncrements = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this] {
      auto suite = this->defaults_->initWithSuiteName(kSuite);
      for (int i = 0; i < kIncrements; ++i) {
        // Reading and writing have to be one step. With separate calls two threads could both read
        // 5 and both store 6, losing an increment.
        const Status status =
            suite->updateObject("count", [](const std::optional<PlistValue>& current) {
              // An absent key gives a null pointer, and the count then starts at 1.
              const std::int64_t* count = current ? current->get<std::int64_t>() : nullptr;
              return Result<std::optional<PlistValue>>(PlistValue(count ? *count + 1 : 1));
            });
        EXPECT_TRUE(status.ok()) << status.message();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 4 threads with 10 increments each make 40.
  EXPECT_EQ(this->open()->objectForKey("count"), PlistValue(kThreads * kIncrements));
}

// The switch affects only later calls to initWithSuiteName(). What the old handle writes during
// the refusal is there for a handle opened afterwards.
TEST(MemoryDefaultsTest, RefusingSuitesLeavesExistingHandlesWorking) {
  MemoryDefaults defaults;
  auto before = defaults.initWithSuiteName(kSuite);
  ASSERT_NE(before, nullptr);
  defaults.setRefusesSuites(true);
  EXPECT_EQ(defaults.initWithSuiteName(kSuite), nullptr);
  EXPECT_TRUE(before->setObject("k", true).ok());
  defaults.setRefusesSuites(false);
  auto after = defaults.initWithSuiteName(kSuite);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->objectForKey("k"), PlistValue(true));
}

}  // namespace
}  // namespace quoxel
