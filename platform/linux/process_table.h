#ifndef QUOXEL_PLATFORM_LINUX_PROCESS_TABLE_H_
#define QUOXEL_PLATFORM_LINUX_PROCESS_TABLE_H_

#include <sys/types.h>

#include <optional>
#include <string>

namespace quoxel {

// A live process of the user (not this one) that runs `program` (an absolute path): its
// executable is that file, or, for a script started through its "#!" line, the interpreter got
// that path as one of its first arguments. Read from /proc; nullopt when there is none.
std::optional<pid_t> findRunningProcess(const std::string& program);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PROCESS_TABLE_H_
