/*
 * Registers a GObject type that carries a GFile and a file manager's file info interface, and
 * makes instances that own their location until finalize.
 */
#include "frontends/tests/test_file_info.h"

namespace quoxel::testing {
namespace {

void finalize(GObject* object) {
  g_clear_object(&reinterpret_cast<TestFileInfo*>(object)->location);
  // Chains up to GObject's own finalize, which must still run to release the base object's data.
  G_OBJECT_CLASS(g_type_class_peek(G_TYPE_OBJECT))->finalize(object);
}

void initClass(gpointer klass, gpointer) { G_OBJECT_CLASS(klass)->finalize = finalize; }

}  // namespace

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
