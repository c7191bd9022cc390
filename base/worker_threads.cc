#include "base/worker_threads.h"

#include <algorithm>
#include <utility>

namespace quoxel {

WorkerThreads::~WorkerThreads() { joinAll(); }

void WorkerThreads::start(std::function<void()> work) {
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard<std::mutex> lock(mutex_);
  // A long-lived host starts work for hours: join what has ended so threads do not pile up.
  auto ended = std::partition(workers_.begin(), workers_.end(),
                              [](const Worker& worker) { return !worker.finished->load(); });
  for (auto it = ended; it != workers_.end(); ++it) it->thread.join();
  workers_.erase(ended, workers_.end());
  workers_.push_back(Worker{std::thread([work = std::move(work), finished] {
                              work();
                              finished->store(true);
                            }),
                            finished});
}

void WorkerThreads::joinAll() {
  // Work may start further work, so take the list until none is left.
  for (;;) {
    std::vector<Worker> running;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running.swap(workers_);
    }
    if (running.empty()) return;
    for (Worker& worker : running) worker.thread.join();
  }
}

}  // namespace quoxel
