// Caja as the module sees it: its loader, its file infos, its menu calls (no window) and its
// toolbar items.
#include <libcaja-extension/caja-file-info.h>
#include <libcaja-extension/caja-menu-provider.h>

#include "frontends/tests/template_host.h"

namespace quoxel::testing {
namespace {

// Passed to TemplateHost as its template argument, so the values have to describe the module as
// built: kAsksBeforeActivating repeats what CajaToolkit declares, and a change there needs one
// here.
struct Caja {
  static constexpr const char* kModule = "libquoxel-caja.so";
  static constexpr const char* kPrefix = "caja";
  static constexpr const char* kFileInfoTypeName = "QuoxelTestCajaFileInfo";
  static constexpr bool kShowsIcons = true;
  // Caja's extension menus have no separator items.
  static constexpr bool kShowsSeparators = false;
  static constexpr bool kAsksBeforeActivating = false;
  static GType fileInfoInterface() { return CAJA_TYPE_FILE_INFO; }
  static GType menuProviderInterface() { return CAJA_TYPE_MENU_PROVIDER; }
  static void initFileInfo(gpointer iface, gpointer data) {
    initTestFileInfo<CajaFileInfoIface>(iface, data);
  }
  // The null argument is the window; the provider's shortcut binding returns early for it, so no
  // accel group is made in these calls.
  static GList* fileItems(GObject* provider, GList* files) {
    return caja_menu_provider_get_file_items(CAJA_MENU_PROVIDER(provider), nullptr, files);
  }
  static GList* backgroundItems(GObject* provider, GObject* folder) {
    return caja_menu_provider_get_background_items(CAJA_MENU_PROVIDER(provider), nullptr,
                                                   CAJA_FILE_INFO(folder));
  }
  // Holds a value even for a null list, so a provider that returns no button reads as an empty
  // list and not as nullopt.
  static std::optional<GList*> toolbarItems(GObject* provider, GObject* folder) {
    return caja_menu_provider_get_toolbar_items(CAJA_MENU_PROVIDER(provider), nullptr,
                                                CAJA_FILE_INFO(folder));
  }
  static std::vector<GObject*> submenuItems(GObject* menu) {
    std::vector<GObject*> items;
    GList* list = caja_menu_get_items(CAJA_MENU(menu));
    for (GList* node = list; node != nullptr; node = node->next) {
      // Takes a reference for each item before the list is freed below, which drops the list's
      // own; the caller has to release these.
      items.push_back(G_OBJECT(g_object_ref(node->data)));
    }
    if (list != nullptr) caja_menu_item_list_free(list);
    return items;
  }
};

}  // namespace

std::unique_ptr<FileManagerHost> makeFileManagerHost() {
  return std::make_unique<TemplateHost<Caja>>(moduleFile(Caja::kModule));
}

}  // namespace quoxel::testing
