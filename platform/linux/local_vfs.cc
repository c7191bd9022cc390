/*
 * Pins GIO to its local file system by setting an environment variable around one call.
 */
#include "platform/linux/local_vfs.h"

#include <gio/gio.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quoxel {

void useLocalFileSystemOnly() {
  constexpr const char* kVariable = "GIO_USE_VFS";
  const char* own = std::getenv(kVariable);
  // Copied, since setenv may invalidate the pointer getenv returned.
  const std::optional<std::string> users = own ? std::optional<std::string>(own) : std::nullopt;
  setenv(kVariable, "local", 1);
  g_vfs_get_default();
  if (users) {
    setenv(kVariable, users->c_str(), 1);
  } else {
    unsetenv(kVariable);
  }
}

}  // namespace quoxel
