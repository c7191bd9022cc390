// Nautilus 43 as the module sees it: its loader, its file infos and its menu calls.
#include "frontends/nautilus/nautilus_extension.h"
#include "frontends/tests/template_host.h"

namespace quoxel::testing {
namespace {

// The Nautilus side of TemplateHost: static members under the same names as in Nemo's struct, so
// that one template can drive either module.
struct Nautilus {
  static constexpr const char* kModule = "libquoxel-nautilus.so";
  static constexpr const char* kPrefix = "nautilus";
  static constexpr const char* kFileInfoTypeName = "QuoxelTestNautilusFileInfo";
  static constexpr bool kShowsIcons = false;
  // Nautilus' extension API has no separator items.
  static constexpr bool kShowsSeparators = false;
  static constexpr bool kAsksBeforeActivating = false;
  static GType fileInfoInterface() { return NAUTILUS_TYPE_FILE_INFO; }
  static GType menuProviderInterface() { return NAUTILUS_TYPE_MENU_PROVIDER; }
  static void initFileInfo(gpointer iface, gpointer data) {
    initTestFileInfo<NautilusFileInfoInterface>(iface, data);
  }
  // Calls through the provider interface, so the module's own callback answers, as it would in
  // Nautilus.
  static GList* fileItems(GObject* provider, GList* files) {
    return nautilus_menu_provider_get_file_items(NAUTILUS_MENU_PROVIDER(provider), files);
  }
  static GList* backgroundItems(GObject* provider, GObject* folder) {
    return nautilus_menu_provider_get_background_items(NAUTILUS_MENU_PROVIDER(provider),
                                                       NAUTILUS_FILE_INFO(folder));
  }
  // No value, rather than a null list: a null GList would mean a toolbar menu without items.
  static std::optional<GList*> toolbarItems(GObject*, GObject*) { return std::nullopt; }
  static std::vector<GObject*> submenuItems(GObject* menu) {
    std::vector<GObject*> items;
    GList* list = nautilus_menu_get_items(NAUTILUS_MENU(menu));
    for (GList* node = list; node != nullptr; node = node->next) {
      // Freeing the list below also drops its references, so each item first gets one more, which
      // the caller then owns.
      items.push_back(G_OBJECT(g_object_ref(node->data)));
    }
    nautilus_menu_item_list_free(list);
    return items;
  }
};

}  // namespace

// Nemo's host defines this same function, so a test program can link only one of them and gets its
// file manager by that choice.
std::unique_ptr<FileManagerHost> makeFileManagerHost() {
  return std::make_unique<TemplateHost<Nautilus>>(moduleFile(Nautilus::kModule));
}

}  // namespace quoxel::testing
