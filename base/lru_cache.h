#ifndef QUOXEL_BASE_LRU_CACHE_H_
#define QUOXEL_BASE_LRU_CACHE_H_

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace quoxel {

// Values by key, bounded by the total of their costs (the bytes they hold): storing a value that
// does not fit drops the least recently used values, one at a time, until it does. Not
// thread-safe: the owner locks.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
 public:
  explicit LruCache(std::size_t maxCost) : maxCost_(maxCost) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value under the key equal to `probe` (a Key, or anything Hash and Key's == accept), made
  // the most recently used; null when there is none. Valid until the next insert.
  template <typename Probe>
  const Value* find(const Probe& probe) {
    auto found = index_.find(probe);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->value;
  }

  // Stores `value` under `key` (replacing any value there) as the most recently used. A value
  // costing more than the whole bound is not stored.
  void insert(Key key, Value value, std::size_t cost) {
    if (auto found = index_.find(std::cref(key)); found != index_.end()) erase(found->second);
    if (cost > maxCost_) return;
    while (cost_ + cost > maxCost_) erase(std::prev(entries_.end()));
    entries_.push_front(Entry{std::move(key), std::move(value), cost});
    index_.emplace(std::cref(entries_.front().key), entries_.begin());
    cost_ += cost;
  }

  std::size_t size() const { return entries_.size(); }
  std::size_t cost() const { return cost_; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
  };
  using Position = typename std::list<Entry>::iterator;
  // The index refers to the keys inside the entries (list nodes never move), so each key is
  // stored once; it is searched with probes of any type that Hash and Key's == accept.
  using KeyRef = std::reference_wrapper<const Key>;
  struct RefHash {
    using is_transparent = void;
    std::size_t operator()(const KeyRef& key) const { return Hash()(key.get()); }
    template <typename Probe>
    std::size_t operator()(const Probe& probe) const {
      return Hash()(probe);
    }
  };
  struct RefEqual {
    using is_transparent = void;
    bool operator()(const KeyRef& a, const KeyRef& b) const { return a.get() == b.get(); }
    template <typename Probe>
    bool operator()(const KeyRef& a, const Probe& b) const {
      return a.get() == b;
    }
    template <typename Probe>
    bool operator()(const Probe& a, const KeyRef& b) const {
      return a == b.get();
    }
  };

  void erase(Position position) {
    cost_ -= position->cost;
    index_.erase(std::cref(position->key));
    entries_.erase(position);
  }

  const std::size_t maxCost_;
  std::size_t cost_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<KeyRef, Position, RefHash, RefEqual> index_;
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_LRU_CACHE_H_
