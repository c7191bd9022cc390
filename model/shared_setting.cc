#include "model/shared_setting.h"

#include "model/json_lists.h"
#include "platform/platform.h"

namespace quoxel {
namespace {

// How each setting's type is decoded from stored data, and whether a stored property-list value
// is itself a value of the type: only a boolean can be; no property-list value is a list of
// records.
template <typename T>
struct SettingCoding;

template <>
struct SettingCoding<bool> {
  static std::optional<bool> decode(std::string_view json) { return decodeBooleanSetting(json); }
  static std::optional<bool> fromObject(const PlistValue& object) {
    const bool* value = object.get<bool>();
    return value ? std::optional<bool>(*value) : std::nullopt;
  }
};

template <>
struct SettingCoding<std::vector<FolderModel>> {
  static auto decode(std::string_view json) { return decodeFolderList(json); }
  static std::optional<std::vector<FolderModel>> fromObject(const PlistValue&) {
    return std::nullopt;
  }
};

template <>
struct SettingCoding<std::vector<ActionModel>> {
  static auto decode(std::string_view json) { return decodeActionList(json); }
  static std::optional<std::vector<ActionModel>> fromObject(const PlistValue&) {
    return std::nullopt;
  }
};

}  // namespace

template <typename T>
SharedSetting<T>::SharedSetting(std::string key, T defaultValue,
                                std::unique_ptr<DefaultsSuite> store)
    : key_(std::move(key)),
      defaultValue_(std::make_shared<const T>(std::move(defaultValue))),
      store_(std::move(store)) {}

template <typename T>
std::shared_ptr<const T> SharedSetting<T>::sharedValue() const {
  if (!store_) return defaultValue_;
  if (SharedBytes data = store_->dataForKey(key_)) {
    std::shared_ptr<const T> decoded;
    bool known = false;
    {
      std::lock_guard lock(mutex_);
      // The store hands out the same bytes object while its file is unchanged; a rewritten file
      // may still hold the same bytes under this key.
      known = decodedFrom_ && (decodedFrom_ == data || *decodedFrom_ == *data);
      if (known) {
        decodedFrom_ = data;
        decoded = decoded_;
      }
    }
    if (!known) {
      std::optional<T> fresh = SettingCoding<T>::decode(textView(*data));
      if (fresh) decoded = std::make_shared<const T>(std::move(*fresh));
      std::lock_guard lock(mutex_);
      decodedFrom_ = data;
      decoded_ = decoded;
    }
    if (decoded) return decoded;
  }
  if (std::optional<PlistValue> object = store_->objectForKey(key_)) {
    std::optional<T> stored = SettingCoding<T>::fromObject(*object);
    if (stored) return std::make_shared<const T>(std::move(*stored));
  }
  return defaultValue_;
}

template class SharedSetting<bool>;
template class SharedSetting<std::vector<FolderModel>>;
template class SharedSetting<std::vector<ActionModel>>;

SharedSettings::SharedSettings(Defaults& defaults) : defaults_(defaults) {}

SharedSettings& SharedSettings::of(Platform& platform) {
  // Held through a pointer: the settings are not movable (each slot has its own once_flag).
  using Held = std::unique_ptr<SharedSettings>;
  return *platform.onceValues->get<Held>(
      [&platform] { return std::make_unique<SharedSettings>(platform.defaults); });
}

template <typename T>
const SharedSetting<T>& SharedSettings::made(Slot<T>& slot, std::string_view key,
                                             const T& defaultValue) {
  std::call_once(slot.once, [&] {
    slot.setting = std::make_unique<const SharedSetting<T>>(
        std::string(key), defaultValue, defaults_.initWithSuiteName(kSharedSuiteName));
  });
  return *slot.setting;
}

const SharedSetting<bool>& SharedSettings::showQuoxel() {
  return made(showQuoxel_, "showQuoxel", true);
}

const SharedSetting<bool>& SharedSettings::collapseContextMenu() {
  return made(collapseContextMenu_, "collapseContextMenu", false);
}

const SharedSetting<std::vector<FolderModel>>& SharedSettings::folders() {
  return made(folders_, "folders", {});
}

const SharedSetting<std::vector<ActionModel>>& SharedSettings::actions() {
  return made(actions_, "actions", {});
}

}  // namespace quoxel
