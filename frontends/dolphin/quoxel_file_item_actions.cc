// Dolphin's entry point: a KIO file-item-action plugin that asks the core for the menu of the
// selection and gives Dolphin the items as QActions.
#include <gio/gio.h>

#include <KAbstractFileItemActionPlugin>
#include <KFileItem>
#include <KFileItemListProperties>
#include <KPluginFactory>
#include <QUrl>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/file_selection.h"
#include "frontends/common/quoxel_core.h"
#include "frontends/dolphin/qt/qt_alert_presenter.h"
#include "frontends/dolphin/qt/qt_menu_actions.h"

namespace quoxel {
namespace {

QtAlertPresenter& alerts() {
  static auto* presenter = new QtAlertPresenter;  // the core keeps it for the life of the process
  return *presenter;
}

std::vector<GFile*> filesOf(const QList<QUrl>& urls) {
  std::vector<GFile*> files;
  for (const QUrl& url : urls) {
    files.push_back(g_file_new_for_uri(url.toString(QUrl::FullyEncoded).toUtf8().constData()));
  }
  return files;
}

// The types Dolphin has found for the items, in their order; "" where it has not found one yet
// (finding it here would read the file on the main thread).
std::vector<std::string> contentTypesOf(const KFileItemList& items) {
  std::vector<std::string> types;
  for (const KFileItem& item : items) {
    types.push_back(item.isMimeTypeKnown() ? item.mimetype().toStdString() : std::string());
  }
  return types;
}

// Dolphin asks with the selected items, or with the view's folder alone for its background: a
// single folder is taken as the folder the menu is about (its current folder to add, its
// actions on it), whichever of the two it was.
std::vector<FrontendItem> itemsFor(QuoxelCore& core, const KFileItemListProperties& selection) {
  std::vector<GFile*> files = filesOf(selection.urlList());
  std::vector<FrontendItem> items;
  if (files.size() == 1 && selection.isDirectory()) {
    if (std::optional<MenuContext> context = contextForFolder(files[0])) {
      items =
          core.menuItems(MenuKind::kContextualMenuForContainer, MenuPlace::kBackground, *context);
    }
  } else if (std::optional<MenuContext> context =
                 contextForFiles(files, contentTypesOf(selection.items()))) {
    items = core.menuItems(MenuKind::kContextualMenuForItems, MenuPlace::kFile, *context);
  }
  for (GFile* file : files) g_object_unref(file);
  return items;
}

void activate(const Activation& activation) {
  if (QuoxelCore* core = QuoxelCore::shared(alerts(), /*showsIcons=*/true))
    core->activate(activation);
}

}  // namespace
}  // namespace quoxel

// Outside any namespace: the plugin macros name the class in a new class's base list.
class QuoxelFileItemActions final : public KAbstractFileItemActionPlugin {
  Q_OBJECT

 public:
  QuoxelFileItemActions(QObject* parent, const QVariantList&)
      : KAbstractFileItemActionPlugin(parent) {}

  // Dolphin asks before each menu it shows and keeps the actions it gets until their parent goes:
  // they belong to the plugin, and a menu's go when the next menu is asked for (the previous
  // menu is closed by then).
  QList<QAction*> actions(const KFileItemListProperties& selection,
                          QWidget* parentWidget) override {
    using namespace quoxel;
    try {
      menu_.reset();
      alerts().setParent(parentWidget);
      QuoxelCore* core = QuoxelCore::shared(alerts(), /*showsIcons=*/true);
      if (core == nullptr) return {};
      menu_ = std::make_unique<QtMenuActions>(itemsFor(*core, selection), icons_, activate);
      menu_->takeKeysInShownMenu();
      return menu_->actions();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quoxel: cannot build the menu: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "quoxel: cannot build the menu\n");
    }
    return {};
  }

 private:
  quoxel::QtIcons icons_;
  std::unique_ptr<quoxel::QtMenuActions> menu_;
};

K_PLUGIN_CLASS_WITH_JSON(QuoxelFileItemActions, "quoxel.json")

#include "quoxel_file_item_actions.moc"
