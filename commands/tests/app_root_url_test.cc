/*
 * Checks how the root of the host application is derived from the path of the running bundle, and
 * where the runner is then expected. A table feeds bundle paths through appRootURL, and a second
 * test follows the result into runnerAppURL.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/runner_bridge.h"
#include "platform/memory/memory_bundle.h"

namespace quoxel {
namespace {

struct RootCase {
  std::string bundlePath;
  std::string root;
};

// The last path piece ending in exactly ".app" wins, unless its name starts with QuoxelRunner:
// "/X/Host.app/Contents/QuoxelRunnerBeta.app" gives "/X/Host.app". The suffix is case-sensitive, a
// bare ".app" counts, and doubled slashes collapse.
TEST(AppRootURLTest, FindsTheInnermostHostBundle) {
  const RootCase cases[] = {
      {"/Applications/Host.app/Contents/PlugIns/Sync.appex", "/Applications/Host.app"},
      {"/Applications/Host.app", "/Applications/Host.app"},
      {"/Applications/Host.app/Contents/Applications/QuoxelRunner.app", "/Applications/Host.app"},
      {"/X/Outer.app/Contents/Inner.app/Contents/PlugIns/Sync.appex",
       "/X/Outer.app/Contents/Inner.app"},
      {"/X/Host.app/Contents/QuoxelRunnerBeta.app", "/X/Host.app"},
      {"/X/Host.app/Contents/Host.APP/Sync.appex", "/X/Host.app"},
      {"//X//Host.app//Contents/PlugIns/Sync.appex", "/X/Host.app"},
      {"/X/.app/Sync.appex", "/X/.app"},
      {"/opt/My Host.app/Contents/PlugIns/Sync.appex", "/opt/My Host.app"},
      // A combining mark after the suffix makes the last character another one.
      {"/X/Host.app/Contents/Other.app\u0301/Sync.appex", "/X/Host.app"},
      // A prepended mark joins the following "." into one character: no ".app" suffix.
      {"/X/Host.app/Contents/Other\u0600.app/Sync.appex", "/X/Host.app"},
      // No qualifying piece: the bundle itself.
      {"/opt/quoxel/Sync.appex", "/opt/quoxel/Sync.appex"},
      {"/opt/QuoxelRunner.app", "/opt/QuoxelRunner.app"},
      {"/", "/"},
  };
  for (const RootCase& c : cases) {
    MemoryBundle bundle;
    bundle.setBundlePath(c.bundlePath);
    // Whole URL strings are compared, so the scheme and the escaping of the space in "My Host.app"
    // count too.
    EXPECT_EQ(appRootURL(bundle).absoluteString(), Url::fileURLWithPath(c.root).absoluteString())
        << c.bundlePath;
  }
}

TEST(AppRootURLTest, RunnerLiesInsideTheHostBundle) {
  MemoryBundle bundle;
  bundle.setBundlePath("/Applications/Host.app/Contents/PlugIns/Sync.appex");
  EXPECT_EQ(runnerAppURL(bundle).path(),
            "/Applications/Host.app/Contents/Applications/QuoxelRunner.app");
  // With no ".app" piece the bundle is its own root, so the runner is expected inside the .appex.
  bundle.setBundlePath("/opt/quoxel/Sync.appex");
  EXPECT_EQ(runnerAppURL(bundle).path(),
            "/opt/quoxel/Sync.appex/Contents/Applications/QuoxelRunner.app");
}

}  // namespace
}  // namespace quoxel
