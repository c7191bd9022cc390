/*
 * Holds what one run of the command line works with, and the helpers its commands share for
 * messages, paths and files. The constructor copies the global options into the platform options;
 * the platform is made from them at the first request, so changes after that have no effect on it.
 */
#include "frontends/cli/cli_context.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace quoxel::cli {

std::optional<std::string> ParsedArguments::value(const std::string& name) const {
  auto found = values.find(name);
  if (found == values.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

CliContext::CliContext(GlobalOptions options, ParsedArguments arguments)
    : options_(std::move(options)), arguments_(std::move(arguments)) {
  // Read from the member, since the parameter has been moved from.
  platformOptions_.bundlePath = options_.bundlePath;
  platformOptions_.verbose = options_.verbose;
}

Platform& CliContext::platform() {
  if (!platform_) platform_ = LinuxPlatform::create(platformOptions_);
  return platform_->platform();
}

int fail(std::string_view message, int exitCode) {
  std::cerr << "quoxel: " << message << std::endl;
  return exitCode;
}

void warn(std::string_view message) { std::cerr << "quoxel: warning: " << message << std::endl; }

std::string absolutePath(std::string_view path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
  // Falls back to the path as given, so an answer comes back even without a working directory.
  if (error) absolute = std::filesystem::path(path);
  // Turns /w/a/../b/ into /w/b/; the loop below then gives /w/b, and its size check keeps the root
  // / from becoming empty.
  std::string normal = absolute.lexically_normal().string();
  // A folder named with a trailing slash is the same folder.
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::optional<std::string> readUserFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace quoxel::cli
