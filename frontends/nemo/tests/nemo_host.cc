// Nemo as the module sees it: its loader, its file infos and its menu calls (no window).
#include <libnemo-extension/nemo-file-info.h>
#include <libnemo-extension/nemo-menu-provider.h>

#include "frontends/tests/template_host.h"

namespace quoxel::testing {
namespace {

struct Nemo {
  static constexpr const char* kModule = "libquoxel-nemo.so";
  static constexpr const char* kPrefix = "nemo";
  static constexpr const char* kFileInfoTypeName = "QuoxelTestNemoFileInfo";
  static constexpr bool kShowsIcons = true;
  static constexpr bool kShowsSeparators = true;
  // Before activating an item, Nemo asks again with the shown selection and activates the
  // shown item only if the answer still has one of its name.
  static constexpr bool kAsksBeforeActivating = true;
  static GType fileInfoInterface() { return NEMO_TYPE_FILE_INFO; }
  static GType menuProviderInterface() { return NEMO_TYPE_MENU_PROVIDER; }
  static void initFileInfo(gpointer iface, gpointer data) {
    initTestFileInfo<NemoFileInfoInterface>(iface, data);
  }
  static GList* fileItems(GObject* provider, GList* files) {
    return nemo_menu_provider_get_file_items(NEMO_MENU_PROVIDER(provider), nullptr, files);
  }
  static GList* backgroundItems(GObject* provider, GObject* folder) {
    return nemo_menu_provider_get_background_items(NEMO_MENU_PROVIDER(provider), nullptr,
                                                   NEMO_FILE_INFO(folder));
  }
  static std::optional<GList*> toolbarItems(GObject*, GObject*) { return std::nullopt; }
  static std::vector<GObject*> submenuItems(GObject* menu) {
    std::vector<GObject*> items;
    GList* list = nemo_menu_get_items(NEMO_MENU(menu));
    for (GList* node = list; node != nullptr; node = node->next) {
      items.push_back(G_OBJECT(g_object_ref(node->data)));
    }
    if (list != nullptr) nemo_menu_item_list_free(list);
    return items;
  }
};

}  // namespace

std::unique_ptr<FileManagerHost> makeFileManagerHost() {
  return std::make_unique<TemplateHost<Nemo>>(moduleFile(Nemo::kModule));
}

}  // namespace quoxel::testing
