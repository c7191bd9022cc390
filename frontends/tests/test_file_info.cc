#include "frontends/tests/test_file_info.h"

#include <map>

namespace quoxel::testing {
namespace {

std::map<std::string, std::string>& knownTypes() {
  static std::map<std::string, std::string> types;
  return types;
}

void finalize(GObject* object) {
  g_clear_object(&reinterpret_cast<TestFileInfo*>(object)->location);
  // Chains up to GObject's own finalize, which must still run to release the base object's data.
  G_OBJECT_CLASS(g_type_class_peek(G_TYPE_OBJECT))->finalize(object);
}

void initClass(gpointer klass, gpointer) { G_OBJECT_CLASS(klass)->finalize = finalize; }

}  // namespace

void setKnownContentType(const std::string& path, const std::string& type) {
  if (type.empty()) {
    knownTypes().erase(path);
  } else {
    knownTypes()[path] = type;
  }
}

char* knownContentType(GFile* location) {
  char* path = g_file_get_path(location);
  std::string local = path != nullptr ? path : "";
  g_free(path);
  if (auto known = knownTypes().find(local); known != knownTypes().end()) {
    return g_strdup(known->second.c_str());
  }
  if (g_file_query_file_type(location, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY) {
    return g_strdup("inode/directory");
  }
  char* name = g_file_get_basename(location);
  char* guessed = g_content_type_guess(name, nullptr, 0, nullptr);
  g_free(name);
  char* type = g_content_type_get_mime_type(guessed);
  g_free(guessed);
  return type;
}

GType testFileInfoType(const char* typeName, GType fileInfoInterface,
                       GInterfaceInitFunc initInterface) {
  // GObject refuses a type name that is already registered, so each typeName can be used once per
  // process.
  GType type =
      g_type_register_static_simple(G_TYPE_OBJECT, typeName, sizeof(GObjectClass), initClass,
                                    sizeof(TestFileInfo), nullptr, GTypeFlags(0));
  const GInterfaceInfo info = {initInterface, nullptr, nullptr};
  g_type_add_interface_static(type, fileInfoInterface, &info);
  return type;
}

GObject* newTestFileInfo(GType type, const std::string& pathOrUri) {
  auto* info = reinterpret_cast<TestFileInfo*>(g_object_new(type, nullptr));
  info->location = pathOrUri.find("://") != std::string::npos
                       ? g_file_new_for_uri(pathOrUri.c_str())
                       : g_file_new_for_path(pathOrUri.c_str());
  return G_OBJECT(info);
}

}  // namespace quoxel::testing
