#ifndef QUOXEL_PLATFORM_WORKSPACE_H_
#define QUOXEL_PLATFORM_WORKSPACE_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/url.h"

namespace quoxel {

// An application the workspace started or reached.
class RunningApplication {
 public:
  RunningApplication() = default;
  RunningApplication(const RunningApplication&) = delete;
  RunningApplication& operator=(const RunningApplication&) = delete;
  virtual ~RunningApplication() = default;

  // Process id, or 0 when unknown.
  virtual int processIdentifier() const = 0;
};

// Called exactly once, on a worker thread (never the caller's), with the application (or null)
// and an error description (or nullopt). A description says what failed, for people.
using OpenCompletion = std::function<void(std::shared_ptr<RunningApplication> application,
                                          std::optional<std::string> errorDescription)>;

// Opening URLs and applications. Thread-safe.
class Workspace {
 public:
  Workspace() = default;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
  virtual ~Workspace() = default;

  // Hands `url` to the application registered for its scheme. False when none is registered or
  // it cannot be started.
  virtual bool openURL(const Url& url) = 0;

  // Starts the application at `applicationURL` and delivers `urls` to it. `completion` may be
  // empty. A URL reaches a program as one argument: its text must fit in one (argument_limit.h).
  virtual void openURLs(const std::vector<Url>& urls, const Url& applicationURL,
                        OpenCompletion completion) = 0;

  // Starts the application at `applicationURL` (one that keeps a single instance brings that one
  // up). `completion` may be empty.
  virtual void openApplicationAtURL(const Url& applicationURL, OpenCompletion completion) = 0;

  // Blocks until every completion of a call made before has returned.
  virtual void waitForPendingCompletions() = 0;

  // Blocks until each program that an openURLs call made before started from `applicationURL`
  // has ended (those whose completion has not run yet are not waited for). nullopt when each
  // exited with status 0 or cannot be waited for (started through a desktop entry), else what went
  // wrong with the first that failed: "QuoxelRunner exited with status 2".
  virtual std::optional<std::string> waitForProgramsStartedFrom(const Url& applicationURL) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_WORKSPACE_H_
