/*
 * Runs a QuoxelSync over an in-memory platform and checks which URLs it takes as a menu's
 * selection and which of them as targets. A menu context says what was selected and which folder
 * was targeted, the sync's finder holds the watched folders, and the answers are compared as lists
 * of paths, so order and repeats count. One test goes through a table with a new platform for each
 * row; the other keeps one context and changes the watched folders between calls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "extension/quoxel_sync.h"
#include "platform/memory/memory_platform.h"

namespace quoxel {
namespace {

std::vector<Url> fileURLs(const std::vector<std::string>& paths) {
  std::vector<Url> urls;
  for (const std::string& path : paths) urls.push_back(Url::fileURLWithPath(path));
  return urls;
}

std::vector<std::string> paths(const std::vector<Url>& urls) {
  std::vector<std::string> out;
  for (const Url& url : urls) out.push_back(url.path());
  return out;
}

// Selection and targets are given separately: selectionURLs is expected to ignore the watched
// folders, while targetURLs keeps just the entries under one of them. With /w watched and /w/a and
// /x/b selected, the selection is both and the targets are /w/a.
TEST(TargetResolutionTest, SelectionAndTargetsByTable) {
  struct Row {
    const char* what;
    std::vector<std::string> watched;
    std::optional<std::vector<std::string>> selected;
    std::optional<std::string> targeted;
    std::vector<std::string> selection;  // expected selectionURLs
    std::vector<std::string> targets;    // expected targetURLs
  };
  // The bytes start with a plain e, so /cafe is a byte prefix of a path spelled this way; the row
  // that watches /cafe expects no match all the same.
  const std::string e = "e\xCC\x81";      // e + combining acute: one character
  const std::string eAcute = "\xC3\xA9";  // the same character, precomposed
  const Row rows[] = {
      {"three selected, host order",
       {"/w"},
       {{"/w/c", "/w/a", "/w/b"}},
       "/w",
       {"/w/c", "/w/a", "/w/b"},
       {"/w/c", "/w/a", "/w/b"}},
      {"no selection: the targeted folder", {"/w"}, std::nullopt, "/w", {"/w"}, {"/w"}},
      {"empty selection: the targeted folder",
       {"/w"},
       std::vector<std::string>{},
       "/w/sub",
       {"/w/sub"},
       {"/w/sub"}},
      {"selection wins over the targeted folder", {"/w"}, {{"/w/a"}}, "/w/b", {"/w/a"}, {"/w/a"}},
      {"one inside, one outside",
       {"/w"},
       {{"/w/a", "/x/b"}},
       std::nullopt,
       {"/w/a", "/x/b"},
       {"/w/a"}},
      {"prefix is not component-wise",
       {"/Users/a/Doc"},
       {{"/Users/a/Documents/x"}},
       std::nullopt,
       {"/Users/a/Documents/x"},
       {"/Users/a/Documents/x"}},
      {"the root watches everything",
       {"/"},
       {{"/a", "/b/c"}},
       std::nullopt,
       {"/a", "/b/c"},
       {"/a", "/b/c"}},
      {"the same item twice",
       {"/w"},
       {{"/w/a", "/w/a"}},
       std::nullopt,
       {"/w/a", "/w/a"},
       {"/w/a", "/w/a"}},
      {"case-sensitive",
       {"/Users/a/Doc"},
       {{"/users/a/doc/x"}},
       std::nullopt,
       {"/users/a/doc/x"},
       {}},
      {"the watched folder itself", {"/w"}, {{"/w"}}, std::nullopt, {"/w"}, {"/w"}},
      {"nothing at all", {"/w"}, std::nullopt, std::nullopt, {}, {}},
      {"no watched folders", {}, {{"/w/a"}}, std::nullopt, {"/w/a"}, {}},
      {"second of several watched folders",
       {"/p", "/q", "/w"},
       {{"/w/a"}},
       std::nullopt,
       {"/w/a"},
       {"/w/a"}},
      {"canonically equivalent forms match",
       {"/caf" + eAcute},
       {{"/caf" + e + "/x"}},
       std::nullopt,
       {"/caf" + e + "/x"},
       {"/caf" + e + "/x"}},
      {"a prefix ending inside a character does not match",
       {"/cafe"},
       {{"/caf" + e + "/x"}},
       std::nullopt,
       {"/caf" + e + "/x"},
       {}},
      {"spaces and escapes compare as decoded paths",
       {"/My Work"},
       {{"/My Work/a b"}},
       std::nullopt,
       {"/My Work/a b"},
       {"/My Work/a b"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MemoryPlatform memory;
    // Made after the platform it runs over, so it is also destroyed first.
    QuoxelSync sync(memory.platform());
    std::vector<Url> watched = fileURLs(row.watched);
    sync.finder().setDirectoryURLs(UrlSet(watched.begin(), watched.end()));
    MenuContext context;
    // An absent selection leaves the context's default, an empty one is assigned as an empty list;
    // the rows expect both to fall back to the targeted folder.
    if (row.selected) context.selectedItemURLs = fileURLs(*row.selected);
    if (row.targeted) context.targetedURL = Url::fileURLWithPath(*row.targeted);
    EXPECT_EQ(paths(sync.selectionURLs(context)), row.selection);
    EXPECT_EQ(paths(sync.targetURLs(context)), row.targets);
  }
}

// The context stays the same throughout, so a sync that kept its first answer, or path prefixes
// prepared from the set with /a, would still give /a/x after the change to /b.
TEST(TargetResolutionTest, EachCallSeesTheWatchedSetOfItsMoment) {
  MemoryPlatform memory;
  QuoxelSync sync(memory.platform());
  const MenuContext context{fileURLs({"/a/x", "/b/y"}), std::nullopt, {}};
  sync.finder().setDirectoryURLs({Url::fileURLWithPath("/a")});
  EXPECT_EQ(paths(sync.targetURLs(context)), (std::vector<std::string>{"/a/x"}));
  sync.finder().setDirectoryURLs({Url::fileURLWithPath("/b")});
  EXPECT_EQ(paths(sync.targetURLs(context)), (std::vector<std::string>{"/b/y"}));
  sync.finder().setDirectoryURLs({});
  EXPECT_TRUE(sync.targetURLs(context).empty());
}

}  // namespace
}  // namespace quoxel
