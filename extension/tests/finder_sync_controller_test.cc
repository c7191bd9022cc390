/*
 * Checks how the controller publishes its set of directory URLs: setDirectoryURLs() installs a
 * set, directoryURLs() hands out a shared snapshot of the current one, and an observer is called
 * with sets installed after it. The tests pin down that a snapshot keeps its contents once handed
 * out, that replacing or clearing the observer ends calls to the old one, and that a reader on
 * another thread sees one complete set or another.
 */
#include "extension/finder_sync_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quoxel {
namespace {

UrlSet urls(std::initializer_list<const char*> paths) {
  UrlSet set;
  for (const char* path : paths) set.insert(Url::fileURLWithPath(path));
  return set;
}

TEST(FinderSyncControllerTest, DirectorySnapshotsAreImmutable) {
  FinderSyncController controller;
  std::shared_ptr<const UrlSet> initial = controller.directoryURLs();
  ASSERT_NE(initial, nullptr);
  EXPECT_TRUE(initial->empty());

  controller.setDirectoryURLs(urls({"/a", "/b"}));
  std::shared_ptr<const UrlSet> first = controller.directoryURLs();
  EXPECT_EQ(*first, urls({"/a", "/b"}));
  // Comparing the shared pointers compares addresses, so this demands the very same object, not
  // just an equal set.
  EXPECT_EQ(controller.directoryURLs(), first) << "unchanged set, same snapshot";

  controller.setDirectoryURLs(urls({"/c"}));
  EXPECT_EQ(*first, urls({"/a", "/b"})) << "an older snapshot keeps its contents";
  EXPECT_TRUE(initial->empty());
  EXPECT_EQ(*controller.directoryURLs(), urls({"/c"}));
  EXPECT_NE(controller.directoryURLs(), first);
}

TEST(FinderSyncControllerTest, ObserverSeesEachNewSet) {
  FinderSyncController controller;
  controller.setDirectoryURLs(urls({"/before"}));  // no observer yet: nothing to call
  std::vector<UrlSet> seen;
  controller.setDirectoryObserver([&](const UrlSet& set) {
    // Called outside the lock: the controller can be read from inside the observer.
    EXPECT_EQ(*controller.directoryURLs(), set);
    seen.push_back(set);
  });
  controller.setDirectoryURLs(urls({"/a"}));
  controller.setDirectoryURLs({});
  // "/before" is absent: installing an observer does not replay the set that is already there.
  EXPECT_EQ(seen, (std::vector<UrlSet>{urls({"/a"}), {}}));

  std::vector<UrlSet> replacement;
  controller.setDirectoryObserver([&](const UrlSet& set) { replacement.push_back(set); });
  controller.setDirectoryURLs(urls({"/b"}));
  EXPECT_EQ(seen.size(), 2u) << "a replaced observer is not called";
  EXPECT_EQ(replacement, std::vector<UrlSet>{urls({"/b"})});

  controller.setDirectoryObserver(nullptr);
  controller.setDirectoryURLs(urls({"/c"}));  // an empty observer is no observer
  EXPECT_EQ(replacement.size(), 1u);
}

TEST(FinderSyncControllerTest, ConcurrentReadersSeeWholeSets) {
  FinderSyncController controller;
  const UrlSet small = urls({"/a"});
  const UrlSet large = urls({"/a", "/b", "/c", "/d"});
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      std::shared_ptr<const UrlSet> set = controller.directoryURLs();
      // Empty is a valid reading, because the reader may run before the first write.
      if (!set->empty() && *set != small && *set != large) ++torn;
    }
  });
  // Even i installs the large set and odd i the small one, so each write changes the contents.
  for (int i = 0; i < 2000; ++i) controller.setDirectoryURLs(i % 2 ? small : large);
  // The reader loops until this is set, so it must come before join().
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace quoxel
