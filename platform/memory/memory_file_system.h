#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_FILE_SYSTEM_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_FILE_SYSTEM_H_

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace quoxel {

// A file tree in memory: folders, files with bytes and permission bits, and symlinks (kept, and
// followed only by fileExistsAtPath and isDirectoryAtPath, as a final symlink, and by
// resolvingSymlinksInPath). Behaves as the Linux file system does, except that a symlink is
// never followed on the way to an item. Starts
// with the folder kTemporaryDirectory (the temporary folder) and its parents. Tests can make
// operations on given paths fail. Thread-safe.
class MemoryFileSystem final : public FileSystem {
 public:
  static constexpr std::string_view kTemporaryDirectory = "/tmp/quoxel-test";
  static constexpr std::string_view kDefaultApplicationScripts =
      "/home/user/.local/share/quoxel/Application Scripts/org.quoxel.Quoxel";

  enum class Operation {
    kCreate,  // createFileAtPath, createDirectoryAtURL, URLForDirectory with create
    kRemove,  // removeItemAtURL of the item or of a folder above it
    kRead,    // attributesOfItemAtPath
  };

  MemoryFileSystem();

  // Puts a file (replacing what is there), a folder or a symlink at `path`, parents included.
  void addFile(std::string_view path, const Bytes& contents, std::uint32_t permissions = 0644);
  void addDirectory(std::string_view path);
  void addSymlink(std::string_view path, std::string_view target);
  // The bytes of the file at `path`; nullopt when no file is there.
  std::optional<Bytes> contentsAtPath(std::string_view path) const;
  std::optional<Bytes> contentsAtPath(std::string_view path, std::size_t maxBytes) const override;
  // The target of the symlink at `path`; nullopt when no symlink is there.
  std::optional<std::string> symlinkTargetAtPath(std::string_view path) const;
  // Makes the item at `path` belong to another user (items are the caller's when added).
  void giveToAnotherUser(std::string_view path);

  // The Application Scripts folder (not created); nullopt: the user has none.
  void setApplicationScriptsPath(std::optional<std::string> path);
  // Makes `operation` fail on `path` (as with "Permission denied") until allowed again.
  void failOperation(Operation operation, std::string_view path);
  void allowOperation(Operation operation, std::string_view path);

  Url temporaryDirectory() override;
  bool fileExistsAtPath(std::string_view path) const override;
  bool isDirectoryAtPath(std::string_view path) const override;
  bool createFileAtPath(std::string_view path, const Bytes& contents,
                        std::optional<std::uint32_t> posixPermissions) override;
  Status createDirectoryAtURL(const Url& url, bool withIntermediateDirectories,
                              std::optional<std::uint32_t> posixPermissions) override;
  std::optional<std::string> resolvingSymlinksInPath(std::string_view path) const override;
  Result<FileAttributes> attributesOfItemAtPath(std::string_view path) const override;
  Status removeItemAtURL(const Url& url) override;
  Result<Url> URLForDirectory(SearchPathDirectory directory, SearchPathDomain domain,
                              bool create) override;
  std::vector<Url> URLsForDirectory(SearchPathDirectory directory,
                                    SearchPathDomain domain) const override;

 private:
  enum class Kind { kFile, kFolder, kSymlink };
  struct Item {
    Kind kind = Kind::kFolder;
    std::uint32_t permissions = 0755;
    Bytes contents;      // files
    std::string target;  // symlinks
    bool ownedByAnotherUser = false;
  };

  // All below need mutex_ held.
  bool fails(Operation operation, const std::string& path) const;
  bool isFolder(const std::string& path) const;
  // `path` with a final symlink followed, and the symlinks it leads to; nullopt for a loop.
  std::optional<std::string> followed(std::string path) const;
  void addFolders(const std::string& path, std::uint32_t permissions);
  Status makeFolders(const std::string& path, std::uint32_t permissions);

  mutable std::mutex mutex_;
  std::map<std::string, Item, std::less<>> items_;
  std::set<std::pair<Operation, std::string>> failures_;
  std::optional<std::string> applicationScripts_{std::string(kDefaultApplicationScripts)};
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_FILE_SYSTEM_H_
