#ifndef QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_EXTENSION_H_
#define QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_EXTENSION_H_

// Nautilus 43 declares its module functions outside G_BEGIN_DECLS: include GLib first, then the
// extension header with C linkage.
#include <gio/gio.h>
#include <glib-object.h>

extern "C" {
#include <nautilus-extension.h>
}

namespace quoxel {

// A file info's location, as a new reference (a FileInfoLocation).
inline GFile* nautilusFileLocation(gpointer info) {
  return nautilus_file_info_get_location(NAUTILUS_FILE_INFO(info));
}

// What Nautilus already knows of the file's type, never read from the file here (a
// FileInfoContentType).
inline char* nautilusFileContentType(gpointer info) {
  return nautilus_file_info_get_mime_type(NAUTILUS_FILE_INFO(info));
}

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_EXTENSION_H_
