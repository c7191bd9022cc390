/*
 * Turns a neutral item tree into QActions, one level per call. For an item with children qtActions
 * calls itself with the new submenu as parent, then dresses the submenu's action in the same way
 * as a plain one. Labels go through qtMnemonicLabel; names and tool tips are taken as they are.
 */
#include "frontends/dolphin/qt/qt_menu_actions.h"

#include <QIcon>
#include <QMenu>

namespace quoxel {
namespace {

QIcon iconOf(const std::string& icon) {
  if (icon.empty()) return QIcon();
  const QString name = QString::fromStdString(icon);
  return icon.front() == '/' ? QIcon(name) : QIcon::fromTheme(name);
}

}  // namespace

QString qtMnemonicLabel(const std::string& gtkLabel) {
  std::string label;
  for (std::size_t at = 0; at < gtkLabel.size(); ++at) {
    // An underscore at the very end has no letter to mark and is kept: "trailing_" stays the same,
    // while "_1 A & B" becomes "&1 A && B".
    if (gtkLabel[at] == '_' && at + 1 < gtkLabel.size()) {
      ++at;
      if (gtkLabel[at] != '_') label += '&';
      label += gtkLabel[at];
    } else if (gtkLabel[at] == '&') {
      label += "&&";
    } else {
      label += gtkLabel[at];
    }
  }
  return QString::fromStdString(label);
}

QList<QAction*> qtActions(const std::vector<FrontendItem>& items, QWidget* parent,
                          const ActivateItem& activate) {
  QList<QAction*> actions;
  for (const FrontendItem& item : items) {
    QAction* action = nullptr;
    if (!item.children.empty()) {
      auto* menu = new QMenu(parent);
      menu->addActions(qtActions(item.children, menu, activate));
      action = menu->menuAction();
    } else {
      action = new QAction(parent);
    }
    action->setText(qtMnemonicLabel(item.label));
    action->setIcon(iconOf(item.icon));
    action->setToolTip(QString::fromStdString(item.tip));
    action->setObjectName(QString::fromStdString(item.name));
    if (item.activation) {
      // The lambda holds its own reference, so the activation remains valid after the caller drops
      // `items`.
      std::shared_ptr<const Activation> activation = item.activation;
      QObject::connect(action, &QAction::triggered, action,
                       [activate, activation] { activate(*activation); });
    }
    actions.append(action);
  }
  return actions;
}

}  // namespace quoxel
