// Conditions of actions against the targets of a menu: glob patterns, and where the content
// types come from.
#include "extension/action_conditions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/quoxel_sync.h"
#include "extension/tests/suite_writer.h"
#include "platform/memory/memory_content_types.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

TEST(GlobMatchesTest, PatternsMatchNamesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.jpg", "Holiday.JPG", true},
      {"*.jpg", "jpg", false},
      {"*.jpg", "a.jpg.txt", false},
      {"IMG_??.png", "img_01.PNG", true},
      {"IMG_??.png", "img_1.png", false},
      {"?", "\xc3\xa9", true},  // one character, two bytes
      {"[a-c]*", "Banana", true},
      {"[!a-c]*", "banana", false},
      {"[!a-c]*", "date", true},
      {"[]]", "]", true},
      {"[", "[", true},  // an unclosed bracket is itself
      {"a\\*", "a*", true},
      {"a\\*", "ab", false},
      {"*", "", true},
      {"", "a", false},
      {"*a*b*c", "xxAxxbxxC", true},
      {"*a*b*c", "xxaxxcxxb", false},
      {"*.tar.gz", "x.tar.bz", false},
      {"*.tar.gz", "x.tar.gz.tar.gz", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(globMatches(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

TEST(GlobMatchesTest, StarsBacktrackInLinearTime) {
  // Exponential backtracking would not end here.
  EXPECT_FALSE(globMatches(std::string(40, '*') + "b", std::string(10000, 'a')));
}

class TargetTypesTest : public ::testing::Test {
 protected:
  TargetTypesTest() : writer_(memory_.platform().defaults) {
    writer_.folders({{"/w", true}});
    ActionModel images = testing::scriptAction("Images");
    images.conditions.emplace().mimeTypes = {"image/*"};
    ActionModel folders = testing::scriptAction("Folders");
    folders.conditions.emplace().mimeTypes = {"inode/directory"};
    writer_.actions({images, folders});
    memory_.contentTypes().setContentType("/w/photo", "image/png");
  }

  std::vector<std::string> titles(const MenuContext& context) {
    QuoxelSync sync(memory_.platform());
    const std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kToolbarItemMenu, context);
    std::vector<std::string> result;
    for (const MenuItem& item : menu->items()) {
      result.push_back(item.title);
    }
    return result;
  }

  MemoryPlatform memory_;
  testing::SuiteWriter writer_;
};

TEST_F(TargetTypesTest, TheHostsTypesComeFirstThenTheNamesAndTheFolderOfTheMenuIsAFolder) {
  using Titles = std::vector<std::string>;
  // From the item itself.
  const std::vector<Url> photo{Url::fileURLWithPath("/w/photo")};
  EXPECT_EQ(titles({photo, std::nullopt, {}}), (Titles{"Images", "Quoxel"}));
  // What the host knows wins over what the name suggests; "" leaves it to the name.
  EXPECT_EQ(titles({photo, std::nullopt, {"inode/directory"}}), (Titles{"Folders", "Quoxel"}));
  EXPECT_EQ(titles({photo, std::nullopt, {""}}), (Titles{"Images", "Quoxel"}));
  // Types that do not line up with the selection are not used.
  EXPECT_EQ(titles({photo, std::nullopt, {"inode/directory", "text/plain"}}),
            (Titles{"Images", "Quoxel"}));
  // The folder the menu was opened on, whatever its name.
  memory_.contentTypes().setContentType("/w/album.png", "image/png");
  EXPECT_EQ(titles({std::nullopt, Url::fileURLWithPath("/w/album.png"), {}}),
            (Titles{"Folders", "Quoxel"}));
}

}  // namespace
}  // namespace quoxel
