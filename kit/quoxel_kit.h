#ifndef QUOXEL_KIT_QUOXEL_KIT_H_
#define QUOXEL_KIT_QUOXEL_KIT_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "base/url.h"
#include "platform/platform.h"

namespace quoxel {

// What the host application asks of the shared code: the runner script, the extension's state and
// the application blacklist (the host and runner applications are reached through
// commands/runner_bridge.h). No instances; every member
// takes the platform of the calling process and reports failure only by its result.
class QuoxelKit {
 public:
  QuoxelKit() = delete;

  // The text installed as "runner.sh", without a final line feed. Run as
  // `runner.sh PROGRAM ARGS...` it runs PROGRAM with ARGS; then, when QUOXEL_RUNNER_LOG names a
  // file, overwrites it (created 0600) with PROGRAM's path and the ARGS joined by spaces; and it
  // exits with PROGRAM's status.
  static constexpr std::string_view runnerScript =
      "#!/bin/sh\n"
      "action=\"$1\"\n"
      "shift 1\n"
      "\"$action\" \"$@\"\n"
      "status=$?\n"
      "if [ -n \"$QUOXEL_RUNNER_LOG\" ]; then\n"
      "  (umask 077 && echo \"$action\n"
      "$@\" >\"$QUOXEL_RUNNER_LOG\")\n"
      "fi\n"
      "exit $status";

  // The extension's Application Scripts folder and "runner.sh" in it, computed afresh from the
  // caller's own folder (located once per platform); nullopt when the platform has no
  // Application Scripts folder at all. Neither needs to exist.
  static std::optional<Url> scriptsDirectory(Platform& platform);
  static std::optional<Url> runnerURL(Platform& platform);

  // Asks the user, through an open panel starting at scriptsDirectory(), for that folder or one
  // above it (a plain text prefix of its path), creates the folder itself when missing (not its
  // parents; "Failed to create script folder %@" with the error when that fails) and writes
  // runnerScript there with mode 0755, replacing any file. A scripts folder that is a symbolic
  // link is refused (logged), since the script task would not run what is written through it.
  // `completion` runs exactly once, on the panel's thread, with true when the file was written.
  static void installRunner(Platform& platform, std::function<void(bool)> completion);

  // Writes runnerScript into scriptsDirectory() (made when missing, with its parents) without
  // asking: where no sandbox asks the user for the folder, the proposed one is the place.
  // Refused, as installRunner does, through a linked scripts folder. True when written.
  static bool installRunnerInProposedFolder(Platform& platform);

  // Installs runner.sh in the proposed folder when checkRunnerScriptInstalled finds none and
  // nothing is in its place: what adding the first script action does; the runner.sh of earlier
  // releases (exactly its text, no other) it replaces the same way. When it was installed
  // now, the sentence that tells the user so (or that it was written but the script task refuses
  // it, and why); else nullopt.
  static std::optional<std::string> installRunnerIfMissing(Platform& platform);

  // True when runner.sh exists with permission bits above 0700 taken as a number and the script
  // task would run it (see runnerScriptRefusal; such a refusal is logged, and nothing is
  // removed). A regular file with lower permissions is removed ("failed to remove runner: %@ %@"
  // when its attributes cannot be read or it cannot be removed). Caller's thread.
  static bool checkRunnerScriptInstalled(Platform& platform);

  // Whether a runner.sh that is in place holds another text than runnerScript (an older one,
  // which loses the program's exit status): it still runs; installing again updates it.
  static bool runnerScriptIsOutdated(Platform& platform);

  // Why the script task would refuse runner.sh as it stands, whatever its permission bits
  // (UserUnixTasks::scriptRefusal: a link on its way, not a regular file, a file or folder
  // another user owns or may change). nullopt when nothing is refused, also when runner.sh is
  // missing. Changes nothing.
  static std::optional<std::string> runnerScriptRefusal(Platform& platform);

  // Whether runner.sh with these permission bits, taken as a number, counts as installed: above
  // 0700. Lets the host show the state without the check's removal.
  static bool runnerPermissionsAreUsable(std::optional<std::int64_t> permissions);

  // Whether the user has the extension enabled in a file manager.
  static bool checkExtensionEnabled(Platform& platform);
  // Opens the file managers' extension settings. Not awaited; the Status says why nothing could
  // be opened (where the user enables the extension instead), for hosts that want to tell.
  static Status showExtensionPreferences(Platform& platform);

  // True when the name before the first "." of the path's last component is one of the system
  // applications of the blacklist, ignoring case ("/Applications/Calculator.app", "Chess").
  static bool isApplicationInBlacklist(std::string_view path);
};

}  // namespace quoxel

#endif  // QUOXEL_KIT_QUOXEL_KIT_H_
