/*
 * Keeps a bundle's path, identifier, images and strings in plain members, so that lookups answer
 * what the setters stored last. One mutex guards all of it, and each getter returns a copy, so a
 * caller's result does not change when a setter runs later. Images and strings are looked up by
 * name in ordered maps; a missing image gives nullopt, a missing string falls back to the caller's
 * text.
 */
#include "platform/memory/memory_bundle.h"

#include <utility>

namespace quoxel {

MemoryBundle::MemoryBundle() : path_("/opt/Quoxel.app/Contents/PlugIns/QuoxelSync.appex") {}

void MemoryBundle::setBundlePath(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

void MemoryBundle::setBundleIdentifier(std::optional<std::string> identifier) {
  std::lock_guard lock(mutex_);
  identifier_ = std::move(identifier);
}

void MemoryBundle::setImage(std::string name, Image image) {
  // The name is copied into the image before it is moved into the map key, so whatever name the
  // image came with is overwritten.
  image.name = name;
  std::lock_guard lock(mutex_);
  images_.insert_or_assign(std::move(name), std::move(image));
}

void MemoryBundle::removeImage(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto found = images_.find(name); found != images_.end()) images_.erase(found);
}

void MemoryBundle::setLocalizedString(std::string key, std::string text) {
  std::lock_guard lock(mutex_);
  strings_.insert_or_assign(std::move(key), std::move(text));
}

void MemoryBundle::setPreferredLocalizations(std::vector<std::string> languages) {
  std::lock_guard lock(mutex_);
  languages_ = std::move(languages);
}

std::string MemoryBundle::bundlePath() const {
  std::lock_guard lock(mutex_);
  return path_;
}

// Takes no lock itself: bundlePath() locks the mutex, which is not recursive, so locking here too
// would deadlock.
Url MemoryBundle::bundleURL() const { return Url::fileURLWithPath(bundlePath()); }

std::optional<std::string> MemoryBundle::bundleIdentifier() const {
  std::lock_guard lock(mutex_);
  return identifier_;
}

std::optional<Image> MemoryBundle::imageNamed(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto found = images_.find(name);
  if (found == images_.end()) return std::nullopt;
  return found->second;
}

std::string MemoryBundle::localizedString(std::string_view key, std::string_view value) const {
  std::lock_guard lock(mutex_);
  if (auto found = strings_.find(key); found != strings_.end()) return found->second;
  // An unknown key "Sync" gives "Sync" when `value` is empty, else `value`.
  return std::string(value.empty() ? key : value);
}

std::vector<std::string> MemoryBundle::preferredLocalizations() const {
  std::lock_guard lock(mutex_);
  return languages_;
}

}  // namespace quoxel
