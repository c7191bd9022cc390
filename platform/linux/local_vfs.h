#ifndef QUOXEL_PLATFORM_LINUX_LOCAL_VFS_H_
#define QUOXEL_PLATFORM_LINUX_LOCAL_VFS_H_

namespace quoxel {

// Makes GIO in this process reach local files only, never GVfs's daemons on the session bus,
// where a bus that accepts and never answers would hold a GIO call for ever. For programs that
// need nothing but local files (the command, the runner): call first thing in main(), before
// any thread or GIO call starts. GIO reads GIO_USE_VFS once, when it first needs its file
// system; the variable is set for that moment only, so the programs this one starts see the
// environment as the user had it.
void useLocalFileSystemOnly();

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LOCAL_VFS_H_
