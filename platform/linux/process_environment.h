#ifndef QUOXEL_PLATFORM_LINUX_PROCESS_ENVIRONMENT_H_
#define QUOXEL_PLATFORM_LINUX_PROCESS_ENVIRONMENT_H_

#include <string>

namespace quoxel {

// What the process environment says about the user's folders and programs. Read at every call:
// GLib's g_get_user_*_dir keep the first answer for the life of the process (and take relative
// values), while a file manager's process lives long and tests change the environment.

// The variable's value when it is an absolute path, without trailing slashes; else "".
std::string absoluteEnvironment(const char* name);

// The user's home folder: $HOME when absolute, else the password database's entry, else "/".
std::string homeFolder();

// The user's XDG base folders: $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME when
// absolute (the XDG rules say to ignore relative values), else ~/.config, ~/.local/share and
// ~/.cache; "" without a home folder.
std::string userConfigFolder();
std::string userDataFolder();
std::string userCacheFolder();

// The program `name` found as the shell finds it on $PATH (g_find_program_in_path): its absolute
// path, or "" when there is none. A name with a slash is checked as it is.
std::string findProgram(const std::string& name);

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_LINUX_PROCESS_ENVIRONMENT_H_
