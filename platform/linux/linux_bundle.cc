/*
 * Gives read access to an application folder holding Contents/Info.plist and Contents/Resources:
 * its identifier, named images and translated texts. makeLinuxBundle tidies the folder path and
 * builds the bundle, whose constructor reads the property list and the user's languages once.
 * Images and catalogues are loaded at first use and then kept, images one by one under a mutex and
 * catalogues all together under a once flag. locateMainBundlePath finds the file of the running
 * code, and enclosingBundlePath climbs from a file to the nearest bundle folder. Resources that
 * cannot be read or decoded count as absent, not as errors.
 */
#include "platform/linux/linux_bundle.h"

#include <dlfcn.h>
#include <plist/plist.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/linux/bounded_read.h"
#include "platform/linux/gettext_catalog.h"
#include "platform/linux/plist_compat.h"

namespace quoxel {
namespace {

// Info.plist is a few kilobytes; the cap keeps a broken file from costing much to parse.
constexpr std::size_t kMaxInfoPlistBytes = 64 * 1024;
constexpr std::size_t kMaxImageBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxCatalogBytes = 16 * 1024 * 1024;
constexpr char kDevelopmentLanguage[] = "en";

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// realpath allocates the result when given a null buffer, so it is copied and freed here. ""
// stands for any failure, a path that does not exist included.
std::string resolvedPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// Gives nullopt when the file is missing, empty, too large or no property list, or when the key is
// absent or not a string.
std::optional<std::string> readBundleIdentifier(const std::string& infoPlistPath) {
  const std::optional<Bytes> bytes = readWholeFile(infoPlistPath, kMaxInfoPlistBytes);
  if (!bytes || bytes->empty()) return std::nullopt;
  plist_t root = nullptr;
  plistFromMemory(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<std::uint32_t>(bytes->size()), &root);
  // The parser's own result is not looked at: a root that is still null is the sign of failure.
  if (root == nullptr) return std::nullopt;
  std::optional<std::string> identifier;
  if (plist_get_node_type(root) == PLIST_DICT) {
    // The node belongs to `root` and is released with it, while the string taken from it below is
    // a copy with its own free.
    plist_t node = plist_dict_get_item(root, "CFBundleIdentifier");
    if (node != nullptr && plist_get_node_type(node) == PLIST_STRING) {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      if (text != nullptr) identifier = text;
      std::free(text);
    }
  }
  plist_free(root);
  return identifier;
}

// A resource name names a file inside Contents/Resources, never a path.
bool isPlainName(std::string_view name) {
  // The explicit length 2 keeps the NUL in the searched set; without it the view would end at "/".
  // A NUL inside a name would cut the file path short at the system call.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

class LinuxBundle final : public Bundle {
 public:
  // Members are initialised in the order they are declared, so path_ must stay ahead of
  // identifier_, which reads the file below it.
  LinuxBundle(std::string path, const ImageService& images)
      : path_(std::move(path)),
        images_(images),
        identifier_(readBundleIdentifier(path_ + "/Contents/Info.plist")),
        languages_(userLanguages()) {}

  std::string bundlePath() const override { return path_; }
  Url bundleURL() const override { return Url::fileURLWithPath(path_); }
  std::optional<std::string> bundleIdentifier() const override { return identifier_; }

  std::optional<Image> imageNamed(std::string_view name) const override {
    if (!isPlainName(name)) return std::nullopt;
    // Held during the load as well, so two threads asking for one new name decode it once;
    // requests for other names wait meanwhile.
    std::lock_guard lock(mutex_);
    // Resources do not change while the code runs, and menus ask for them on every request.
    auto cached = images_by_name_.find(name);
    // A failed load is stored too, as an empty optional, so a missing image is not searched for on
    // disk again.
    if (cached == images_by_name_.end()) {
      cached = images_by_name_.emplace(std::string(name), loadImage(name)).first;
    }
    return cached->second;
  }

  // The first catalogue that has the key wins, then `value`, then the key itself: an unknown
  // "menu.copy" with an empty value reads "menu.copy". After the once flag catalogs_ is only read,
  // so lookups take no lock.
  std::string localizedString(std::string_view key, std::string_view value) const override {
    std::call_once(catalogs_loaded_, [this] { loadCatalogs(); });
    for (const GettextCatalog& catalog : catalogs_) {
      if (const std::string* text = catalog.find(key)) return *text;
    }
    return std::string(value.empty() ? key : value);
  }

  std::vector<std::string> preferredLocalizations() const override { return languages_; }

 private:
  std::optional<Image> loadImage(std::string_view name) const {
    // PNG comes first; one that is missing or does not decode gives way to the SVG of the same
    // name.
    for (const char* extension : {".png", ".svg"}) {
      const std::string file = path_ + "/Contents/Resources/" + std::string(name) + extension;
      const std::optional<Bytes> bytes = readWholeFile(file, kMaxImageBytes);
      if (!bytes) continue;
      std::optional<Image> image = images_.imageWithData(*bytes, kMaxImageSide);
      if (!image) continue;
      image->name = std::string(name);
      image->file = file;
      return image;
    }
    return std::nullopt;
  }

  void loadCatalogs() const {
    // The keys are identifiers, not English: after the user's languages the development language
    // gives the texts, so a "C" or untranslated locale still reads English.
    std::vector<std::string> languages = languages_;
    // With languages_ of "de" and "fr" the order tried is de, fr, en. Should "en" be listed
    // already, its second copy changes nothing, since the first match is taken.
    languages.push_back(kDevelopmentLanguage);
    for (const std::string& language : languages) {
      const std::string file =
          path_ + "/Contents/Resources/locale/" + language + "/LC_MESSAGES/quoxel.mo";
      const std::optional<Bytes> bytes = readWholeFile(file, kMaxCatalogBytes);
      if (!bytes) continue;
      if (std::optional<GettextCatalog> catalog = GettextCatalog::parse(textView(*bytes))) {
        catalogs_.push_back(std::move(*catalog));
      }
    }
  }

  const std::string path_;
  const ImageService& images_;
  const std::optional<std::string> identifier_;
  const std::vector<std::string> languages_;

  mutable std::mutex mutex_;
  // std::less<> lets imageNamed search with a string_view, making a std::string only for a new
  // entry.
  mutable std::map<std::string, std::optional<Image>, std::less<>> images_by_name_;
  mutable std::once_flag catalogs_loaded_;
  mutable std::vector<GettextCatalog> catalogs_;
};

}  // namespace

std::unique_ptr<Bundle> makeLinuxBundle(std::string bundlePath, const ImageService& images) {
  // A relative path that cannot be made absolute becomes "". Trailing slashes go, so "/opt/A.app/"
  // is kept as "/opt/A.app", but a lone "/" stays.
  std::error_code ignored;
  if (!bundlePath.empty() && bundlePath.front() != '/') {
    bundlePath = std::filesystem::absolute(bundlePath, ignored).lexically_normal().string();
  }
  while (bundlePath.size() > 1 && bundlePath.back() == '/') bundlePath.pop_back();
  return std::make_unique<LinuxBundle>(std::move(bundlePath), images);
}

std::string enclosingBundlePath(const std::string& path) {
  std::string folder = resolvedPath(path);
  while (!folder.empty() && folder != "/") {
    if (endsWith(folder, ".app") || endsWith(folder, ".appex")) return folder;
    // The resolved path is absolute, so a slash is always found. "/opt/A.app/Contents/run" shrinks
    // to "/opt/A.app/Contents", then to "/opt/A.app", which matches. "/opt" shrinks to "", which
    // becomes "/" and ends the loop.
    folder.erase(folder.rfind('/'));
    if (folder.empty()) folder = "/";
  }
  return "";
}

std::string locateMainBundlePath() {
  const std::string program = resolvedPath("/proc/self/exe");
  std::string code = program;
  Dl_info info;
  // dladdr names the shared object holding this function: a module a file manager loaded
  // (by absolute path). For the program itself it gives argv[0], which may be relative.
  if (::dladdr(reinterpret_cast<void*>(&locateMainBundlePath), &info) != 0 &&
      info.dli_fname != nullptr && info.dli_fname[0] == '/') {
    const std::string module = resolvedPath(info.dli_fname);
    if (!module.empty()) code = module;
  }
  // Once a module path has been found, only the folders above it are searched: a module outside
  // any bundle gives "", even when the program lies in one.
  return code.empty() ? "" : enclosingBundlePath(code);
}

}  // namespace quoxel
