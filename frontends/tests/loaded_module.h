#ifndef QUOXEL_FRONTENDS_TESTS_LOADED_MODULE_H_
#define QUOXEL_FRONTENDS_TESTS_LOADED_MODULE_H_

#include <glib-object.h>

#include <string>
#include <vector>

namespace quoxel::testing {

// The extension bundle of the build tree.
std::string extensionBundle();
// The module file named `fileName` ("libquoxel-nemo.so"): the build tree's, or the one in the
// folder given to useModuleFolder.
std::string moduleFile(const std::string& fileName);
// Makes moduleFile look in `folder` (an installed file manager's extension folder) from now on.
void useModuleFolder(const std::string& folder);

// Loads the module at `path` as the file managers' loaders do: a GTypeModule whose load opens it
// with g_module_open and calls "<prefix>_module_initialize"; the module is used and never
// released; then "<prefix>_module_list_types" gives the types. Empty, with the reason in
// `error`, when the module or an entry point is missing.
std::vector<GType> loadModuleTypes(const std::string& path, const std::string& prefix,
                                   std::string* error);

// A new object of the first of `types` implementing `interfaceType` (owned by the caller); null,
// with the reason in `error`, when none does.
GObject* newProvider(const std::vector<GType>& types, GType interfaceType, std::string* error);

}  // namespace quoxel::testing

#endif  // QUOXEL_FRONTENDS_TESTS_LOADED_MODULE_H_
