#ifndef QUOXEL_FRONTENDS_DOLPHIN_QT_QT_MENU_ACTIONS_H_
#define QUOXEL_FRONTENDS_DOLPHIN_QT_QT_MENU_ACTIONS_H_

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontends/common/menu_tree.h"
#include "platform/linux/file_stamp.h"

namespace quoxel {

// Called with what a chosen item needs (kept with its action).
using ActivateItem = std::function<void(const Activation&)>;

// The icons of menu items, one QIcon per theme name or image file for the whole process: Qt reads
// an image file once for every action that shows it, and again only after the file changed.
// Main thread.
class QtIcons final {
 public:
  // Starts a menu: from now on each image file is looked at again, once.
  void newMenu() { ++menu_; }

  // The icon for a theme name or an absolute image file; a null icon for "".
  QIcon icon(const std::string& icon);

 private:
  struct Known {
    QIcon icon;
    std::optional<FileStamp> stamp;  // of an image file, when it was read
    unsigned checkedInMenu = 0;
  };

  std::unordered_map<std::string, Known> known_;
  unsigned menu_ = 1;
};

// The QActions of one menu, built from `items`, and everything they need, owned together: the
// actions are children of this group (a submenu is deleted with it), and choosing one calls
// `activate` with its item's activation through one connection for the whole menu. Titles get
// their mnemonic, icons come from `icons`, tool tips and names from the items.
class QtMenuActions final : public QActionGroup {
 public:
  QtMenuActions(const std::vector<FrontendItem>& items, QtIcons& icons,
                const ActivateItem& activate);
  ~QtMenuActions() override;

  // The top-level actions, in order, for the file manager's menu.
  const QList<QAction*>& actions() const { return topLevel_; }

  // Lets the actions' shortcuts choose them in the context menu once the file manager shows it
  // with them (Qt gives the actions of a popup menu no keys): the menu's key presses are looked
  // at first, as those of the submenus. Call before the menu is shown.
  void takeKeysInShownMenu();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QAction*> build(const std::vector<FrontendItem>& items, QtIcons& icons);

  std::vector<std::shared_ptr<const Activation>> activations_;  // by the index in an action's data
  std::vector<QMenu*> submenus_;                                // owned
  QList<QAction*> topLevel_;
};

// A label in the GTK form ("__" a literal "_", "_K" the mnemonic K) in Qt's ("&K", "&&").
QString qtMnemonicLabel(const std::string& gtkLabel);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_DOLPHIN_QT_QT_MENU_ACTIONS_H_
