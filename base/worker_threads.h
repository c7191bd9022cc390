#ifndef QUOXEL_BASE_WORKER_THREADS_H_
#define QUOXEL_BASE_WORKER_THREADS_H_

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quoxel {

// Runs pieces of work on threads of their own and lets a caller wait for all of them: the
// machinery behind the completions of the workspace and the user script tasks. Thread-safe.
class WorkerThreads {
 public:
  WorkerThreads() = default;
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  // Waits for every piece of work.
  ~WorkerThreads();

  // Runs `work` on a new thread and returns at once.
  void start(std::function<void()> work);

  // Blocks until every piece of work started before (and any started by that work) has
  // returned. Must not be called from inside a piece of work of this object.
  void joinAll();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  std::mutex mutex_;
  std::vector<Worker> workers_;
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_WORKER_THREADS_H_
