/*
 * Passes notifications from posters to handlers through one queue and one detached thread. post,
 * setAvailable and subscribe append events under the mutex; deliverLoop takes them one at a time
 * and calls the handlers with the mutex released. The center, its subscriptions and the thread
 * share State by shared_ptr, so it lasts until the last of them lets go. The single condition
 * variable serves every wait, which is why changes are announced with notify_all.
 */
#include "platform/memory/memory_notification_center.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace quoxel {

namespace {

constexpr char kNoBus[] = "no notification bus is available";

}  // namespace

struct MemoryDistributedNotificationCenter::State {
  struct Subscriber {
    std::string name;
    // Shared so that the delivery thread can keep the function alive while it runs, even if the
    // subscription is erased meanwhile.
    std::shared_ptr<std::function<void()>> handler;
    std::shared_ptr<LinkHandler> linkChanged;
    // Set by a lost link and cleared by its return, so a subscription is told of each change once.
    bool toldLost = false;
  };
  // A posting of `name`, or a change of every subscription's link.
  struct Event {
    enum class Kind { kPosting, kLinkLost, kLinkBack } kind;
    std::string name;

    bool concerns(const Subscriber& subscriber) const {
      switch (kind) {
        case Kind::kPosting:
          return subscriber.name == name;
        case Kind::kLinkLost:
          return !subscriber.toldLost;
        case Kind::kLinkBack:
          return subscriber.toldLost;
      }
      return false;
    }
  };

  // The caller must hold the mutex.
  void queue(Event event) {
    events.push_back(std::move(event));
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool available = true;
  bool stopping = false;
  std::deque<Event> events;
  std::vector<std::string> posted;
  std::map<std::uint64_t, Subscriber> subscribers;
  // Starts at 1 because 0 in `delivering` means that no handler runs.
  std::uint64_t nextId = 1;
  // The subscriber whose handler runs now (0: none), and whether a notification is in delivery.
  std::uint64_t delivering = 0;
  // Stays true between two handlers of one event, when `delivering` is 0.
  bool busy = false;
  std::thread::id deliveryThread;
};

class MemoryDistributedNotificationCenter::MemorySubscription final : public Subscription {
 public:
  MemorySubscription(std::shared_ptr<State> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}

  ~MemorySubscription() override {
    std::unique_lock lock(state_->mutex);
    // Erased before the wait, so the loop cannot start this handler again. On any other thread,
    // the handler is no longer running once the destructor returns, and what it uses may then be
    // destroyed.
    state_->subscribers.erase(id_);
    // Inside its own handler the handler is the caller: waiting for it would never end.
    if (std::this_thread::get_id() == state_->deliveryThread) return;
    state_->changed.wait(lock, [&] { return state_->delivering != id_; });
  }

  bool waitUntilListening(std::chrono::milliseconds timeout) override {
    std::unique_lock lock(state_->mutex);
    // Waits for the bus to be available, not for the handler to have been told so.
    return state_->changed.wait_for(lock, timeout, [&] { return state_->available; });
  }

 private:
  std::shared_ptr<State> state_;
  std::uint64_t id_;
};

MemoryDistributedNotificationCenter::MemoryDistributedNotificationCenter()
    : state_(std::make_shared<State>()) {
  std::thread thread(deliverLoop, state_);
  std::lock_guard lock(state_->mutex);
  state_->deliveryThread = thread.get_id();
  // Detached, not joined, because a handler may destroy the center and a thread cannot join
  // itself. The destructor waits for deliveryThread to be cleared instead.
  thread.detach();
}

MemoryDistributedNotificationCenter::~MemoryDistributedNotificationCenter() {
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->changed.notify_all();
  if (std::this_thread::get_id() == state_->deliveryThread) return;  // destroyed by a handler
  // The loop clears deliveryThread as its last step under the lock.
  state_->changed.wait(lock, [&] { return state_->deliveryThread == std::thread::id(); });
}

void MemoryDistributedNotificationCenter::deliverLoop(std::shared_ptr<State> state) {
  using Kind = State::Event::Kind;
  std::unique_lock lock(state->mutex);
  while (true) {
    state->changed.wait(lock, [&] { return state->stopping || !state->events.empty(); });
    // Events still queued when the center is destroyed are dropped.
    if (state->stopping) break;
    const State::Event event = std::move(state->events.front());
    state->events.pop_front();
    state->busy = true;
    // Collects ids, not iterators, since a handler may add or end subscriptions while the mutex is
    // free. A subscription made during a delivery does not hear that event, but one made while it
    // was still queued does.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, subscriber] : state->subscribers) {
      if (event.concerns(subscriber)) ids.push_back(id);
    }
    for (std::uint64_t id : ids) {
      auto found = state->subscribers.find(id);
      // Ended by an earlier handler, or told by an earlier event.
      if (found == state->subscribers.end() || !event.concerns(found->second)) continue;
      State::Subscriber& subscriber = found->second;
      // Holds its own pointers to the functions, as `subscriber` may be gone from the map once the
      // mutex is released.
      std::function<void()> call;
      if (event.kind == Kind::kPosting) {
        call = [handler = subscriber.handler] { (*handler)(); };
      } else {
        subscriber.toldLost = event.kind == Kind::kLinkLost;
        Status link = subscriber.toldLost ? Status::Error(kNoBus) : Status::Ok();
        call = [linkChanged = subscriber.linkChanged, link] {
          if (*linkChanged) (*linkChanged)(link);
        };
      }
      state->delivering = id;
      // Released so that a handler can post, subscribe or end subscriptions without a deadlock.
      lock.unlock();
      call();
      lock.lock();
      state->delivering = 0;
      // Wakes a subscription's destructor that waits for this handler to end.
      state->changed.notify_all();
    }
    state->busy = false;
    state->changed.notify_all();
  }
  state->deliveryThread = std::thread::id();
  state->changed.notify_all();
}

void MemoryDistributedNotificationCenter::setAvailable(bool available) {
  std::lock_guard lock(state_->mutex);
  // Repeating the current value queues nothing, so the events for lost and back alternate.
  if (state_->available == available) return;
  state_->available = available;
  using Kind = State::Event::Kind;
  state_->queue({available ? Kind::kLinkBack : Kind::kLinkLost, ""});
}

std::vector<std::string> MemoryDistributedNotificationCenter::postedNames() const {
  std::lock_guard lock(state_->mutex);
  return state_->posted;
}

void MemoryDistributedNotificationCenter::waitUntilDelivered() const {
  std::unique_lock lock(state_->mutex);
  // An empty queue is not enough, as the last event leaves it before its handlers run; `busy`
  // covers that time. Stopping also ends the wait, since the remaining events will not be
  // delivered.
  state_->changed.wait(
      lock, [&] { return state_->stopping || (state_->events.empty() && !state_->busy); });
}

Status MemoryDistributedNotificationCenter::post(std::string_view name) {
  std::lock_guard lock(state_->mutex);
  if (!state_->available) return Status::Error(kNoBus);
  // Recorded and queued under one lock, so postedNames has the same order as the deliveries.
  state_->posted.emplace_back(name);
  state_->queue({State::Event::Kind::kPosting, std::string(name)});
  return Status::Ok();
}

Result<std::unique_ptr<Subscription>> MemoryDistributedNotificationCenter::subscribe(
    std::string_view name, std::function<void()> handler, LinkHandler linkChanged) {
  std::lock_guard lock(state_->mutex);
  const std::uint64_t id = state_->nextId++;
  // Registered before the lost-link event is queued below, so the loop finds the new subscription
  // when it takes that event.
  state_->subscribers.emplace(
      id, State::Subscriber{std::string(name),
                            std::make_shared<std::function<void()>>(std::move(handler)),
                            std::make_shared<LinkHandler>(std::move(linkChanged))});
  // Only the new subscription has not been told yet.
  if (!state_->available) state_->queue({State::Event::Kind::kLinkLost, ""});
  return std::unique_ptr<Subscription>(std::make_unique<MemorySubscription>(state_, id));
}

}  // namespace quoxel
