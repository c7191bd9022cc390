/*
 * Answers panels from a stored response or keeps their completions in a queue, first in, first
 * out, until respond() takes one. Completions run with the mutex released.
 */
#include "platform/memory/memory_open_panel.h"

#include <utility>

namespace quoxel {

void MemoryOpenPanel::setAnswer(std::optional<long> response, std::optional<Url> url) {
  std::lock_guard<std::mutex> lock(mutex_);
  response_ = response;
  url_ = std::move(url);
}

bool MemoryOpenPanel::respond(long response, std::optional<Url> url) {
  OpenPanelCompletion completion;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An answer set later does not end panels already open; they still need respond().
    if (open_.empty()) return false;
    completion = std::move(open_.front());
    open_.pop_front();
  }
  // Outside the lock: the completion may begin another panel.
  if (completion) completion(response, std::move(url));
  return true;
}

std::size_t MemoryOpenPanel::openCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_.size();
}

std::vector<OpenPanelOptions> MemoryOpenPanel::options() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return options_;
}

void MemoryOpenPanel::begin(const OpenPanelOptions& options, OpenPanelCompletion completion) {
  std::optional<long> response;
  std::optional<Url> url;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    options_.push_back(options);
    if (!response_) {
      open_.push_back(std::move(completion));
      return;
    }
    // Copied, not moved, so the same answer serves later panels too. An empty completion is
    // skipped, but its options stay recorded.
    response = response_;
    url = url_;
  }
  if (completion) completion(*response, std::move(url));
}

}  // namespace quoxel
