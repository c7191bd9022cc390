// QuoxelRunner: serves "quoxelrunner://" requests sent by the extension and the host.
// Usage: QuoxelRunner [--verbose] URL
#include <iostream>
#include <string>

#include "frontends/runner/core/runner_commands.h"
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
