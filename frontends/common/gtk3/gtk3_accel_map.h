#ifndef QUOXEL_FRONTENDS_COMMON_GTK3_GTK3_ACCEL_MAP_H_
#define QUOXEL_FRONTENDS_COMMON_GTK3_GTK3_ACCEL_MAP_H_

#include <gtk/gtk.h>

#include <string>

namespace quoxel {

// The accelerator path in GTK's accel map that holds `key` with `modifiers`
// ("<Actions>/ThunarStandardView/select-all-files"), leaving out those starting with
// `ignoredPrefix` (Quoxel's own; null leaves none out); "" for none. GTK 3 file managers put their
// own commands' keys there.
std::string accelMapOwner(guint key, GdkModifierType modifiers, const char* ignoredPrefix);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_COMMON_GTK3_GTK3_ACCEL_MAP_H_
