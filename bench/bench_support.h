#ifndef QUOXEL_BENCH_BENCH_SUPPORT_H_
#define QUOXEL_BENCH_BENCH_SUPPORT_H_

#include <filesystem>
#include <string>
#include <vector>

#include "model/action_model.h"
#include "platform/defaults.h"

namespace quoxel::bench {

// Points HOME and the XDG folders at a new temporary folder (removed at exit), with no session
// bus and GSettings in memory, as a file manager of a fresh user would see them. Once per
// process, before any platform is made; later calls return the same folder.
const std::filesystem::path& privateSession();

// A new empty folder `name` inside the session's folder.
std::filesystem::path newFolder(const std::string& name);

// PNG bytes of a 32 x 32 icon of its own for each `index` below 2^24: a gradient in colours of
// the index.
Bytes distinctIcon(int index);

// PNG bytes of a `side` x `side` icon of noise, which compresses to about 4 x side x side bytes.
Bytes noisyIcon(int side);

// `count` enabled script actions named "Action <i>", each with a distinct icon.
std::vector<ActionModel> actionsWithIcons(int count);

// `count` enabled application actions without icons of their own, each opening a desktop entry
// of its own in `folder` whose icon is one of the icon theme's application icons.
std::vector<ActionModel> applicationActions(int count, const std::filesystem::path& folder);

// Stores `json` (a list) under `key` of the shared suite through `defaults`.
void store(Defaults& defaults, const std::string& key, const std::string& json);
// The "folders" list watching `folders`, all enabled.
std::string folderList(const std::vector<std::string>& folders);

}  // namespace quoxel::bench

#endif  // QUOXEL_BENCH_BENCH_SUPPORT_H_
