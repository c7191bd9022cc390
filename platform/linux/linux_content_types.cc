/*
 * Tells the type of a file, whether one type is a kind of another, and whether a program can be
 * found. Types are guessed by GIO from the name, after a stat has singled out folders. Answers for
 * bare program names are kept in a map that stays valid while a stamp of PATH and its folders'
 * change times is equal; programExists renews the stamp and guards both with a mutex.
 */
#include "platform/linux/linux_content_types.h"

#include <gio/gio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/linux/linux_program_checks.h"

namespace quoxel {
namespace {

constexpr char kDirectoryType[] = "inode/directory";
constexpr char kUnknownType[] = "application/octet-stream";
// How long what is known of PATH's folders is trusted before they are looked at again.
constexpr auto kPathStampLife = std::chrono::seconds(1);

// PATH and the change times of its folders: what was found in PATH holds while this is equal.
std::vector<std::pair<std::string, std::int64_t>> pathStamp() {
  std::vector<std::pair<std::string, std::int64_t>> stamp;
  const char* variable = getenv("PATH");
  std::string_view folders = variable != nullptr ? variable : "";
  // The raw text comes first because the split can hide a change: "/bin" and "/bin:" give the same
  // folder entries.
  stamp.emplace_back(std::string(folders), 0);
  while (!folders.empty()) {
    const std::size_t colon = std::min(folders.find(':'), folders.size());
    std::string folder(folders.substr(0, colon));
    struct stat info {};
    // An empty entry means the working folder. A folder that cannot be read gets -1, so its later
    // appearance alters the stamp.
    const std::int64_t changed =
        stat(folder.empty() ? "." : folder.c_str(), &info) == 0
            ? static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec
            : -1;
    stamp.emplace_back(std::move(folder), changed);
    // The last folder has no colon after it, so the step is capped at what is left.
    folders.remove_prefix(std::min(colon + 1, folders.size()));
  }
  return stamp;
}

class LinuxContentTypes final : public ContentTypes {
 public:
  std::string contentTypeOfItemAtPath(std::string_view path) override {
    const std::string file(path);
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder. A path that does not exist
    // still gets a type from its name.
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return kDirectoryType;
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    gchar* guessed = g_content_type_guess(name.c_str(), nullptr, 0, nullptr);
    std::string type = guessed != nullptr ? guessed : kUnknownType;
    g_free(guessed);
    return type;
  }

  bool contentTypeIsA(const std::string& type, const std::string& supertype) override {
    return g_content_type_is_a(type.c_str(), supertype.c_str());
  }

  bool programExists(const std::string& program) override {
    // Absolute paths are checked afresh each time, with neither lock nor map.
    if (program.starts_with('/')) return findProgram(program, "program").ok();
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (now - stampTime_ >= kPathStampLife) {
      auto stamp = pathStamp();
      // Compared before the map is searched, so no answer outlives the stamp it was found under.
      if (stamp != stamp_) found_.clear();
      stamp_ = std::move(stamp);
      stampTime_ = now;
    }
    auto known = found_.find(program);
    // A program that was not found is remembered as well.
    if (known == found_.end()) {
      known = found_.emplace(program, findProgram(program, "program").ok()).first;
    }
    return known->second;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::int64_t>> stamp_;
  std::chrono::steady_clock::time_point stampTime_{};
  std::unordered_map<std::string, bool> found_;
};

}  // namespace

std::unique_ptr<ContentTypes> makeLinuxContentTypes() {
  return std::make_unique<LinuxContentTypes>();
}

}  // namespace quoxel
