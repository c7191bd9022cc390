#include "commands/application_scripts.h"

#include <vector>

#include "extension/extension_bundle_identifier.h"

namespace quoxel {
namespace {

// Distinct type, so the value has its own slot among the platform's once-values.
struct ApplicationScriptsFolder {
  std::optional<Url> url;
};

ApplicationScriptsFolder locate(FileSystem& files) {
  Result<Url> own = files.URLForDirectory(SearchPathDirectory::kApplicationScripts,
                                          SearchPathDomain::kUser, /*create=*/true);
  if (own.ok()) return {own.value()};
  // The first lookup's error is deliberately dropped: the list lookup is the fallback.
  std::vector<Url> all =
      files.URLsForDirectory(SearchPathDirectory::kApplicationScripts, SearchPathDomain::kUser);
  if (all.empty()) return {std::nullopt};
  return {all.front()};
}

}  // namespace

std::optional<Url> applicationScriptsURL(Platform& platform) {
  return platform.onceValues->get<ApplicationScriptsFolder>([&] { return locate(platform.files); })
      .url;
}

std::optional<Url> extensionScriptsDirectory(Platform& platform) {
  std::optional<Url> own = applicationScriptsURL(platform);
  if (!own) return std::nullopt;
  return own->deletingLastPathComponent().appendingPathComponent(ExtensionBundleIdentifier);
}

std::optional<Url> runnerScriptURL(Platform& platform) {
  std::optional<Url> folder = extensionScriptsDirectory(platform);
  if (!folder) return std::nullopt;
  return folder->appendingPathComponent("runner.sh");
}

}  // namespace quoxel
