/*
 * Loads a file manager extension through GLib's type module mechanism and creates objects of the
 * types it registers. loadModuleTypes fills in a TestModule and calls g_type_module_use, which
 * calls back into loadTestModule to open the library, find its entry points and run its
 * initialisation; only then can the types be listed. newProvider picks one of those types by
 * interface. The folder used by moduleFile is shared state, so useModuleFolder must be called
 * before a path is built.
 */
#include "frontends/tests/loaded_module.h"

#include <gmodule.h>

#include <string>

namespace quoxel::testing {
namespace {

// `parent` must stay first, as the casts between GTypeModule and TestModule rely on it. GObject
// allocates the instance zero-filled and runs no C++ constructor, so the fields have to be plain
// pointers.
struct TestModule {
  GTypeModule parent;
  const char* path;
  const char* prefix;
  GModule* library;
  void (*shutdown)();
  void (*listTypes)(const GType** types, int* count);
  std::string* error;  // where a failed load says why
};

struct TestModuleClass {
  GTypeModuleClass parent;
};

// A symbol that exists but is null counts as missing; `*function` is written only on success.
template <typename Function>
bool lookUp(GModule* library, const std::string& name, Function* function) {
  gpointer symbol = nullptr;
  if (!g_module_symbol(library, name.c_str(), &symbol) || symbol == nullptr) return false;
  *function = reinterpret_cast<Function>(symbol);
  return true;
}

gboolean loadTestModule(GTypeModule* typeModule) {
  auto* module = reinterpret_cast<TestModule*>(typeModule);
  // Local binding keeps the module's symbols from being used to resolve those of libraries loaded
  // later.
  module->library =
      g_module_open(module->path, GModuleFlags(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
  if (module->library == nullptr) {
    *module->error = std::string("cannot open ") + module->path + ": " + g_module_error();
    return FALSE;
  }
  const std::string prefix = module->prefix;
  void (*initialize)(GTypeModule*) = nullptr;
  // With the prefix "caja" the first name is "caja_module_initialize". All three entry points are
  // found before any is called, so an incomplete module is closed without having run its
  // initialisation.
  if (!lookUp(module->library, prefix + "_module_initialize", &initialize) ||
      !lookUp(module->library, prefix + "_module_shutdown", &module->shutdown) ||
      !lookUp(module->library, prefix + "_module_list_types", &module->listTypes)) {
    *module->error = std::string(module->path) + " lacks the " + prefix + "_module_* entry points";
    g_module_close(module->library);
    module->library = nullptr;
    return FALSE;
  }
  initialize(typeModule);
  return TRUE;
}

void unloadTestModule(GTypeModule* typeModule) {
  auto* module = reinterpret_cast<TestModule*>(typeModule);
  // Shutdown comes first because its code lives in the library closed next.
  module->shutdown();
  g_module_close(module->library);
  module->library = nullptr;
}

void initTestModuleClass(gpointer klass, gpointer) {
  auto* moduleClass = G_TYPE_MODULE_CLASS(klass);
  moduleClass->load = loadTestModule;
  moduleClass->unload = unloadTestModule;
}

GType testModuleType() {
  // The static local registers the type once; GLib refuses a second registration under the same
  // name.
  static GType type = g_type_register_static_simple(G_TYPE_TYPE_MODULE, "QuoxelTestTypeModule",
                                                    sizeof(TestModuleClass), initTestModuleClass,
                                                    sizeof(TestModule), nullptr, GTypeFlags(0));
  return type;
}

}  // namespace

std::string extensionBundle() {
  return std::string(QUOXEL_BINARY_DIR) + "/Quoxel.app/Contents/PlugIns/QuoxelSync.appex";
}

// Returns a reference so that useModuleFolder can assign through it.
std::string& moduleFolder() {
  static std::string folder = extensionBundle() + "/Contents/Linux";
  return folder;
}

std::string moduleFile(const std::string& fileName) { return moduleFolder() + "/" + fileName; }

void useModuleFolder(const std::string& folder) { moduleFolder() = folder; }

std::vector<GType> loadModuleTypes(const std::string& path, const std::string& prefix,
                                   std::string* error) {
  auto* module = static_cast<TestModule*>(g_object_new(testModuleType(), nullptr));
  // Kept for the life of the process, as file managers keep their modules.
  module->path = g_strdup(path.c_str());
  // Copied because the module object outlives the caller's strings.
  module->prefix = g_strdup(prefix.c_str());
  module->error = error;
  // No matching unuse follows, so the use count never returns to zero and the library stays open.
  const bool loaded = g_type_module_use(G_TYPE_MODULE(module));
  module->error = nullptr;  // `error` belongs to this call only
  if (!loaded) return {};
  const GType* types = nullptr;
  int count = 0;
  module->listTypes(&types, &count);
  // Copies the entries, leaving the array itself to the module.
  return std::vector<GType>(types, types + count);
}

// Only the first type that claims the interface is tried; if its object fails the instance check,
// later types are not considered.
GObject* newProvider(const std::vector<GType>& types, GType interfaceType, std::string* error) {
  for (GType type : types) {
    if (g_type_is_a(type, interfaceType)) {
      GObject* provider = G_OBJECT(g_object_new(type, nullptr));
      if (G_TYPE_CHECK_INSTANCE_TYPE(provider, interfaceType)) return provider;
      *error =
          std::string(g_type_name(type)) + " does not answer as a " + g_type_name(interfaceType);
      g_object_unref(provider);
      return nullptr;
    }
  }
  // An earlier reason is kept: after a failed load `types` is empty and `error` may already say
  // why.
  if (error->empty())
    *error = std::string("no type of the module implements ") + g_type_name(interfaceType);
  return nullptr;
}

}  // namespace quoxel::testing
