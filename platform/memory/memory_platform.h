#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_PLATFORM_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_PLATFORM_H_

#include <memory>

#include "platform/platform.h"

namespace quoxel {

#define QUOXEL_MEMORY_SERVICE_DECLARATION(Interface, member) class Memory##Interface;
QUOXEL_PLATFORM_SERVICES(QUOXEL_MEMORY_SERVICE_DECLARATION)
#undef QUOXEL_MEMORY_SERVICE_DECLARATION

// Every service in memory, for tests: each concrete service is reachable to script its answers
// and to read what the core did (log lines, alerts shown, URLs opened, tasks started...).
class MemoryPlatform {
 public:
  MemoryPlatform();
  // Defined out of line because destroying the unique_ptr members needs the complete service
  // types, which are only forward-declared here.
  ~MemoryPlatform();
  // A copied platform_ would go on referring to the source object's services. Declaring these also
  // suppresses the implicit moves, which would leave references to the old finder_.
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  Platform& platform() { return platform_; }

  // The memory implementation of each service X, a MemoryX: MemoryLog& log()... (a declaration:
  // no parentheses around it).
#define QUOXEL_MEMORY_SERVICE_ACCESSOR(Interface, member) \
  Memory##Interface& member() { return *member##_; }  // NOLINT(bugprone-macro-parentheses)
  QUOXEL_PLATFORM_SERVICES(QUOXEL_MEMORY_SERVICE_ACCESSOR)
#undef QUOXEL_MEMORY_SERVICE_ACCESSOR

 private:
#define QUOXEL_MEMORY_SERVICE_MEMBER(Interface, member) \
  std::unique_ptr<Memory##Interface> member##_;
  QUOXEL_PLATFORM_SERVICES(QUOXEL_MEMORY_SERVICE_MEMBER)
#undef QUOXEL_MEMORY_SERVICE_MEMBER
  Platform platform_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_PLATFORM_H_
