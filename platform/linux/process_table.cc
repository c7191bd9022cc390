/*
 * Walks the numbered folders of /proc and returns the first process of the same user, other than
 * the caller, that runs a given program. A process matches by its exe link or by one of its first
 * three command-line arguments. Processes may end while the walk goes on; a link or command line
 * that can no longer be read simply does not match.
 */
#include "platform/linux/process_table.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace quoxel {

namespace {

// A path that realpath cannot resolve, such as that of a missing file, is compared as given.
std::string resolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

std::string executableOf(const std::string& processFolder) {
  char target[PATH_MAX];
  // readlink adds no terminator, so the returned length bounds the string.
  ssize_t length = readlink((processFolder + "/exe").c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

// The first `count` arguments of the process's command line.
std::vector<std::string> leadingArguments(const std::string& processFolder, std::size_t count) {
  std::ifstream file(processFolder + "/cmdline", std::ios::binary);
  std::vector<std::string> arguments;
  std::string argument;
  // The kernel separates the arguments in cmdline with NUL bytes; an empty file gives no
  // arguments.
  while (arguments.size() < count && std::getline(file, argument, '\0')) {
    arguments.push_back(argument);
  }
  return arguments;
}

bool isProcessNumber(const char* name) {
  for (const char* c = name; *c != '\0'; ++c) {
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  }
  return *name != '\0';
}

}  // namespace

std::optional<pid_t> findRunningProcess(const std::string& program) {
  // An empty path would equal the "" that executableOf gives for an unreadable link.
  if (program.empty()) return std::nullopt;
  const std::string resolved = resolvedPath(program);
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return std::nullopt;
  std::optional<pid_t> found;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(processes)) {
    if (!isProcessNumber(entry->d_name)) continue;
    const pid_t pid = static_cast<pid_t>(strtol(entry->d_name, nullptr, 10));
    const std::string folder = std::string("/proc/") + entry->d_name;
    struct stat info;
    // stat fails when the process ended after readdir listed it.
    if (pid == self || stat(folder.c_str(), &info) != 0 || info.st_uid != getuid()) continue;
    bool matches = executableOf(folder) == resolved;
    // An interpreter ("/bin/sh", maybe one option) gets the script's path as given to exec.
    for (const std::string& argument : leadingArguments(folder, 3)) {
      matches = matches || argument == program || argument == resolved;
    }
    if (matches) {
      found = pid;
      break;
    }
  }
  closedir(processes);
  return found;
}

}  // namespace quoxel
