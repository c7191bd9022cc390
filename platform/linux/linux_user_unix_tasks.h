#ifndef QUOXEL_PLATFORM_LINUX_LINUX_USER_UNIX_TASKS_H_
#define QUOXEL_PLATFORM_LINUX_LINUX_USER_UNIX_TASKS_H_

#include <memory>

#include "platform/file_system.h"
#include "platform/user_unix_task.h"

namespace quoxel {

// User script tasks for the scripts of `files`' Application Scripts folder (the first URL of
// URLsForDirectory(kApplicationScripts, kUser)). A script must be a regular, executable file
// owned by the user and writable by nobody else, directly inside that folder. Every folder on its
// way is opened one by one without following a link, from the home folder down (from "/" when the
// folder lies outside it): the scripts folder, the one holding it and every folder inside the
// home folder must be the user's and writable by the user alone; folders above may also be
// root's, and writable by others only when sticky. The check runs when the task is made and again
// just before the script starts, and what starts is the descriptor that was checked (through
// /proc/self/fd/3, which the script keeps open).
// A script runs through posix_spawn with the argument vector (argv[0] = its path), our environment
// with the task's variables on top, in the user's home folder (homeFolder()), in a process group
// of its own, standard input from /dev/null, our standard output, its standard error through a
// pipe (passed on to ours, the last 8 KiB kept for the outcome) and no other descriptor; a waiter
// thread delivers the completion: nullopt for exit status 0, else the status, the signal or why
// it could not start. When the host ignores SIGCHLD the exit status is lost and the end of the
// script counts as a success.
// A task that captures its output gives the script one pipe for standard output and error.
// A task run in a terminal starts the terminal's program instead (in a process group of its own),
// which runs /bin/sh with a small wrapper: it runs the script by its path (checked just before:
// a terminal's window may belong to a server that never sees our descriptors) with the task's
// variables given to env, reports "started" and the exit status through a FIFO of the private
// temporary folder, then prints the status and waits for Enter. The completion comes when the
// status arrives; when the wrapper's end of the FIFO closes first (the window was closed); when
// the terminal's program fails before the wrapper started; or 30 s after that program ended
// without the wrapper having started.
// `files` must outlive the object, and the object every task it made.
std::unique_ptr<UserUnixTasks> makeLinuxUserUnixTasks(FileSystem& files);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_LINUX_USER_UNIX_TASKS_H_
