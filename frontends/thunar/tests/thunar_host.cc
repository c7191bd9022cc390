// Thunar as the module sees it: its own loader (ThunarxProviderModule), its file infos and its
// menu calls. Thunar has no toolbar items.
#include <gtk/gtk.h>

extern "C" {
#include <thunarx/thunarx.h>
// Thunar's loader is exported by libthunarx but its header is not part of thunarx.h.
#define THUNARX_INSIDE_THUNARX_H
#include <thunarx/thunarx-provider-module.h>
}

#include "frontends/tests/template_host.h"

namespace quoxel::testing {
namespace {

struct Thunar {
  static constexpr const char* kModule = "libquoxel-thunar.so";
  static constexpr const char* kFileInfoTypeName = "QuoxelTestThunarFileInfo";
  static constexpr bool kShowsIcons = true;
  // thunarx has no separator items.
  static constexpr bool kShowsSeparators = false;
  static constexpr bool kAsksBeforeActivating = false;
  static GType fileInfoInterface() { return THUNARX_TYPE_FILE_INFO; }
  static GType menuProviderInterface() { return THUNARX_TYPE_MENU_PROVIDER; }

  // Thunar's own loader, as Thunar uses it: a module kept in use for the life of the process.
  // It takes a name inside Thunar's extension folders; going up past "/" stays at "/".
  static std::vector<GType> loadTypes(const std::string& path, std::string* error) {
    std::string name;
    for (int level = 0; level < 16; ++level) name += "../";
    name += path.substr(path.find_first_not_of('/'));
    ThunarxProviderModule* module = thunarx_provider_module_new(name.c_str());
    if (!g_type_module_use(G_TYPE_MODULE(module))) {
      *error = "Thunar's loader cannot load " + path;
      return {};
    }
    const GType* types = nullptr;
    gint count = 0;
    thunarx_provider_module_list_types(module, &types, &count);
    return std::vector<GType>(types, types + count);
  }

  static void initFileInfo(gpointer iface, gpointer) {
    auto* info = static_cast<ThunarxFileInfoIface*>(iface);
    info->get_name = [](ThunarxFileInfo* file) { return g_file_get_basename(locationOf(file)); };
    info->get_uri = [](ThunarxFileInfo* file) { return g_file_get_uri(locationOf(file)); };
    info->get_parent_uri = [](ThunarxFileInfo* file) -> gchar* {
      GFile* parent = g_file_get_parent(locationOf(file));
      gchar* uri = parent ? g_file_get_uri(parent) : g_strdup("");
      g_clear_object(&parent);
      return uri;
    };
    info->get_uri_scheme = [](ThunarxFileInfo* file) {
      return g_file_get_uri_scheme(locationOf(file));
    };
    info->get_mime_type = [](ThunarxFileInfo* file) { return knownContentType(locationOf(file)); };
    info->has_mime_type = [](ThunarxFileInfo*, const gchar*) -> gboolean { return FALSE; };
    info->is_directory = [](ThunarxFileInfo* file) -> gboolean {
      return g_file_query_file_type(locationOf(file), G_FILE_QUERY_INFO_NONE, nullptr) ==
             G_FILE_TYPE_DIRECTORY;
    };
    info->get_file_info = [](ThunarxFileInfo* file) {
      return g_file_query_info(locationOf(file), "standard::*", G_FILE_QUERY_INFO_NONE, nullptr,
                               nullptr);
    };
    info->get_filesystem_info = [](ThunarxFileInfo* file) {
      return g_file_query_filesystem_info(locationOf(file), "filesystem::*", nullptr, nullptr);
    };
    info->get_location = [](ThunarxFileInfo* file) {
      return G_FILE(g_object_ref(locationOf(file)));
    };
  }
  // Thunar passes its window, which needs a display: the tests call the provider's functions
  // without one, past the wrappers that insist on it.
  static GList* fileItems(GObject* provider, GList* files) {
    return THUNARX_MENU_PROVIDER_GET_IFACE(provider)->get_file_menu_items(
        THUNARX_MENU_PROVIDER(provider), nullptr, files);
  }
  static GList* backgroundItems(GObject* provider, GObject* folder) {
    return THUNARX_MENU_PROVIDER_GET_IFACE(provider)->get_folder_menu_items(
        THUNARX_MENU_PROVIDER(provider), nullptr, THUNARX_FILE_INFO(folder));
  }
  static std::optional<GList*> toolbarItems(GObject*, GObject*) { return std::nullopt; }
  static std::vector<GObject*> submenuItems(GObject* menu) {
    std::vector<GObject*> items;
    GList* list = thunarx_menu_get_items(THUNARX_MENU(menu));
    for (GList* node = list; node != nullptr; node = node->next) {
      items.push_back(G_OBJECT(g_object_ref(node->data)));
    }
    thunarx_menu_item_list_free(list);
    return items;
  }
};

}  // namespace

std::unique_ptr<FileManagerHost> makeFileManagerHost() {
  return std::make_unique<TemplateHost<Thunar>>(moduleFile(Thunar::kModule));
}

}  // namespace quoxel::testing
