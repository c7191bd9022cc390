// QuoxelRunner: serves "quoxelrunner://" requests sent by the extension and the host.
// Usage: QuoxelRunner [--verbose] URL; --help, --version.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "frontends/runner/core/runner_commands.h"
#include "platform/linux/linux_platform.h"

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
  commandLine.add_option("URL", request, "The request: quoxelrunner://...")->required();
  commandLine.footer("Exit status: 0 done, 1 failed, 2 bad request or usage.");
  try {
    commandLine.parse(argc, argv);
  } catch (const CLI::Success& done) {  // --help, --version
    return commandLine.exit(done);
  } catch (const CLI::ParseError& error) {
    std::cerr << "QuoxelRunner: " << error.what() << " (see 'QuoxelRunner --help')" << std::endl;
    return quoxel::kRunnerBadRequest;
  }
  std::unique_ptr<quoxel::LinuxPlatform> linux = quoxel::LinuxPlatform::create(options);
  if (!linux) {
    std::cerr << "QuoxelRunner: cannot start: the platform is unavailable" << std::endl;
    return quoxel::kRunnerFailure;
  }
  quoxel::Platform& platform = linux->platform();
  quoxel::Result<quoxel::RunnerRequest> parsed = quoxel::parseRunnerRequest(request);
  if (!parsed.ok()) {
    return quoxel::runnerFailure(platform, parsed.status().message(), quoxel::kRunnerBadRequest);
  }
  if (auto* runApp = std::get_if<quoxel::RunAppRequest>(&parsed.value())) {
    return quoxel::performRunApp(platform, *runApp);
  }
  return quoxel::performAddFolder(platform, std::get<quoxel::AddFolderRequest>(parsed.value()));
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
