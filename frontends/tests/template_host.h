#ifndef QUOXEL_FRONTENDS_TESTS_TEMPLATE_HOST_H_
#define QUOXEL_FRONTENDS_TESTS_TEMPLATE_HOST_H_

#include "frontends/tests/file_manager_host.h"
#include "frontends/tests/loaded_module.h"
#include "frontends/tests/test_file_info.h"

namespace quoxel::testing {

// A FileManagerHost for the file manager `Traits` describes, over the module at `modulePath`:
//   static constexpr const char* kModule, kPrefix, kFileInfoTypeName;
//     (or, for a file manager with a loader of its own, instead of kPrefix:
//      static std::vector<GType> loadTypes(const std::string& path, std::string* error);)
//   static constexpr bool kShowsIcons, kShowsSeparators, kAsksBeforeActivating;
//   static GType fileInfoInterface(), menuProviderInterface();
//   static void initFileInfo(gpointer iface, gpointer);
//   static GList* fileItems(GObject* provider, GList* files);
//   static GList* backgroundItems(GObject* provider, GObject* folder);
//   static std::optional<GList*> toolbarItems(GObject* provider, GObject* folder);
//   static std::vector<GObject*> submenuItems(GObject* menu);   // new references
template <typename Traits>
class TemplateHost final : public FileManagerHost {
 public:
  explicit TemplateHost(const std::string& modulePath)
      : fileInfo_(testFileInfoType(Traits::kFileInfoTypeName, Traits::fileInfoInterface(),
                                   Traits::initFileInfo)),
        provider_(
            newProvider(loadTypes(modulePath), Traits::menuProviderInterface(), &loadError_)) {}
  ~TemplateHost() override { g_clear_object(&provider_); }

  bool showsIcons() const override { return Traits::kShowsIcons; }
  bool showsSeparators() const override { return Traits::kShowsSeparators; }
  bool asksBeforeActivating() const override { return Traits::kAsksBeforeActivating; }
  const std::string& loadError() const override { return loadError_; }
  GObject* provider() override { return provider_; }

  std::vector<ReceivedItem> fileItems(const std::vector<std::string>& paths) override {
    return checkedBeforeActivation(receiveList(fileItemList(paths), Traits::submenuItems),
                                   [this, paths] { return fileItems(paths); });
  }

  GList* fileItemList(const std::vector<std::string>& paths) override {
    GList* files = nullptr;
    for (const std::string& path : paths) {
      files = g_list_append(files, newTestFileInfo(fileInfo_, path));
    }
    GList* items = Traits::fileItems(provider_, files);
    g_list_free_full(files, g_object_unref);
    return items;
  }

  std::vector<ReceivedItem> backgroundItems(const std::string& folder) override {
    GObject* info = newTestFileInfo(fileInfo_, folder);
    GList* items = Traits::backgroundItems(provider_, info);
    g_object_unref(info);
    return checkedBeforeActivation(receiveList(items, Traits::submenuItems),
                                   [this, folder] { return backgroundItems(folder); });
  }

  std::optional<std::vector<ReceivedItem>> toolbarItems(const std::string& folder) override {
    GObject* info = newTestFileInfo(fileInfo_, folder);
    std::optional<GList*> items = Traits::toolbarItems(provider_, info);
    g_object_unref(info);
    if (!items) return std::nullopt;
    return receiveList(*items, Traits::submenuItems);
  }

 private:
  std::vector<GType> loadTypes(const std::string& modulePath) {
    if constexpr (requires { Traits::loadTypes(modulePath, &loadError_); }) {
      return Traits::loadTypes(modulePath, &loadError_);
    } else {
      return loadModuleTypes(modulePath, Traits::kPrefix, &loadError_);
    }
  }

  // Gives each item of `items` Nemo's check, where the file manager makes it: `askAgain` asks for
  // the same menu again, and the item passes when the answer has an item of its name.
  static std::vector<ReceivedItem> checkedBeforeActivation(
      std::vector<ReceivedItem> items, const std::function<std::vector<ReceivedItem>()>& askAgain) {
    if constexpr (Traits::kAsksBeforeActivating) {
      for (ReceivedItem& item : items) {
        item.children = checkedBeforeActivation(std::move(item.children), askAgain);
        item.stillOffered = [askAgain, name = item.name] { return hasItemNamed(askAgain(), name); };
      }
    }
    return items;
  }

  static bool hasItemNamed(const std::vector<ReceivedItem>& items, const std::string& name) {
    for (const ReceivedItem& item : items) {
      if (item.name == name || hasItemNamed(item.children, name)) return true;
    }
    return false;
  }

  std::string loadError_;  // before provider_, which its initializer fills
  GType fileInfo_;
  GObject* provider_;
};

}  // namespace quoxel::testing

#endif  // QUOXEL_FRONTENDS_TESTS_TEMPLATE_HOST_H_
