#ifndef QUOXEL_COMMANDS_APPLICATION_SCRIPTS_H_
#define QUOXEL_COMMANDS_APPLICATION_SCRIPTS_H_

#include <optional>

#include "base/url.h"
#include "platform/platform.h"

namespace quoxel {

// The calling process's own per-user Application Scripts folder. Asked of the file manager once
// per platform (created when missing; the fallback lookup when that fails); every later call,
// from any thread, gives the same value. nullopt when the platform has no such folder at all.
std::optional<Url> applicationScriptsURL(Platform& platform);

// The extension's Application Scripts folder, whichever process asks: applicationScriptsURL()
// beside itself, named after the extension's bundle identifier. Not required to exist.
std::optional<Url> extensionScriptsDirectory(Platform& platform);

// "runner.sh" inside extensionScriptsDirectory(). Not required to exist.
std::optional<Url> runnerScriptURL(Platform& platform);

}  // namespace quoxel

#endif  // QUOXEL_COMMANDS_APPLICATION_SCRIPTS_H_
