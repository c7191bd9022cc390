/*
 * Checks the four shared settings on in-memory defaults: two booleans and two lists, each read
 * from its key in the shared suite. A value in a form that is not accepted reads as the default,
 * and a list as empty. The other tests cover what surrounds a read: later writes are seen, a
 * refused suite falls back to defaults, racing threads get the same setting objects, and each
 * platform has its own set.
 */
#include "model/shared_setting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/memory/memory_defaults.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

// Holds the required members and leaves out icon and applicationPath, which may be absent.
constexpr std::string_view kAction =
    R"({"actionType":0,"uuid":"U","name":"N","shell":"/bin/sh","script":"echo",)"
    R"("isEnabled":true,"silent":false,"hidesOthers":false})";

// Wraps JSON text as property-list data. Passed as text it would become a property-list string,
// which the settings do not convert.
PlistValue jsonData(std::string_view text) { return PlistValue(bytesFromText(text)); }

struct BooleanCase {
  const char* label;
  std::optional<PlistValue> stored;  // nullopt: nothing under the key
  bool showQuoxel;
  bool collapseContextMenu;
};

class SharedSettingTest : public ::testing::Test {
 protected:
  // Opens a handle of its own for each write, so settings_ has to notice a change that was not
  // made through it.
  void store(std::string_view key, PlistValue value) {
    auto suite = defaults_.initWithSuiteName(kSharedSuiteName);
    ASSERT_TRUE(suite->setObject(key, std::move(value)).ok());
  }

  // settings_ is built from defaults_, so defaults_ must be declared first.
  MemoryDefaults defaults_;
  SharedSettings settings_{defaults_};
};

TEST_F(SharedSettingTest, BooleanSettingsReadStoredFormsOrTheirDefaults) {
  // A value that was really read gives the same answer in both columns. The pair true, false is
  // that of the two defaults, so it marks the forms that are not accepted: the integer 1, for
  // example, would give true, true if it were converted.
  const BooleanCase cases[] = {
      {"nothing stored", std::nullopt, true, false},
      {"plist true", PlistValue(true), true, true},
      {"plist false", PlistValue(false), false, false},
      {"plist string YES is not converted", PlistValue("YES"), true, false},
      {"plist integer 1 is not converted", PlistValue(1), true, false},
      {"data true", jsonData("true"), true, true},
      {"data false with spaces", jsonData(" false\n"), false, false},
      {"data number 0 is not a boolean", jsonData("0"), true, false},
      {"data number 1 is not a boolean", jsonData("1"), true, false},
      {"data string", jsonData(R"("true")"), true, false},
      {"data array", jsonData("[true]"), true, false},
      {"data trailing garbage", jsonData("true x"), true, false},
      {"data of length zero", jsonData(""), true, false},
      {"data not JSON", jsonData("yes"), true, false},
  };
  for (const BooleanCase& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryDefaults defaults;
    if (c.stored) {
      auto suite = defaults.initWithSuiteName(kSharedSuiteName);
      ASSERT_TRUE(suite->setObject("showQuoxel", *c.stored).ok());
      ASSERT_TRUE(suite->setObject("collapseContextMenu", *c.stored).ok());
    }
    SharedSettings settings(defaults);
    EXPECT_EQ(settings.showQuoxel().value(), c.showQuoxel);
    EXPECT_EQ(settings.collapseContextMenu().value(), c.collapseContextMenu);
  }
}

TEST_F(SharedSettingTest, ListSettingsDecodeWholeOrReadEmpty) {
  const std::string three =
      "[" + std::string(kAction) + "," + std::string(kAction) + "," + std::string(kAction) + "]";
  // The first record fills positions 1 to kAction.size() after the bracket, so a search from
  // kAction.size() + 1 finds the member in the second. The comma is erased with it to keep the
  // JSON valid, which leaves the missing member as the sole reason for refusal.
  std::string secondWithoutSilent = three;
  std::size_t second = secondWithoutSilent.find("\"silent\":false", kAction.size() + 1);
  secondWithoutSilent.erase(second, std::string_view("\"silent\":false,").size());

  struct Case {
    const char* label;
    std::optional<PlistValue> stored;
    std::size_t actions;
  };
  // Failure and an empty list both read as 0 records. The row with three records shows that the
  // count can be anything else.
  const Case cases[] = {
      {"nothing stored", std::nullopt, 0},
      {"three records", jsonData(three), 3},
      {"second record lacks silent", jsonData(secondWithoutSilent), 0},
      {"empty array", jsonData("[]"), 0},
      {"object instead of array", jsonData(std::string(kAction)), 0},
      {"data of length zero", jsonData(""), 0},
      {"invalid UTF-8 inside a string", jsonData("[\"\xff\"]"), 0},
      {"plist array of dictionaries",
       PlistValue(PlistArray{PlistValue(PlistDictionary{{"name", PlistValue("N")}})}), 0},
      {"plist string holding the JSON", PlistValue(three), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryDefaults defaults;
    if (c.stored) {
      ASSERT_TRUE(
          defaults.initWithSuiteName(kSharedSuiteName)->setObject("actions", *c.stored).ok());
    }
    SharedSettings settings(defaults);
    EXPECT_EQ(settings.actions().value().size(), c.actions);
  }
}

// settings_ reads the empty list before the first write, so a result that was remembered without
// checking the store would fail the next line.
TEST_F(SharedSettingTest, EveryReadSeesTheLatestWrite) {
  EXPECT_TRUE(settings_.folders().value().empty());
  store("folders", jsonData(R"([{"folder":"file:///a/","isEnabled":true}])"));
  EXPECT_EQ(settings_.folders().value().size(), 1u);
  store("folders", jsonData("[]"));
  EXPECT_TRUE(settings_.folders().value().empty());
  store("showQuoxel", PlistValue(false));
  EXPECT_FALSE(settings_.showQuoxel().value());
}

// The keys are what stored values are found by. A renamed key would leave the old value unread and
// bring back the default.
TEST_F(SharedSettingTest, KeysAndDefaultsAreTheFourSettings) {
  EXPECT_EQ(settings_.showQuoxel().key(), "showQuoxel");
  EXPECT_TRUE(settings_.showQuoxel().defaultValue());
  EXPECT_EQ(settings_.collapseContextMenu().key(), "collapseContextMenu");
  EXPECT_FALSE(settings_.collapseContextMenu().defaultValue());
  EXPECT_EQ(settings_.folders().key(), "folders");
  EXPECT_EQ(settings_.actions().key(), "actions");
  // The same object on every use.
  EXPECT_EQ(&settings_.actions(), &settings_.actions());
}

TEST_F(SharedSettingTest, RefusedSuiteReadsDefaults) {
  store("showQuoxel", PlistValue(false));
  store("folders", jsonData(R"([{"folder":"file:///a/","isEnabled":true}])"));
  // Both values are stored while suites can still be opened. The defaults read afterwards
  // therefore come from the refusal and not from an empty store.
  defaults_.setRefusesSuites(true);
  SharedSettings settings(defaults_);
  EXPECT_TRUE(settings.showQuoxel().value());
  EXPECT_TRUE(settings.folders().value().empty());
}

// Counts the handles opened, to see how many settings were made.
class CountingDefaults final : public Defaults {
 public:
  std::unique_ptr<DefaultsSuite> initWithSuiteName(std::string_view name) override {
    // Guards names, which several threads may append to at once, and is held through the inner
    // call as well.
    std::lock_guard lock(mutex);
    names.push_back(std::string(name));
    return inner.initWithSuiteName(name);
  }
  MemoryDefaults inner;
  std::mutex mutex;
  std::vector<std::string> names;
};

TEST(SharedSettingsConcurrencyTest, RacingFirstUsesMakeEachSettingOnce) {
  CountingDefaults defaults;
  SharedSettings settings(defaults);
  // Holds the threads back until all 16 exist, so that their first uses are likely to overlap.
  std::atomic<bool> go = false;
  std::vector<std::thread> threads;
  // Sized before the threads start. Each thread writes its own element, so no lock is needed, and
  // the elements are read after the join.
  std::vector<const void*> seen(16);
  for (int i = 0; i < 16; ++i) {
    // i is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = &settings.folders();
      settings.showQuoxel().value();
      settings.collapseContextMenu().value();
      settings.actions().value();
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  // One handle for each of the four settings, where making them anew in every thread would give
  // 64. The names can be read without the lock because all threads have been joined.
  EXPECT_EQ(defaults.names.size(), 4u);
  for (const std::string& name : defaults.names) EXPECT_EQ(name, kSharedSuiteName);
  for (const void* setting : seen) EXPECT_EQ(setting, seen[0]);
}

TEST(SharedSettingsOfPlatformTest, OneSetPerPlatform) {
  MemoryPlatform first;
  auto second = std::make_unique<MemoryPlatform>();
  SharedSettings& settings = SharedSettings::of(first.platform());
  EXPECT_EQ(&SharedSettings::of(first.platform()), &settings);
  EXPECT_NE(&SharedSettings::of(second->platform()), &settings);
  // Each reads its own platform's suite.
  ASSERT_TRUE(second->defaults()
                  .initWithSuiteName(kSharedSuiteName)
                  ->setObject("showQuoxel", PlistValue(false))
                  .ok());
  // The value stored for the second platform must not reach the first, which still reads the
  // default true.
  EXPECT_FALSE(SharedSettings::of(second->platform()).showQuoxel().value());
  EXPECT_TRUE(settings.showQuoxel().value());
}

}  // namespace
}  // namespace quoxel
