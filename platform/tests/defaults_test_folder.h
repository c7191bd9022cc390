/*
 * Gives a test a private directory on disk that lasts as long as the object does.
 */
#ifndef QUOXEL_PLATFORM_TESTS_DEFAULTS_TEST_FOLDER_H_
#define QUOXEL_PLATFORM_TESTS_DEFAULTS_TEST_FOLDER_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace quoxel {

// A fresh folder under the system's temporary folder, removed with everything in it.
class DefaultsTestFolder {
 public:
  DefaultsTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quoxel-defaults-XXXXXX");
    // mkdtemp() replaces the X's in place, so it needs a writable buffer, and pattern then holds
    // the real name.
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~DefaultsTestFolder() {
    std::error_code ignored;
    // Without owner access the folder could not be emptied, so that is restored first. The
    // error_code overloads keep failures from throwing out of a destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the same folder a second time.
  DefaultsTestFolder(const DefaultsTestFolder&) = delete;
  DefaultsTestFolder& operator=(const DefaultsTestFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_DEFAULTS_TEST_FOLDER_H_
