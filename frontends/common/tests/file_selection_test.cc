/*
 * Checks how GFile selections and folders become menu contexts: local files are kept in order,
 * remote ones are dropped, and no context results when nothing local is left.
 */
#include "frontends/common/file_selection.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

std::vector<std::string> paths(const std::vector<Url>& urls) {
  std::vector<std::string> result;
  for (const Url& url : urls) result.push_back(url.path());
  return result;
}

TEST(FileSelectionTest, LocalFilesInOrderTargetedAtTheFirstOnesFolder) {
  // The remote file comes first on purpose: the target must come from the first local file, not
  // from the first file given. The two local files lie in different folders, so the expected "/w/b
  // dir" can only be the parent of z.txt.
  GFile* files[] = {g_file_new_for_uri("sftp://host/x/remote.txt"),
                    g_file_new_for_path("/w/b dir/z.txt"), g_file_new_for_path("/v/a.txt")};
  std::optional<MenuContext> context =
      contextForFiles({files[0], files[1], files[2]}, {"text/plain", "image/png", ""});
  ASSERT_TRUE(context);
  ASSERT_TRUE(context->selectedItemURLs);
  EXPECT_EQ(paths(*context->selectedItemURLs),
            (std::vector<std::string>{"/w/b dir/z.txt", "/v/a.txt"}));
  // Each local file keeps its own type: the remote one's is dropped with it.
  EXPECT_EQ(context->contentTypes, (std::vector<std::string>{"image/png", ""}));
  ASSERT_TRUE(context->targetedURL);
  EXPECT_EQ(context->targetedURL->path(), "/w/b dir");
  // Without a type list the context has no types at all, not one blank entry per file.
  EXPECT_TRUE(contextForFiles({files[0], files[1], files[2]})->contentTypes.empty());
  for (GFile* file : files) g_object_unref(file);
}

TEST(FileSelectionTest, NothingLocalGivesNoContext) {
  GFile* remote = g_file_new_for_uri("sftp://host/x");
  EXPECT_FALSE(contextForFiles({remote}));
  // An empty selection ends like an all-remote one.
  EXPECT_FALSE(contextForFiles({}));
  EXPECT_FALSE(contextForFolder(remote));
  EXPECT_FALSE(contextForFolder(nullptr));
  g_object_unref(remote);
}

TEST(FileSelectionTest, FolderBackgroundHasNoSelection) {
  GFile* folder = g_file_new_for_path("/w/folder");
  std::optional<MenuContext> context = contextForFolder(folder);
  ASSERT_TRUE(context);
  // The selection is unset, which sets a click on the folder's background apart from chosen items.
  EXPECT_FALSE(context->selectedItemURLs);
  EXPECT_EQ(context->targetedURL->path(), "/w/folder");
  g_object_unref(folder);
}

}  // namespace
}  // namespace quoxel
