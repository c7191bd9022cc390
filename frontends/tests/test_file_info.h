#ifndef QUOXEL_FRONTENDS_TESTS_TEST_FILE_INFO_H_
#define QUOXEL_FRONTENDS_TESTS_TEST_FILE_INFO_H_

#include <gio/gio.h>

#include <string>

namespace quoxel::testing {

// A file info of the test's own: a GObject with a location, implementing a file manager's file
// info interface the way the file manager's own file objects answer.
struct TestFileInfo {
  GObject parent;
  GFile* location;
};

// Registers "<typeName>" implementing `fileInfoInterface` with `initInterface`.
GType testFileInfoType(const char* typeName, GType fileInfoInterface,
                       GInterfaceInitFunc initInterface);

// A new file info of `type` for `pathOrUri` (a path, or a URI with a scheme).
GObject* newTestFileInfo(GType type, const std::string& pathOrUri);

inline GFile* locationOf(const void* info) {
  return static_cast<const TestFileInfo*>(info)->location;
}

// Makes the stand-in file manager know `type` as the content type of the file at `path`, as a
// real one knows what it found when it listed the folder; "" forgets it.
void setKnownContentType(const std::string& path, const std::string& type);

// The content type the stand-in file manager gives for `location`, newly allocated: the type set
// by setKnownContentType, else "inode/directory" for a folder, else the type its name suggests.
char* knownContentType(GFile* location);

// Fills every vfunc of a file info interface; the three file managers' interfaces have the same
// members with their own types.
template <typename Interface>
void initTestFileInfo(gpointer iface, gpointer) {
  auto* info = static_cast<Interface*>(iface);
  info->is_gone = [](auto*) -> gboolean { return FALSE; };
  info->get_name = [](auto* file) { return g_file_get_basename(locationOf(file)); };
  info->get_uri = [](auto* file) { return g_file_get_uri(locationOf(file)); };
  info->get_parent_uri = [](auto* file) -> char* {
    GFile* parent = g_file_get_parent(locationOf(file));
    char* uri = parent ? g_file_get_uri(parent) : g_strdup("");
    g_clear_object(&parent);
    return uri;
  };
  info->get_uri_scheme = [](auto* file) { return g_file_get_uri_scheme(locationOf(file)); };
  info->get_mime_type = [](auto* file) { return knownContentType(locationOf(file)); };
  info->is_mime_type = [](auto*, const char*) -> gboolean { return FALSE; };
  info->is_directory = [](auto* file) -> gboolean {
    return g_file_query_file_type(locationOf(file), G_FILE_QUERY_INFO_NONE, nullptr) ==
           G_FILE_TYPE_DIRECTORY;
  };
  info->add_emblem = [](auto*, const char*) {};
  info->get_string_attribute = [](auto*, const char*) -> char* { return nullptr; };
  info->add_string_attribute = [](auto*, const char*, const char*) {};
  info->invalidate_extension_info = [](auto*) {};
  info->get_activation_uri = [](auto* file) { return g_file_get_uri(locationOf(file)); };
  info->get_file_type = [](auto* file) {
    return g_file_query_file_type(locationOf(file), G_FILE_QUERY_INFO_NONE, nullptr);
  };
  info->get_location = [](auto* file) { return G_FILE(g_object_ref(locationOf(file))); };
  info->get_parent_location = [](auto* file) { return g_file_get_parent(locationOf(file)); };
  info->get_parent_info = [](auto*) -> decltype(info->get_parent_info(nullptr)) { return nullptr; };
  info->get_mount = [](auto*) -> GMount* { return nullptr; };
  info->can_write = [](auto*) -> gboolean { return TRUE; };
}

}  // namespace quoxel::testing

#endif  // QUOXEL_FRONTENDS_TESTS_TEST_FILE_INFO_H_
