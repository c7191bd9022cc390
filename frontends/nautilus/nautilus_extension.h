#ifndef QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_EXTENSION_H_
#define QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_EXTENSION_H_

// Nautilus 43 declares its module functions outside G_BEGIN_DECLS: include GLib first, then the
// extension header with C linkage.
#include <gio/gio.h>
#include <glib-object.h>

extern "C" {
#include <nautilus-extension.h>
}

#endif  // QUOXEL_FRONTENDS_NAUTILUS_NAUTILUS_EXTENSION_H_
