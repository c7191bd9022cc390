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

CliContext::CliContext(GlobalOptions options, std::vector<std::string> args)
    : options_(std::move(options)), args_(std::move(args)) {
  platformOptions_.bundlePath = options_.bundlePath;
  platformOptions_.verbose = options_.verbose;
}

Platform& CliContext::platform() {
  if (!platform_) platform_ = LinuxPlatform::create(platformOptions_);
  return platform_->platform();
}

std::optional<ParsedArguments> CliContext::parse(const std::set<std::string>& flagNames,
                                                 const std::set<std::string>& valueNames) const {
  ParsedArguments parsed;
  bool onlyPositional = false;
  for (std::size_t i = 0; i < args_.size(); ++i) {
    const std::string& word = args_[i];
    if (onlyPositional || word.size() < 3 || word.compare(0, 2, "--") != 0) {
      if (!onlyPositional && word == "--") {
        onlyPositional = true;
        continue;
      }
      parsed.positional.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    if (flagNames.count(name)) {
      parsed.flags.insert(name);
    } else if (valueNames.count(name)) {
      if (i + 1 == args_.size()) {
        fail("option " + word + " needs a value", kExitUsage);
        return std::nullopt;
      }
      parsed.values[name].push_back(args_[++i]);
    } else {
      fail("unknown option " + word, kExitUsage);
      return std::nullopt;
    }
  }
  return parsed;
}

int fail(std::string_view message, int exitCode) {
  std::cerr << "quoxel: " << message << std::endl;
  return exitCode;
}

void warn(std::string_view message) { std::cerr << "quoxel: warning: " << message << std::endl; }

std::string absolutePath(std::string_view path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
  if (error) absolute = std::filesystem::path(path);
  std::string normal = absolute.lexically_normal().string();
  // A folder named with a trailing slash is the same folder.
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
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
