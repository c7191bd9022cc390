#ifndef QUOXEL_MODEL_SHARED_SETTING_H_
#define QUOXEL_MODEL_SHARED_SETTING_H_

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/action_model.h"
#include "model/folder_model.h"
#include "platform/defaults.h"

namespace quoxel {

struct Platform;

// The defaults suite shared by the extension and the host application.
inline constexpr std::string_view kSharedSuiteName = "K7XQ2WMT4R.quoxel";

// Posted between processes after the "folders" or "actions" list changed.
inline constexpr std::string_view kFolderDidUpdate = "FolderDidUpdate";
inline constexpr std::string_view kActionDidUpdate = "ActionDidUpdate";

// One setting of the shared suite: a key, a default and the setting's own handle on the suite.
// T is bool, std::vector<FolderModel> or std::vector<ActionModel>. value() and sharedValue() may
// be called from any thread.
//
// What was decoded is kept for as long as the stored bytes are unchanged, and decoded afresh as
// soon as they change: every read still asks the suite (which sees another process's write at the
// next call), so a change is always seen at the next read; only an unchanged value is not decoded
// again.
template <typename T>
class SharedSetting {
 public:
  // A null `store` (the suite could not be opened) reads the default.
  SharedSetting(std::string key, T defaultValue, std::unique_ptr<DefaultsSuite> store);
  SharedSetting(const SharedSetting&) = delete;
  SharedSetting& operator=(const SharedSetting&) = delete;

  const std::string& key() const { return key_; }
  const T& defaultValue() const { return *defaultValue_; }

  // The stored value; never fails. Data under the key holding a JSON text of the setting's type
  // (a JSON boolean, or an array of records decoded whole) wins; else a stored property-list
  // boolean for a Boolean setting; else the default.
  T value() const { return *sharedValue(); }
  // The same value as one immutable shared object: the same object for as long as the stored
  // bytes are unchanged, so callers may remember what they derive from it by its address.
  std::shared_ptr<const T> sharedValue() const;

 private:
  std::string key_;
  std::shared_ptr<const T> defaultValue_;
  std::unique_ptr<DefaultsSuite> store_;
  mutable std::mutex mutex_;
  mutable SharedBytes decodedFrom_;           // the bytes of the last decode
  mutable std::shared_ptr<const T> decoded_;  // what they decoded to; null when they did not
};

extern template class SharedSetting<bool>;
extern template class SharedSetting<std::vector<FolderModel>>;
extern template class SharedSetting<std::vector<ActionModel>>;

// The four settings, each made on its first use (exactly once, also when threads race) with a
// handle of its own on kSharedSuiteName. Thread-safe.
class SharedSettings {
 public:
  explicit SharedSettings(Defaults& defaults);
  SharedSettings(const SharedSettings&) = delete;
  SharedSettings& operator=(const SharedSettings&) = delete;

  // The settings of `platform`, made on first use and kept with the platform's once-made
  // values, so a process with one platform makes each setting once. Thread-safe.
  static SharedSettings& of(Platform& platform);

  const SharedSetting<bool>& showQuoxel();                   // default true
  const SharedSetting<bool>& collapseContextMenu();          // default false
  const SharedSetting<std::vector<FolderModel>>& folders();  // default empty
  const SharedSetting<std::vector<ActionModel>>& actions();  // default empty

 private:
  template <typename T>
  struct Slot {
    std::once_flag once;
    std::unique_ptr<const SharedSetting<T>> setting;
  };

  template <typename T>
  const SharedSetting<T>& made(Slot<T>& slot, std::string_view key, const T& defaultValue);

  Defaults& defaults_;
  Slot<bool> showQuoxel_;
  Slot<bool> collapseContextMenu_;
  Slot<std::vector<FolderModel>> folders_;
  Slot<std::vector<ActionModel>> actions_;
};

}  // namespace quoxel

#endif  // QUOXEL_MODEL_SHARED_SETTING_H_
