#ifndef QUOXEL_PLATFORM_LINUX_FILE_STAMP_H_
#define QUOXEL_PLATFORM_LINUX_FILE_STAMP_H_

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quoxel {

// What stat tells about a file's content: equal stamps mean what was read from the file still
// holds. The change time is included so that rewriting bytes in place and restoring the
// modification time is still noticed.
struct FileStamp {
  dev_t device;
  ino_t inode;
  off_t size;
  std::int64_t modifiedSeconds;
  long modifiedNanos;  // NOLINT: the type of timespec::tv_nsec
  std::int64_t changedSeconds;
  long changedNanos;  // NOLINT
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

inline FileStamp stampOf(const struct stat& info) {
  return FileStamp{info.st_dev,         info.st_ino,          info.st_size,
                   info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec,
                   info.st_ctim.tv_nsec};
}

// The stamp of the file at `path` (symbolic links followed); nullopt when there is none.
inline std::optional<FileStamp> fileStamp(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return stampOf(info);
}

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_FILE_STAMP_H_
