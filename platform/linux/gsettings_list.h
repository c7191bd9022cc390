#ifndef QUOXEL_PLATFORM_LINUX_GSETTINGS_LIST_H_
#define QUOXEL_PLATFORM_LINUX_GSETTINGS_LIST_H_

#include <string>
#include <vector>

namespace quoxel {

// The string list stored under `key` of the GSettings schema `schema`; empty when the schema
// is not installed, has no such key of type "as", or nothing is stored (its default then).
// Never aborts on a missing schema, as g_settings_new would.
std::vector<std::string> gsettingsStringList(const std::string& schema, const std::string& key);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_GSETTINGS_LIST_H_
