#ifndef QUOXEL_IMPORTERS_LINUX_ACTION_FILES_H_
#define QUOXEL_IMPORTERS_LINUX_ACTION_FILES_H_

#include <optional>
#include <string>
#include <vector>

#include "importers/found_action.h"
#include "platform/image_service.h"

namespace quoxel {

// Finding and reading other file managers' action files on this system: what the command and
// the settings window import from.
enum class ActionFileFormat { nemo, thunar, kde, fma };

struct ActionFile {
  std::string path;
  ActionFileFormat format;
};

// The format of the file at `path` by its name (and, for a .desktop file, its text), or nullopt
// for a file of no known format.
std::optional<ActionFileFormat> actionFileFormat(const std::string& path);

// The action files in `folder`, in name order; with `below` also those in its folders (KDE's
// kservices5 tree), as deep as no real tree goes.
void addActionFolder(const std::string& folder, std::vector<ActionFile>& files, bool below = false);

// The standard places of each format: the user's own, and with `system` the system's.
std::vector<ActionFile> standardActionFiles(bool system);

// Every action the files define, in order, with what each becomes: read with what the formats
// keep beside them (Nemo's disabled actions, Thunar's accels.scm, KDE's kservicemenurc), placed
// in FileManager-Actions' menus, and an image file named as an icon read into the record.
std::vector<FoundAction> readActionFiles(const std::vector<ActionFile>& files,
                                         const ImageService& images);

}  // namespace quoxel

#endif  // QUOXEL_IMPORTERS_LINUX_ACTION_FILES_H_
