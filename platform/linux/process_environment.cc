/*
 * Works out the user's home, config, data and cache folders and finds programs, holding no state
 * between calls. Each folder lookup tries its own variable through absoluteEnvironment; the three
 * XDG ones then fall back to inHome, which builds on knownHome. An unknown home passes through
 * these helpers as an empty string, and only homeFolder turns it into "/".
 */
#include "platform/linux/process_environment.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quoxel {
namespace {

// $HOME when absolute, else the password database's entry; "" when neither says.
std::string knownHome() {
  std::string home = absoluteEnvironment("HOME");
  if (!home.empty()) return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  // A user without an entry gives 0 with a null `found`, so both are checked. An entry too big for
  // `buffer` fails and counts as unknown.
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "";
}

// The folder `below` the home folder, or "" when the home folder is unknown.
std::string inHome(const std::string& below) {
  const std::string home = knownHome();
  // A home of "/" adds no prefix, so the result is "/.config" and not "//.config".
  return home.empty() ? "" : (home == "/" ? "" : home) + below;
}

}  // namespace

std::string absoluteEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return "";
  std::string path = value;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string homeFolder() {
  const std::string home = knownHome();
  return home.empty() ? "/" : home;
}

std::string userConfigFolder() {
  std::string folder = absoluteEnvironment("XDG_CONFIG_HOME");
  return folder.empty() ? inHome("/.config") : folder;
}

std::string userDataFolder() {
  std::string folder = absoluteEnvironment("XDG_DATA_HOME");
  return folder.empty() ? inHome("/.local/share") : folder;
}

std::string userCacheFolder() {
  std::string folder = absoluteEnvironment("XDG_CACHE_HOME");
  return folder.empty() ? inHome("/.cache") : folder;
}

std::string findProgram(const std::string& name) {
  if (name.empty()) return "";
  gchar* found = g_find_program_in_path(name.c_str());
  std::string path = found != nullptr ? found : "";
  // g_free accepts null, so the not-found case needs no branch.
  g_free(found);
  return path;
}

}  // namespace quoxel
