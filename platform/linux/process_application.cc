/*
 * Works out what to run for an application path, without starting it. resolveApplication sorts the
 * path by file type and name suffix: an .app folder is answered from its Info.plist first and from
 * the sole file in Contents/MacOS second, another folder by its AppRun. Every choice except a
 * .desktop entry passes through program, which tests the file and builds the result. Nothing is
 * cached, so each call sees the disk as it is then.
 */
#include "platform/linux/process_application.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/linux/bounded_read.h"
#include "platform/linux/plist_codec.h"

namespace quoxel {

namespace {

// An Info.plist is a few kilobytes; anything much larger is not one.
constexpr std::size_t kMaxInfoPlistBytes = 256 * 1024;

Status cannotStart(const std::string& path, const std::string& reason) {
  return Status::Error("cannot start " + path + ": " + reason);
}

bool endsWith(const std::string& text, std::string_view suffix) {
  // The size test comes first: for a shorter text the subtraction would wrap and compare would
  // throw.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// CFBundleExecutable of the bundle, when it is a plain file name.
std::optional<std::string> bundleExecutableName(const std::string& bundle) {
  std::optional<Bytes> bytes = readWholeFile(bundle + "/Contents/Info.plist", kMaxInfoPlistBytes);
  if (!bytes) return std::nullopt;
  Result<PlistDictionary> info = decodePlistDictionary(textView(*bytes));
  if (!info.ok()) return std::nullopt;
  auto entry = info.value().find("CFBundleExecutable");
  if (entry == info.value().end()) return std::nullopt;
  const std::string* name = entry->second.get<std::string>();
  // The name must stay inside Contents/MacOS.
  if (name == nullptr || name->empty() || *name == "." || *name == ".." ||
      name->find('/') != std::string::npos) {
    return std::nullopt;
  }
  return *name;
}

// The only regular file in `folder`, if there is exactly one.
std::optional<std::string> onlyFileIn(const std::string& folder) {
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return std::nullopt;
  std::vector<std::string> files;
  while (const dirent* entry = readdir(entries)) {
    std::string path = folder + "/" + entry->d_name;
    struct stat info;
    // Skips hidden names, "." and ".." among them. stat follows symbolic links, so a link to a
    // regular file counts.
    if (entry->d_name[0] != '.' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      files.push_back(path);
    }
  }
  closedir(entries);
  if (files.size() != 1) return std::nullopt;
  return files.front();
}

// `path` is the file tested; `application` only names the culprit in errors.
Result<ApplicationLaunch> program(const std::string& application, const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return cannotStart(application, strerror(errno));
  // Needed before the access test, because a folder with search permission passes X_OK too.
  if (!S_ISREG(info.st_mode)) return cannotStart(application, path + " is not a file");
  if (access(path.c_str(), X_OK) != 0) return cannotStart(application, strerror(errno));
  return ApplicationLaunch{ApplicationLaunch::Kind::kProgram, path};
}

}  // namespace

Result<ApplicationLaunch> resolveApplication(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return cannotStart(path, strerror(errno));
  if (S_ISDIR(info.st_mode)) {
    if (!endsWith(path, ".app")) {
      // Only existence is asked here; program then reports a wrong type or missing permission in
      // its own words.
      if (access((path + "/AppRun").c_str(), F_OK) != 0) {
        return cannotStart(path, "not an application (no AppRun)");
      }
      return program(path, path + "/AppRun");
    }
    const std::string programs = path + "/Contents/MacOS";
    std::optional<std::string> named = bundleExecutableName(path);
    // A usable name is final: if that file is missing, program's error is returned and onlyFileIn
    // is not tried.
    if (named) return program(path, programs + "/" + *named);
    std::optional<std::string> only = onlyFileIn(programs);
    if (!only) return cannotStart(path, "no executable in Contents/MacOS");
    return program(path, *only);
  }
  // Decided before the permission test, so a .desktop file needs no execute bit.
  if (S_ISREG(info.st_mode) && endsWith(path, ".desktop")) {
    return ApplicationLaunch{ApplicationLaunch::Kind::kDesktopEntry, path};
  }
  return program(path, path);
}

}  // namespace quoxel
