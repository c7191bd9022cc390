// Content types from the shared MIME database of this system, and programs found in PATH.
#include "platform/linux/linux_content_types.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/tests/temp_folder.h"
#include "platform/tests/scoped_environment.h"

namespace quoxel {
namespace {

TEST(LinuxContentTypesTest, TypesComeFromFoldersAndNamesNeverFromContents) {
  TempFolder folder;
  // A folder with the name of an image: being a folder counts before the suffix.
  std::filesystem::create_directories(folder.path() / "album.png");
  // PNG bytes under a text name: the name decides.
  writeFile(folder.path() / "notes.txt", "\x89PNG\r\n\x1a\n");
  writeFile(folder.path() / "README", "plain words");
  std::unique_ptr<ContentTypes> types = makeLinuxContentTypes();
  EXPECT_EQ(types->contentTypeOfItemAtPath((folder.path() / "album.png").string()),
            "inode/directory");
  EXPECT_EQ(types->contentTypeOfItemAtPath((folder.path() / "notes.txt").string()), "text/plain");
  // This file was never written: the name alone is enough, and the case of the suffix does not
  // matter.
  EXPECT_EQ(types->contentTypeOfItemAtPath((folder.path() / "gone.PNG").string()), "image/png");
  // A suffix unknown to the database gives the general binary type.
  EXPECT_EQ(types->contentTypeOfItemAtPath((folder.path() / "no-such-kind.qxz").string()),
            "application/octet-stream");

  EXPECT_TRUE(types->contentTypeIsA("image/png", "image/png"));
  EXPECT_TRUE(types->contentTypeIsA("image/png", "image/*"));
  // The database lists shell scripts as a kind of plain text, so the relation follows parent
  // types.
  EXPECT_TRUE(types->contentTypeIsA("application/x-shellscript", "text/plain"));
  EXPECT_FALSE(types->contentTypeIsA("text/plain", "image/*"));
  // Folders are kept out of the general binary type.
  EXPECT_FALSE(types->contentTypeIsA("inode/directory", "application/octet-stream"));
}

TEST(LinuxContentTypesTest, ProgramsInPathAreFoundAndAProgramInstalledLaterShowsSoon) {
  TempFolder folder;
  // The empty test folder comes first, and the system folders follow so that "sh" can be found.
  ScopedEnvironment path("PATH", folder.path().string() + ":/usr/bin:/bin");
  std::unique_ptr<ContentTypes> types = makeLinuxContentTypes();
  EXPECT_TRUE(types->programExists("sh"));
  // A name with a slash is taken as a path and not searched for in PATH.
  EXPECT_TRUE(types->programExists("/bin/sh"));
  EXPECT_FALSE(types->programExists("/nonexistent/sh"));
  // Asked before the program exists, so that a remembered "no" has to be corrected later.
  EXPECT_FALSE(types->programExists("quoxel-later"));

  const std::filesystem::path later = folder.path() / "quoxel-later";
  writeFile(later, "#!/bin/sh\n");
  EXPECT_FALSE(types->programExists("quoxel-later")) << "not executable yet";
  std::filesystem::permissions(later, std::filesystem::perms(0755));
  // A changed folder of PATH is noticed once what was known of it is a second old.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Asks again every 50 ms and stops at the first "yes", so the ten seconds are spent only on
  // failure; the check below then reports it.
  while (!types->programExists("quoxel-later") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(types->programExists("quoxel-later"));
}

}  // namespace
}  // namespace quoxel
