/*
 * Keeps each suite of settings in one property-list file, serving reads from a cached parse and
 * making each change by replacing the whole file. PlistFileDefaults hands out PlistFileSuite
 * handles, and its handles for one name share a SuiteFile, which does the file work. A read
 * compares the file's stamp with the cached one and calls loadFile only when they differ. An
 * update bypasses the cache: under the lock file it loads the file afresh, lets the callback
 * change one value, encodes the dictionary and renames a new file into place. The next read
 * notices that file by its stamp.
 */
#include "platform/linux/plist_file_defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/linux/file_stamp.h"
#include "platform/linux/plist_codec.h"
#include "platform/linux/plist_guard.h"
#include "platform/linux/process_io.h"

namespace quoxel {
namespace {

// Atomic because loads of different suites, and updates, which do not take the read mutex, can
// overlap.
std::atomic<std::uint64_t> parseCount{0};

// A writer holds the lock for one read, change and write; one that holds it longer than this is
// stuck or not ours, and must not hang every other writer.
constexpr std::chrono::seconds kLockWait{3};

// One reading of the settings file.
struct Loaded {
  std::optional<FileStamp> stamp;  // of the bytes read; none when not opened
  // An error together with a stamp means the file was opened but refused; read() then remembers
  // the refusal until the stamp changes.
  Result<PlistDictionary> values;  // empty for a missing file
};

// `size` is only a first guess: a full buffer grows by 4096 bytes, and the result is cut to what
// was read. For a steady file of 100 bytes the buffer fills, grows to 4196, and the next read
// returns 0 and ends the loop.
Result<std::string> readOpenFile(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      // The file may have grown since fstat: look for more, within the cap.
      if (bytes.size() > kMaxPlistFileBytes) return Status::Error("larger than the size limit");
      bytes.resize(bytes.size() + 4096);
    }
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Status::Error(errorText(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

Loaded loadFile(const std::string& path) {
  // Non-blocking so that a FIFO planted at the path cannot hang us.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    // Only a missing file counts as an empty dictionary, so that a first update can create it. Any
    // other failure stays an error, which makes update() refuse to write.
    if (errno == ENOENT) return Loaded{std::nullopt, PlistDictionary{}};
    return Loaded{std::nullopt, Status::Error("cannot open " + path + ": " + errorText(errno))};
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) {
    return Loaded{std::nullopt, Status::Error("cannot stat " + path + ": " + errorText(errno))};
  }
  // Taken from the open descriptor before the bytes are read. If the file is changed during the
  // read, the stamp is the older one, so a later stat differs and the file is parsed again.
  const FileStamp stamp = stampOf(info);
  if (!S_ISREG(info.st_mode)) return Loaded{stamp, Status::Error(path + " is not a file")};
  // Checked before readOpenFile allocates a buffer of this size.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxPlistFileBytes) {
    return Loaded{stamp, Status::Error(path + " is larger than " +
                                       std::to_string(kMaxPlistFileBytes >> 20) + " MiB")};
  }
  Result<std::string> bytes = readOpenFile(fd.get(), static_cast<std::size_t>(info.st_size));
  if (!bytes.ok()) {
    return Loaded{stamp, Status::Error("cannot read " + path + ": " + bytes.status().message())};
  }
  // Counted before decoding, so a malformed file counts as well.
  ++parseCount;
  Result<PlistDictionary> values = decodePlistDictionary(bytes.value());
  if (!values.ok()) {
    return Loaded{stamp, Status::Error("cannot read " + path + ": " + values.status().message())};
  }
  return Loaded{stamp, std::move(values)};
}

// Takes the exclusive lock on `fd`, the lock file at `path`, waiting at most kLockWait.
Status lockWithin(int fd, const std::string& path) {
  using Clock = std::chrono::steady_clock;
  // A steady clock, so that setting the system time neither shortens nor extends the wait.
  const Clock::time_point deadline = Clock::now() + kLockWait;
  std::chrono::milliseconds pause(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Status::Error("cannot lock " + path + ": " + errorText(errno));
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return Status::Error("another program holds the settings lock " + path + " for more than " +
                           std::to_string(kLockWait.count()) + " s; nothing was changed");
    }
    // Sleeps 1, 2, 4, 8, 16, 32 and then 50 ms between tries, cut to the time left, so one last
    // try is made at about the deadline.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  return Status::Ok();
}

Status makeFolder(const std::string& path) {
  // Creates one level only. EEXIST is accepted without checking that the path is a folder; if it
  // is not, the opens below it fail.
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return Status::Ok();
  return Status::Error("cannot create " + path + ": " + errorText(errno));
}

Status writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return Status::Error(errorText(errno));
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return Status::Ok();
}

// The file of one suite, shared by every handle on it: caches the last parse.
class SuiteFile {
 public:
  SuiteFile(std::string folder, const std::string& name)
      : folder_(std::move(folder)),
        path_(folder_ + "/" + name + ".plist"),
        lockPath_(folder_ + "/." + name + ".plist.lock"),
        tempPath_(folder_ + "/." + name + ".plist.new") {}

  // The stored values as of now; empty when the file is missing or cannot be read.
  std::shared_ptr<const PlistDictionary> read() {
    // Never destroyed, so it stays valid for reads made while the program's static objects are
    // torn down.
    static const auto* const kEmpty =
        new std::shared_ptr<const PlistDictionary>(std::make_shared<const PlistDictionary>());
    struct stat info;
    if (::stat(path_.c_str(), &info) != 0) return *kEmpty;
    std::lock_guard lock(mutex_);
    // Compared under the mutex, so a thread that waited here while another parsed the same change
    // takes that result. Before the first load the stamp is empty and matches nothing.
    if (cachedStamp_ == stampOf(info)) return cached_;
    Loaded loaded = loadFile(path_);
    cachedStamp_ = loaded.stamp;
    cached_ = loaded.values.ok()
                  ? std::make_shared<const PlistDictionary>(std::move(loaded.values).value())
                  : *kEmpty;
    return cached_;
  }

  // Replaces the value under `key` by what `change` makes of the value stored now, under the
  // suite's lock.
  Status update(std::string_view key, const DefaultsSuite::ValueChange& change) {
    // For "/home/u/.config/quoxel" the parent is "/home/u/.config". It is made first because mkdir
    // does not create missing parents.
    const std::size_t parent = folder_.rfind('/');
    if (Status status = makeFolder(folder_.substr(0, parent)); !status.ok()) return status;
    if (Status status = makeFolder(folder_); !status.ok()) return status;
    // The lock is on a separate file because the rename gives the settings path a new inode, and a
    // lock on the old one would not stop a writer opening the new. Each call opens its own
    // descriptor, so flock also excludes other threads of this process.
    UniqueFd lock(::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) return Status::Error("cannot open " + lockPath_ + ": " + errorText(errno));
    if (Status locked = lockWithin(lock.get(), lockPath_); !locked.ok()) return locked;
    Loaded current = loadFile(path_);
    if (!current.values.ok()) {
      return Status::Error(current.values.status().message() +
                           "; it is left unchanged rather than overwritten");
    }
    PlistDictionary& values = current.values.value();
    auto found = values.find(key);
    // Moved out rather than copied: the dictionary is written only after the key is replaced.
    std::optional<PlistValue> stored;
    if (found != values.end()) stored = std::move(found->second);
    Result<std::optional<PlistValue>> next = change(stored);
    // Nothing has been written yet: `values` is a private copy, so an error from the callback
    // leaves the file as it was.
    if (!next.ok()) return next.status();
    // An empty result removes the key. If the key was absent too, the dictionary is unchanged but
    // the file is still rewritten.
    if (next.value()) {
      values.insert_or_assign(std::string(key), std::move(*next.value()));
    } else if (found != values.end()) {
      values.erase(found);
    }
    Result<std::string> encoded = encodeBinaryPlist(values);
    if (!encoded.ok()) {
      return Status::Error("cannot store in " + path_ + ": " + encoded.status().message());
    }
    return replaceFile(encoded.value());
  }

 private:
  // Called with the suite's lock held, so the temporary file is ours to reuse.
  Status replaceFile(std::string_view bytes) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(tempPath_.c_str(), kFlags, 0600);
    if (fd < 0 && errno == EEXIST) {
      // Left by a writer killed before its rename.
      ::unlink(tempPath_.c_str());
      fd = ::open(tempPath_.c_str(), kFlags, 0600);
    }
    if (fd < 0) return Status::Error("cannot create " + tempPath_ + ": " + errorText(errno));
    UniqueFd temp(fd);
    Status status = writeAll(temp.get(), bytes);
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. The chain stops at the first failure, so errno belongs to that call.
    if (status.ok() &&
        (::fchmod(temp.get(), 0600) != 0 || ::fsync(temp.get()) != 0 || temp.closeNow() != 0)) {
      status = Status::Error(errorText(errno));
    }
    if (status.ok() && ::rename(tempPath_.c_str(), path_.c_str()) != 0) {
      status = Status::Error(errorText(errno));
    }
    if (!status.ok()) {
      ::unlink(tempPath_.c_str());
      return Status::Error("cannot write " + path_ + ": " + status.message());
    }
    // Make the rename itself durable.
    UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is already in place here, so this error means that its durability is in doubt,
    // not that the old values remain.
    if (folder.get() < 0 || ::fsync(folder.get()) != 0) {
      return Status::Error("cannot sync " + folder_ + ": " + errorText(errno));
    }
    return Status::Ok();
  }

  const std::string folder_;
  const std::string path_;
  const std::string lockPath_;
  const std::string tempPath_;
  // Guards the two cache fields below; update() does not use them and relies on the lock file
  // instead.
  std::mutex mutex_;
  std::optional<FileStamp> cachedStamp_;
  std::shared_ptr<const PlistDictionary> cached_;
};

class PlistFileSuite final : public DefaultsSuite {
 public:
  explicit PlistFileSuite(std::shared_ptr<SuiteFile> file) : file_(std::move(file)) {}

  SharedBytes dataForKey(std::string_view key) const override {
    // Holding this pointer keeps the dictionary alive if another thread's read replaces the cached
    // one during the lookup.
    const std::shared_ptr<const PlistDictionary> values = file_->read();
    auto found = values->find(key);
    if (found == values->end()) return nullptr;
    // A value of another kind gives null, the same as a missing key.
    const PlistData* data = found->second.get<PlistData>();
    return data ? data->bytes : nullptr;
  }

  std::optional<PlistValue> objectForKey(std::string_view key) const override {
    const std::shared_ptr<const PlistDictionary> values = file_->read();
    auto found = values->find(key);
    if (found == values->end()) return std::nullopt;
    return found->second;
  }

  PlistDictionary dictionaryRepresentation() const override { return *file_->read(); }

  Status updateObject(std::string_view key, const ValueChange& change) override {
    return file_->update(key, change);
  }

 private:
  std::shared_ptr<SuiteFile> file_;
};

// Strips trailing slashes but keeps a lone "/", which must stay an absolute path: "/home/u/"
// becomes "/home/u".
std::string trimmed(std::string configHome) {
  while (configHome.size() > 1 && configHome.back() == '/') configHome.pop_back();
  return configHome;
}

std::string suitesFolder(const std::string& configHome) { return configHome + "/quoxel"; }

class PlistFileDefaults final : public Defaults {
 public:
  explicit PlistFileDefaults(const std::string& configHome) : folder_(suitesFolder(configHome)) {
    // A relative path would depend on the current directory, so initWithSuiteName returns null for
    // every name when the path is not absolute.
    usable_ = configHome.starts_with('/');
  }

  std::unique_ptr<DefaultsSuite> initWithSuiteName(std::string_view suiteName) override {
    if (!usable_ || !isAcceptableSuiteName(suiteName)) return nullptr;
    std::lock_guard lock(mutex_);
    auto found = files_.find(suiteName);
    if (found == files_.end()) {
      auto file = std::make_shared<SuiteFile>(folder_, std::string(suiteName));
      found = files_.emplace(std::string(suiteName), std::move(file)).first;
    }
    // The handle shares ownership of the SuiteFile, so it keeps working after this object is
    // destroyed.
    return std::make_unique<PlistFileSuite>(found->second);
  }

 private:
  const std::string folder_;
  bool usable_ = false;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<SuiteFile>, std::less<>> files_;
};

}  // namespace

std::unique_ptr<Defaults> makePlistFileDefaults(std::string configHome) {
  return std::make_unique<PlistFileDefaults>(trimmed(std::move(configHome)));
}

// Must build the same path as SuiteFile does, or a watcher would look at the wrong file. The suite
// name is not checked here.
std::string plistSuiteFile(std::string configHome, std::string_view suiteName) {
  return suitesFolder(trimmed(std::move(configHome))) + "/" + std::string(suiteName) + ".plist";
}

std::uint64_t plistFileParseCount() { return parseCount; }

}  // namespace quoxel
