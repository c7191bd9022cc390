// QuoxelRunner: serves "quoxelrunner://" requests sent by the extension and the host.
// Usage: QuoxelRunner [--verbose] URL|REQUEST_FILE; --help, --version.
#include <glib.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "frontends/common/main_thread_alert_presenter.h"
#include "frontends/runner/core/runner_commands.h"
#include "frontends/runner/output_window.h"
#include "frontends/runner/runner_alert_dialog.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/local_vfs.h"

namespace {

int serve(int argc, char** argv) {
  quoxel::LinuxPlatformOptions options;
  std::string request;
  CLI::App commandLine("Serves the quoxelrunner:// requests of Quoxel's extension and host.",
                       "QuoxelRunner");
  commandLine.get_formatter()->label("Usage", "usage");
  commandLine.set_help_flag("-h,--help", "Show this help and exit");
  commandLine.set_version_flag("--version", "QuoxelRunner " QUOXEL_VERSION,
                               "Show the version and exit");
  commandLine.add_flag("--verbose", options.verbose, "Also print every log line on stderr");
  commandLine
      .add_option("REQUEST", request,
                  "A quoxelrunner:// link, or a request file in Quoxel's private folder")
      ->required();
  commandLine.footer("Exit status: 0 done, 1 failed, 2 bad request or usage.");
  try {
    commandLine.parse(argc, argv);
  } catch (const CLI::Success& done) {  // --help, --version
    return commandLine.exit(done);
  } catch (const CLI::ParseError& error) {
    std::cerr << "QuoxelRunner: " << error.what() << " (see 'QuoxelRunner --help')" << std::endl;
    return quoxel::kRunnerBadRequest;
  }
  // Failures are shown in a dialog when a display exists (nobody sees the standard error of a
  // program a file manager started), else on standard error. Alerts come from this thread, which
  // runs the dialogs' main context.
  g_main_context_acquire(g_main_context_default());
  // What the desktop (matching quoxelrunner.desktop) and screen readers call its windows.
  g_set_prgname("quoxelrunner");
  quoxel::MainThreadAlertPresenter alerts(quoxel::showRunnerAlertDialog);
  options.alerts = &alerts;
  std::unique_ptr<quoxel::LinuxPlatform> linux = quoxel::LinuxPlatform::create(options);
  if (!linux) {
    std::cerr << "QuoxelRunner: cannot start: the platform is unavailable" << std::endl;
    return quoxel::kRunnerFailure;
  }
  return quoxel::serveRequest(linux->platform(), request, quoxel::showOutputWindow);
}

}  // namespace

int main(int argc, char** argv) {
  // The runner reaches local files only; a silent session bus must not hold it.
  quoxel::useLocalFileSystemOnly();
  try {
    return serve(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "QuoxelRunner: " << error.what() << std::endl;
  }
  return quoxel::kRunnerFailure;
}
