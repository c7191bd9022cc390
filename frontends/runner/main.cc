// QuoxelRunner: serves "quoxelrunner://" requests sent by the extension and the host.
// Usage: QuoxelRunner [--verbose] URL|REQUEST_FILE
#include <glib.h>

#include <iostream>
#include <string>

#include "frontends/common/main_thread_alert_presenter.h"
#include "frontends/runner/core/runner_commands.h"
#include "frontends/runner/runner_alert_dialog.h"
#include "platform/linux/linux_platform.h"

namespace {

constexpr char kUsage[] = "usage: QuoxelRunner [--verbose] quoxelrunner://REQUEST";

int serve(int argc, char** argv) {
  quoxel::LinuxPlatformOptions options;
  std::string request;
  int requests = 0;
  for (int index = 1; index < argc; ++index) {
    std::string argument = argv[index];
    if (argument == "--verbose") {
      options.verbose = true;
    } else {
      request = argument;
      ++requests;
    }
  }
  if (requests != 1) {
    std::cerr << kUsage << std::endl;
    return quoxel::kRunnerBadRequest;
  }
  // Failures are shown in a dialog when a display exists (nobody sees the standard error of a
  // program a file manager started), else on standard error. Alerts come from this thread, which
  // runs the dialogs' main context.
  g_main_context_acquire(g_main_context_default());
  quoxel::MainThreadAlertPresenter alerts(quoxel::showRunnerAlertDialog);
  options.alerts = &alerts;
  std::unique_ptr<quoxel::LinuxPlatform> linux = quoxel::LinuxPlatform::create(options);
  if (!linux) {
    std::cerr << "QuoxelRunner: cannot start: the platform is unavailable" << std::endl;
    return quoxel::kRunnerFailure;
  }
  return quoxel::serveRequest(linux->platform(), request);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return serve(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "QuoxelRunner: " << error.what() << std::endl;
  }
  return quoxel::kRunnerFailure;
}
