#include "frontends/dolphin/qt/qt_menu_actions.h"

#include <QVariant>

namespace quoxel {

QIcon QtIcons::icon(const std::string& icon) {
  if (icon.empty()) return QIcon();
  auto [entry, added] = known_.try_emplace(icon);
  Known& known = entry->second;
  if (icon.front() != '/') {
    if (added) known.icon = QIcon::fromTheme(QString::fromStdString(icon));
    return known.icon;
  }
  if (known.checkedInMenu != menu_) {
    known.checkedInMenu = menu_;
    std::optional<FileStamp> stamp = fileStamp(icon);
    if (added || stamp != known.stamp) {
      // A new QIcon: the old one keeps the pixels it read for the menus still showing it.
      known.icon = QIcon(QString::fromStdString(icon));
      known.stamp = stamp;
    }
  }
  return known.icon;
}

QtMenuActions::QtMenuActions(const std::vector<FrontendItem>& items, QtIcons& icons,
                             const ActivateItem& activate)
    : QActionGroup(nullptr) {
  // Plain actions that happen to share an owner: none is checkable, none excludes another.
  setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  icons.newMenu();
  topLevel_ = build(items, icons);
  connect(this, &QActionGroup::triggered, this, [this, activate](QAction* action) {
    bool isIndex = false;
    const int index = action->data().toInt(&isIndex);
    if (isIndex && index >= 0 && static_cast<std::size_t>(index) < activations_.size()) {
      activate(*activations_[static_cast<std::size_t>(index)]);
    }
  });
}

QtMenuActions::~QtMenuActions() {
  // Before the actions (children of the group) go: a submenu's own action goes with it.
  for (QMenu* menu : submenus_) delete menu;
}

QList<QAction*> QtMenuActions::build(const std::vector<FrontendItem>& items, QtIcons& icons) {
  QList<QAction*> actions;
  for (const FrontendItem& item : items) {
    QAction* action = nullptr;
    if (item.separator) {
      action = new QAction(this);
      action->setSeparator(true);
      action->setObjectName(QString::fromStdString(item.name));
      actions.append(action);
      continue;
    }
    if (!item.children.empty()) {
      auto* menu = new QMenu();
      submenus_.push_back(menu);
      menu->addActions(build(item.children, icons));
      action = menu->menuAction();
    } else {
      action = new QAction(this);  // joins the group
    }
    action->setText(qtMnemonicLabel(item.label));
    action->setIcon(icons.icon(item.icon));
    action->setToolTip(QString::fromStdString(item.tip));
    action->setStatusTip(QString::fromStdString(item.tip));
    action->setObjectName(QString::fromStdString(item.name));
    if (item.activation) {
      action->setData(static_cast<int>(activations_.size()));
      activations_.push_back(item.activation);
    }
    actions.append(action);
  }
  return actions;
}

QString qtMnemonicLabel(const std::string& gtkLabel) {
  std::string label;
  for (std::size_t at = 0; at < gtkLabel.size(); ++at) {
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

}  // namespace quoxel
