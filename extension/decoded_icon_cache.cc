/*
 * Keeps decoded icons in front of an ImageService, so that the same bytes are not decoded again
 * for each menu. imageWithData looks first in the slot of the remembered action record, found by
 * the address of its icon, then in a cache keyed by the bytes, and decodes only when both fail.
 * One mutex guards both stores; recordSlot and rememberForRecord expect their caller to hold it.
 */
#include "extension/decoded_icon_cache.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace quoxel {

namespace {

// An empty result counts as 0 bytes, yet it is stored like any other, so bytes that gave no image
// are not decoded again.
std::size_t pixelBytes(const std::optional<Image>& image) {
  return image && image->rgba ? image->rgba->size() : 0;
}

}  // namespace

std::size_t DecodedIconCache::ContentHash::operator()(std::string_view bytes) const {
  return std::hash<std::string_view>()(bytes);
}

DecodedIconCache::DecodedIconCache(const ImageService& images, std::size_t maxBytes)
    : images_(images), maxBytes_(maxBytes), byContent_(maxBytes) {}

DecodedIconCache& DecodedIconCache::of(Platform& platform) {
  // Held through a pointer: the object is not movable.
  using Held = std::unique_ptr<DecodedIconCache>;
  return *platform.onceValues->get<Held>(
      [&platform] { return std::make_unique<DecodedIconCache>(platform.images); });
}

void DecodedIconCache::rememberActions(std::shared_ptr<const std::vector<ActionModel>> actions) {
  std::lock_guard lock(mutex_);
  // The same list keeps its decoded icons. Another list, even one with equal records, clears the
  // slots, because their positions belong to the old one.
  if (actions == actions_) return;
  actions_ = std::move(actions);
  byRecord_.assign(actions_ ? actions_->size() : 0, std::nullopt);
  recordBytes_ = 0;
}

std::optional<DecodedIconCache::Decoded>* DecodedIconCache::recordSlot(const Bytes& bytes) const {
  if (!actions_ || actions_->empty()) return nullptr;
  // Only a record of the list can lie inside the list's storage.
  const auto first = reinterpret_cast<std::uintptr_t>(actions_->data());
  const auto address = reinterpret_cast<std::uintptr_t>(&bytes);
  if (address < first) return nullptr;
  // Rounds down to the record that contains the address: if records were 200 bytes long, offset
  // 450 would give position 2.
  const std::size_t position = (address - first) / sizeof(ActionModel);
  if (position >= actions_->size()) return nullptr;
  const std::optional<Bytes>& icon = (*actions_)[position].icon;
  // Only the icon inside the record itself counts; a copy of its bytes has another address and is
  // served by content.
  return icon && &*icon == &bytes ? &byRecord_[position] : nullptr;
}

void DecodedIconCache::rememberForRecord(std::optional<Decoded>* slot,
                                         const Decoded& decoded) const {
  if (slot == nullptr) return;
  // The old image is taken off the total before the new one is measured, or replacing an icon
  // would count both.
  if (*slot) recordBytes_ -= pixelBytes((*slot)->image);
  slot->reset();
  // Nothing is evicted to make room: an image over the limit leaves its slot empty and can still
  // be found by content.
  if (recordBytes_ + pixelBytes(decoded.image) > maxBytes_) return;
  recordBytes_ += pixelBytes(decoded.image);
  *slot = decoded;
}

std::optional<Image> DecodedIconCache::imageWithData(const Bytes& bytes, int maxSide) const {
  {
    std::lock_guard lock(mutex_);
    std::optional<Decoded>* slot = recordSlot(bytes);
    // Each store keeps one size per icon, so asking with another maxSide decodes again and
    // replaces the earlier result.
    if (slot != nullptr && *slot && (*slot)->maxSide == maxSide) return (*slot)->image;
    const Decoded* known = byContent_.find(textView(bytes));
    if (known != nullptr && known->maxSide == maxSide) {
      // Copying the hit into the record's slot spares the next call from hashing all the bytes.
      rememberForRecord(slot, *known);
      return known->image;
    }
  }
  // Decode outside the lock: other threads keep being served meanwhile. Two threads decoding
  // the same bytes at once both store; the later replaces the earlier.
  const Decoded decoded{maxSide, images_.imageWithData(bytes, maxSide)};
  std::lock_guard lock(mutex_);
  byContent_.insert(std::string(textView(bytes)), decoded,
                    bytes.size() + pixelBytes(decoded.image));
  // Looked up again: the remembered list may have changed meanwhile.
  rememberForRecord(recordSlot(bytes), decoded);
  return decoded.image;
}

// The four calls from here on go straight to images_; their results are not kept.
Image DecodedIconCache::iconForFile(std::string_view path) const {
  return images_.iconForFile(path);
}

std::optional<Image> DecodedIconCache::themeIcon(std::string_view name) const {
  return images_.themeIcon(name);
}

std::optional<Image> DecodedIconCache::drawScaled(const Image& source, int pixelWidth,
                                                  int pixelHeight) const {
  return images_.drawScaled(source, pixelWidth, pixelHeight);
}

Result<Bytes> DecodedIconCache::encodePng(const Image& image) const {
  return images_.encodePng(image);
}

}  // namespace quoxel
