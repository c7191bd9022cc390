#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_OPEN_PANEL_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_OPEN_PANEL_H_

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/open_panel.h"

namespace quoxel {

// An open panel answered by the test. With an answer set, begin() completes at once on the
// caller's thread; without one the panel stays open until respond(), whose caller's thread runs
// the completion. Thread-safe.
class MemoryOpenPanel final : public OpenPanel {
 public:
  // Answers every later panel at once; nullopt leaves later panels open.
  void setAnswer(std::optional<long> response, std::optional<Url> url = std::nullopt);
  // Ends the oldest open panel. False when none is open.
  bool respond(long response, std::optional<Url> url);
  // How many panels wait for respond().
  std::size_t openCount() const;
  // The options of every panel begun, in order.
  std::vector<OpenPanelOptions> options() const;

  void begin(const OpenPanelOptions& options, OpenPanelCompletion completion) override;

 private:
  mutable std::mutex mutex_;
  std::optional<long> response_;
  std::optional<Url> url_;
  std::vector<OpenPanelOptions> options_;
  std::deque<OpenPanelCompletion> open_;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_OPEN_PANEL_H_
