#ifndef QUOXEL_PLATFORM_LINUX_PLIST_FILE_DEFAULTS_H_
#define QUOXEL_PLATFORM_LINUX_PLIST_FILE_DEFAULTS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/defaults.h"

namespace quoxel {

// Defaults kept as property-list files: suite "S" is the file `<configHome>/quoxel/S.plist`.
//
// Reading accepts binary and XML lists (see plist_codec.h for what is representable). Every
// read checks the file's identity (device, inode, size, modification and change times) and
// parses it again only when that changed, so another process's write is seen at the next read
// and an unchanged file costs one stat. A missing, unreadable, malformed or hostile file reads
// as an empty suite.
//
// Writing takes an exclusive lock on `.S.plist.lock` beside the file (so writers in several
// processes do not lose each other's changes), re-reads the file, applies the change and
// replaces the file atomically with a binary list of mode 0600 (temporary file, fsync, rename,
// fsync of the folder); a writer killed at any moment leaves the old or the new file. The
// folder is created with mode 0700 when missing. A file that exists but cannot be read whole is
// never overwritten: the write fails and says why.
std::unique_ptr<Defaults> makePlistFileDefaults(std::string configHome);

// The file that holds the suite `suiteName` of makePlistFileDefaults(configHome), for watching.
std::string plistSuiteFile(std::string configHome, std::string_view suiteName);

// How many times this process has parsed a settings file (for tests of the read cache).
std::uint64_t plistFileParseCount();

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PLIST_FILE_DEFAULTS_H_
