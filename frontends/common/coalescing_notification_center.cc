#include "frontends/common/coalescing_notification_center.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace quoxel {
namespace {

// Runs a handler on a thread of its own whenever it is owed a call, once per burst, and tells
// the link handler of link changes on that same thread, in order: a subscriber that acts on both
// (the extension reloads its folders on either) never runs two at once.
class Coalescer {
 public:
  Coalescer(std::function<void()> handler, LinkHandler linkChanged)
      : handler_(std::move(handler)), linkChanged_(std::move(linkChanged)) {}

  // Owes the handler a call; returns at once, whatever the handler is doing.
  void request() {
    std::lock_guard<std::mutex> lock(mutex_);
    owed_ = true;
    changed_.notify_one();
  }

  // Owes the link handler word of `link`. Links change rarely (the center retries with growing
  // pauses), so each change is kept.
  void linkChanged(const Status& link) {
    std::lock_guard<std::mutex> lock(mutex_);
    links_.push_back(link);
    changed_.notify_one();
  }

  // Calls the handler once per request made before the call began, and the link handler once
  // per change, until stopped.
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return owed_ || !links_.empty() || stopped_; });
      if (stopped_) return;
      std::deque<Status> links = std::exchange(links_, {});
      const bool owed = std::exchange(owed_, false);
      lock.unlock();
      for (const Status& link : links) linkChanged_(link);
      if (owed) handler_();
      lock.lock();
    }
  }

  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_one();
  }

 private:
  const std::function<void()> handler_;
  const LinkHandler linkChanged_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool owed_ = false;
  std::deque<Status> links_;
  bool stopped_ = false;
};

class CoalescedSubscription final : public Subscription {
 public:
  explicit CoalescedSubscription(std::shared_ptr<Coalescer> coalescer)
      : coalescer_(std::move(coalescer)), thread_([coalescer = coalescer_] { coalescer->run(); }) {}

  void setInner(std::unique_ptr<Subscription> inner) { inner_ = std::move(inner); }

  ~CoalescedSubscription() override {
    // Ended first, the inner subscription asks for no further call.
    inner_.reset();
    coalescer_->stop();
    if (thread_.get_id() == std::this_thread::get_id()) {
      // Ended from inside the handler: the thread finishes once the handler returns.
      thread_.detach();
    } else {
      thread_.join();
    }
  }

  bool waitUntilListening(std::chrono::milliseconds timeout) override {
    return inner_->waitUntilListening(timeout);
  }

 private:
  std::shared_ptr<Coalescer> coalescer_;
  std::thread thread_;
  std::unique_ptr<Subscription> inner_;
};

class CoalescingNotificationCenter final : public DistributedNotificationCenter {
 public:
  explicit CoalescingNotificationCenter(std::unique_ptr<DistributedNotificationCenter> inner)
      : inner_(std::move(inner)) {}

  Status post(std::string_view name) override { return inner_->post(name); }

  Result<std::unique_ptr<Subscription>> subscribe(std::string_view name,
                                                  std::function<void()> handler,
                                                  LinkHandler linkChanged) override {
    const bool hasLinkHandler = bool(linkChanged);
    auto coalescer = std::make_shared<Coalescer>(std::move(handler), std::move(linkChanged));
    LinkHandler toCoalescer;
    if (hasLinkHandler)
      toCoalescer = [coalescer](const Status& link) { coalescer->linkChanged(link); };
    Result<std::unique_ptr<Subscription>> inner = inner_->subscribe(
        name, [coalescer] { coalescer->request(); }, std::move(toCoalescer));
    if (!inner.ok()) return inner.status();
    auto subscription = std::make_unique<CoalescedSubscription>(coalescer);
    subscription->setInner(std::move(inner).value());
    return std::unique_ptr<Subscription>(std::move(subscription));
  }

 private:
  std::unique_ptr<DistributedNotificationCenter> inner_;
};

}  // namespace

std::unique_ptr<DistributedNotificationCenter> makeCoalescingNotificationCenter(
    std::unique_ptr<DistributedNotificationCenter> inner) {
  return std::make_unique<CoalescingNotificationCenter>(std::move(inner));
}

}  // namespace quoxel
