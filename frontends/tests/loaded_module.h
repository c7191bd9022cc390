#ifndef QUOXEL_FRONTENDS_TESTS_LOADED_MODULE_H_
#define QUOXEL_FRONTENDS_TESTS_LOADED_MODULE_H_

#include <glib-object.h>

#include <string>
#include <vector>

namespace quoxel::testing {

// Loads the module at `path` as the file managers' loaders do: a GTypeModule whose load opens it
// with g_module_open and calls "<prefix>_module_initialize"; the module is used and never
// released; then "<prefix>_module_list_types" gives the types. Empty (with a test failure) when
// the module or an entry point is missing.
std::vector<GType> loadModuleTypes(const std::string& path, const std::string& prefix);

// A new object of the first of `types` implementing `interfaceType` (owned by the caller); null
// with a test failure when none does.
GObject* newProvider(const std::vector<GType>& types, GType interfaceType);

}  // namespace quoxel::testing

#endif  // QUOXEL_FRONTENDS_TESTS_LOADED_MODULE_H_
