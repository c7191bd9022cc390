/*
 * Keeps a file tree in one sorted map from path text to item, so looking up an item is a map
 * search and a folder's contents are the keys that start with its path. The public methods take
 * mutex_ and then use private helpers that expect it to be held; as the mutex is not recursive, a
 * method that holds it must not call another public one. Creating, removing and reading attributes
 * also consult failures_, while the add methods do not. Paths are used as keys just as given, and
 * only resolvingSymlinksInPath cleans up "." , ".." and doubled slashes.
 */
#include "platform/memory/memory_file_system.h"

#include <algorithm>
#include <vector>

namespace quoxel {

namespace {

constexpr std::uint32_t kDefaultFilePermissions = 0644;
constexpr std::uint32_t kDefaultFolderPermissions = 0755;
constexpr std::uint32_t kScriptsFolderPermissions = 0700;
constexpr int kMaxSymlinksFollowed = 40;

// The folder holding `path` ("/" for "/x"); "" for "/" itself.
std::string parentOf(const std::string& path) {
  // "/a/b" has its last slash at 2 and gives "/a"; "/a" has it at 0, where substr would give ""
  // instead of "/". The "" for the root ends the recursion in addFolders and makeFolders.
  std::size_t slash = path.rfind('/');
  if (path == "/" || slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isAtOrUnder(const std::string& path, const std::string& folder) {
  if (path == folder) return true;
  // The added slash keeps "/ab" from counting as under "/a". The root already ends in one, and
  // "//" would match nothing below it.
  std::string prefix = folder == "/" ? folder : folder + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}

Url folderURL(const std::string& path) {
  return Url::fileURLWithPath(path == "/" ? path : path + "/");
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() {
  // The root goes in first with the defaults of Item, a folder with 0755; otherwise addFolders
  // would make it with 0700, as it does "/tmp" and the temporary folder.
  items_["/"] = Item{};
  addFolders(std::string(kTemporaryDirectory), kScriptsFolderPermissions);
}

void MemoryFileSystem::addFile(std::string_view path, const Bytes& contents,
                               std::uint32_t permissions) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text(path);
  addFolders(parentOf(text), kDefaultFolderPermissions);
  // A new Item replaces the old one whole, so a file put over one given to another user belongs to
  // the caller again.
  items_[text] = Item{Kind::kFile, permissions, contents, ""};
}

void MemoryFileSystem::addDirectory(std::string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  addFolders(std::string(path), kDefaultFolderPermissions);
}

void MemoryFileSystem::addSymlink(std::string_view path, std::string_view target) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text(path);
  addFolders(parentOf(text), kDefaultFolderPermissions);
  // The target is kept as text and not looked up, so a symlink may dangle or form a loop.
  items_[text] = Item{Kind::kSymlink, 0777, {}, std::string(target)};
}

std::optional<Bytes> MemoryFileSystem::contentsAtPath(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto item = items_.find(path);
  if (item == items_.end() || item->second.kind != Kind::kFile) return std::nullopt;
  return item->second.contents;
}

std::optional<Bytes> MemoryFileSystem::contentsAtPath(std::string_view path,
                                                      std::size_t maxBytes) const {
  // The other overload takes the lock itself, so holding it here would deadlock. A file of exactly
  // maxBytes is still returned.
  std::optional<Bytes> contents = contentsAtPath(path);
  if (!contents || contents->size() > maxBytes) return std::nullopt;
  return contents;
}

std::optional<std::string> MemoryFileSystem::symlinkTargetAtPath(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto item = items_.find(path);
  if (item == items_.end() || item->second.kind != Kind::kSymlink) return std::nullopt;
  return item->second.target;
}

void MemoryFileSystem::giveToAnotherUser(std::string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto item = items_.find(path);
  // With no item at the path nothing happens, and an item added there later is the caller's.
  if (item != items_.end()) item->second.ownedByAnotherUser = true;
}

void MemoryFileSystem::setApplicationScriptsPath(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(mutex_);
  applicationScripts_ = std::move(path);
}

void MemoryFileSystem::failOperation(Operation operation, std::string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A set holds each pair once, so one allowOperation undoes any number of equal failOperation
  // calls.
  failures_.emplace(operation, std::string(path));
}

void MemoryFileSystem::allowOperation(Operation operation, std::string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_.erase({operation, std::string(path)});
}

Url MemoryFileSystem::temporaryDirectory() { return folderURL(std::string(kTemporaryDirectory)); }

bool MemoryFileSystem::fileExistsAtPath(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> target = followed(std::string(path));
  // followed() also returns a path where nothing is, so the lookup is still needed: a dangling
  // symlink counts as not existing, and so does a loop.
  return target && items_.count(*target) > 0;
}

bool MemoryFileSystem::isDirectoryAtPath(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> target = followed(std::string(path));
  return target && isFolder(*target);
}

bool MemoryFileSystem::createFileAtPath(std::string_view path, const Bytes& contents,
                                        std::optional<std::uint32_t> posixPermissions) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text(path);
  // The root is refused here too, since it ends in a slash.
  if (text.empty() || text.front() != '/' || text.back() == '/') return false;
  // isFolder does not follow symlinks, so a parent that is a symlink to a folder is refused.
  if (fails(Operation::kCreate, text) || !isFolder(parentOf(text)) || isFolder(text)) {
    return false;
  }
  // A symlink at the path is replaced, as a rename over it would.
  items_[text] =
      Item{Kind::kFile, posixPermissions.value_or(kDefaultFilePermissions) & 07777, contents, ""};
  return true;
}

Status MemoryFileSystem::createDirectoryAtURL(const Url& url, bool withIntermediateDirectories,
                                              std::optional<std::uint32_t> posixPermissions) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string path = url.path();
  if (path.empty() || path.front() != '/') {
    return Status::Error("cannot create " + url.absoluteString() + ": not a file path");
  }
  // An existing folder is a success only with withIntermediateDirectories, as with mkdir -p, and
  // keeps its permissions. This comes before the failure check, so a forced kCreate failure does
  // not affect a folder already there. A symlink to a folder gives "File exists".
  if (items_.count(path) > 0) {
    if (isFolder(path) && withIntermediateDirectories) return Status::Ok();
    return Status::Error("cannot create " + path + ": File exists");
  }
  if (fails(Operation::kCreate, path)) {
    return Status::Error("cannot create " + path + ": Permission denied");
  }
  std::string parent = parentOf(path);
  if (withIntermediateDirectories) {
    // Missing ancestors get 0755 whatever was asked for the last folder. Those made before an
    // error stay.
    Status parents = makeFolders(parent, kDefaultFolderPermissions);
    if (!parents.ok()) return parents;
  } else if (!isFolder(parent)) {
    return Status::Error(
        "cannot create " + path + ": " +
        (items_.count(parent) > 0 ? "Not a directory" : "No such file or directory"));
  }
  // The mask keeps the permission bits and the three special bits above them, and drops file type
  // bits: 040755 becomes 0755.
  items_[path] =
      Item{Kind::kFolder, posixPermissions.value_or(kDefaultFolderPermissions) & 07777, {}, ""};
  return Status::Ok();
}

std::optional<std::string> MemoryFileSystem::resolvingSymlinksInPath(std::string_view path) const {
  if (!path.starts_with('/')) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  // The pieces still to walk, the next one last.
  std::vector<std::string> pending;
  // Appends the pieces of a path in reverse, so that the first is popped first: "/a//b" adds "b",
  // then "a". Empty pieces are skipped, which drops doubled and trailing slashes.
  auto push = [&pending](std::string_view text) {
    std::vector<std::string> pieces;
    for (std::size_t begin = 0; begin <= text.size();) {
      std::size_t end = std::min(text.find('/', begin), text.size());
      if (end > begin) pieces.emplace_back(text.substr(begin, end - begin));
      begin = end + 1;
    }
    pending.insert(pending.end(), pieces.rbegin(), pieces.rend());
  };
  push(path);
  std::string resolved;  // "" for the root
  int links = 0;
  // `resolved` holds no symlinks at any step. With "/l" pointing to "/d", "/l/x" pops "l", clears
  // `resolved`, pushes "d", and then walks "d" and "x" to give "/d/x".
  while (!pending.empty()) {
    std::string piece = std::move(pending.back());
    pending.pop_back();
    if (piece == ".") continue;
    if (piece == "..") {
      // As `resolved` is already free of symlinks, ".." leads to the parent of a link's target,
      // not of the link. At the root it stays there; "/" is turned back into "" so that the next
      // piece does not give "//x".
      resolved = resolved.empty() ? "" : parentOf(resolved);
      if (resolved == "/") resolved.clear();
      continue;
    }
    std::string next = resolved + "/" + piece;
    auto item = items_.find(next);
    if (item == items_.end()) return std::nullopt;
    if (item->second.kind == Kind::kSymlink) {
      // Counts links over the whole walk, so a loop ends at the 41st.
      if (++links > kMaxSymlinksFollowed) return std::nullopt;
      // A relative target goes on from the link's own folder, which `resolved` still names because
      // the link's piece was not appended.
      if (item->second.target.starts_with('/')) resolved.clear();
      push(item->second.target);
      continue;
    }
    // A file can only come last; even "/f/." gives nullopt, while the slash of "/f/" was dropped
    // by push.
    if (item->second.kind == Kind::kFile && !pending.empty()) return std::nullopt;
    resolved = std::move(next);
  }
  return resolved.empty() ? "/" : resolved;
}

Result<FileAttributes> MemoryFileSystem::attributesOfItemAtPath(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text(path);
  // Comes before the lookup, so a forced failure shows even where there is no item. A symlink is
  // described itself, not its target.
  if (fails(Operation::kRead, text)) {
    return Status::Error("cannot read the attributes of " + text + ": Permission denied");
  }
  auto item = items_.find(text);
  if (item == items_.end()) {
    return Status::Error("cannot read the attributes of " + text + ": No such file or directory");
  }
  FileAttributes attributes;
  attributes.posixPermissions = item->second.permissions;
  attributes.isDirectory = item->second.kind == Kind::kFolder;
  attributes.isSymbolicLink = item->second.kind == Kind::kSymlink;
  attributes.isRegularFile = item->second.kind == Kind::kFile;
  attributes.isOwnedByCurrentUser = !item->second.ownedByAnotherUser;
  return attributes;
}

Status MemoryFileSystem::removeItemAtURL(const Url& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string path = url.path();
  if (path.empty() || path == "/") {
    return Status::Error("cannot remove " + url.absoluteString() + ": not a removable path");
  }
  if (items_.count(path) == 0) {
    return Status::Error("cannot remove " + path + ": No such file or directory");
  }
  // Checked in full before anything is erased, so a refused removal leaves the tree whole: a
  // failure set on "/a/b/c" also stops the removal of "/a".
  for (const auto& failure : failures_) {
    if (failure.first == Operation::kRemove && isAtOrUnder(failure.second, path)) {
      return Status::Error("cannot remove " + path + ": Permission denied");
    }
  }
  // The contents are searched from "/a/" and not from the next key after "/a", because names such
  // as "/a-b" and "/a.txt" sort between the two.
  items_.erase(path);
  // A folder's contents sort right after "<folder>/".
  for (auto item = items_.lower_bound(path + "/");
       item != items_.end() && isAtOrUnder(item->first, path);) {
    item = items_.erase(item);
  }
  return Status::Ok();
}

Result<Url> MemoryFileSystem::URLForDirectory(SearchPathDirectory, SearchPathDomain, bool create) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!applicationScripts_) return Status::Error("there is no Application Scripts folder");
  if (create) {
    // Folders missing on the way get 0700 as well. Without `create` the URL is returned whether or
    // not the folder exists.
    Status made = makeFolders(*applicationScripts_, kScriptsFolderPermissions);
    if (!made.ok()) return made;
  }
  return folderURL(*applicationScripts_);
}

std::vector<Url> MemoryFileSystem::URLsForDirectory(SearchPathDirectory, SearchPathDomain) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!applicationScripts_) return {};
  return {folderURL(*applicationScripts_)};
}

bool MemoryFileSystem::fails(Operation operation, const std::string& path) const {
  return failures_.count({operation, path}) > 0;
}

bool MemoryFileSystem::isFolder(const std::string& path) const {
  auto item = items_.find(path);
  return item != items_.end() && item->second.kind == Kind::kFolder;
}

// Follows a symlink only as the last part of the path; one further up makes the lookup miss, as
// the map has no key that leads through it. The result is the first path that is not a symlink,
// even if nothing is there.
std::optional<std::string> MemoryFileSystem::followed(std::string path) const {
  // As many links as the kernel follows before it gives up (ELOOP).
  for (int links = 0; links <= kMaxSymlinksFollowed; ++links) {
    auto item = items_.find(path);
    if (item == items_.end() || item->second.kind != Kind::kSymlink) return path;
    const std::string& target = item->second.target;
    const std::string parent = parentOf(path);
    // "x" in the link "/d/l" gives "/d/x". For a link in the root the parent becomes "", which
    // gives "/x" and not "//x".
    path = target.starts_with('/') ? target : (parent == "/" ? "" : parent) + "/" + target;
  }
  return std::nullopt;
}

// Climbs to the nearest existing folder, then creates downwards, leaving that folder's permissions
// alone. A file or symlink in the way is replaced by a folder, where makeFolders returns an error.
void MemoryFileSystem::addFolders(const std::string& path, std::uint32_t permissions) {
  if (path.empty() || isFolder(path)) return;
  addFolders(parentOf(path), permissions);
  items_[path] = Item{Kind::kFolder, permissions, {}, ""};
}

Status MemoryFileSystem::makeFolders(const std::string& path, std::uint32_t permissions) {
  if (path.empty() || isFolder(path)) return Status::Ok();
  // Parents come first, so an error from above is passed on before this folder is touched.
  // Existing folders return early and are not checked for forced failures.
  Status parent = makeFolders(parentOf(path), permissions);
  if (!parent.ok()) return parent;
  if (items_.count(path) > 0) return Status::Error("cannot create " + path + ": Not a directory");
  if (fails(Operation::kCreate, path)) {
    return Status::Error("cannot create " + path + ": Permission denied");
  }
  items_[path] = Item{Kind::kFolder, permissions, {}, ""};
  return Status::Ok();
}

}  // namespace quoxel
