#ifndef QUOXEL_PLATFORM_LINUX_PLIST_CODEC_H_
#define QUOXEL_PLATFORM_LINUX_PLIST_CODEC_H_

#include <string>
#include <string_view>

#include "base/plist_value.h"
#include "base/status.h"

namespace quoxel {

// Reads a property list, binary or XML (told apart by its first bytes), whose root is a
// dictionary. Hostile input is refused before the parser sees it (see plist_guard.h). Fails,
// with a message saying why, on anything that cannot be represented whole: another root kind,
// a UID or null object, an integer outside the signed 64-bit range (refused, never clamped or
// wrapped). Dates are kept to the microsecond, except that a date within the second before
// 2001-01-01 reads as the same distance after it (a limit of the underlying library), and XML
// dates to the second. Data values share one buffer each; nothing is copied again on lookup.
Result<PlistDictionary> decodePlistDictionary(std::string_view bytes);

// Writes `dictionary` as a binary property list. Fails, writing nothing, on a value that could
// not be read back the same: a string or key that is not UTF-8 or holds a NUL, a date that is
// not finite or lies outside the years 1932-2069, nesting deeper than kMaxPlistNesting, or a
// result larger than kMaxPlistFileBytes.
Result<std::string> encodeBinaryPlist(const PlistDictionary& dictionary);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PLIST_CODEC_H_
