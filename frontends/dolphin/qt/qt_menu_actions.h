#ifndef QUOXEL_FRONTENDS_DOLPHIN_QT_QT_MENU_ACTIONS_H_
#define QUOXEL_FRONTENDS_DOLPHIN_QT_QT_MENU_ACTIONS_H_

#include <QAction>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "frontends/common/menu_tree.h"

namespace quoxel {

// Called with what a chosen item needs (kept with its action).
using ActivateItem = std::function<void(const Activation&)>;

// The QActions of `items`, parented to `parent`: titles with their mnemonic, icons from a theme
// name or an image file, tool tips; an item with children becomes a submenu's action; choosing an
// action calls `activate` with the item's own activation.
QList<QAction*> qtActions(const std::vector<FrontendItem>& items, QWidget* parent,
                          const ActivateItem& activate);

// A label in the GTK form ("__" a literal "_", "_K" the mnemonic K) in Qt's ("&K", "&&").
QString qtMnemonicLabel(const std::string& gtkLabel);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_DOLPHIN_QT_QT_MENU_ACTIONS_H_
