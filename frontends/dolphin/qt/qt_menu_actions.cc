#include "frontends/dolphin/qt/qt_menu_actions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QVariant>

#include "model/keyboard_shortcut.h"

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
      menu->installEventFilter(this);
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
      // Shown beside the item, and pressed while the menu is open: Dolphin keeps a plugin's
      // actions only as long as the menu.
      Result<KeyboardShortcut> shortcut = parseKeyboardShortcut(item.activation->item.shortcut);
      if (shortcut.ok()) {
        action->setShortcut(
            QKeySequence(QString::fromStdString(qtKeySequenceText(shortcut.value()))));
      }
      action->setData(static_cast<int>(activations_.size()));
      activations_.push_back(item.activation);
    }
    actions.append(action);
  }
  return actions;
}

void QtMenuActions::takeKeysInShownMenu() {
  // The file manager shows the menu in an event loop of its own, which runs this.
  QTimer::singleShot(0, this, [this] {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup != nullptr && !topLevel_.isEmpty() && popup->actions().contains(topLevel_.front())) {
      popup->installEventFilter(this);
    }
  });
}

bool QtMenuActions::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (!press && event->type() != QEvent::ShortcutOverride) {
    return QActionGroup::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key->key())));
#else
  const QKeySequence pressed(int(modifiers) | key->key());
#endif
  // Alt or Meta alone would close the menu (a style's menu-bar navigation) before the key that
  // follows: while the menu holds a shortcut, they only hold.
  const bool holdingKey = key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta ||
                          key->key() == Qt::Key_Super_L || key->key() == Qt::Key_Super_R;
  auto* menu = qobject_cast<QWidget*>(watched);
  for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
    if (action->shortcut().isEmpty() || action->actionGroup() != this) continue;
    if (holdingKey) return press;
    if (action->shortcut().matches(pressed) != QKeySequence::ExactMatch) continue;
    // Asked first whether the menu takes the key itself: it does, so that no shortcut of the
    // file manager's window takes it.
    event->accept();
    if (press) {
      action->trigger();
      // As a click on the item would: the menus close.
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    return true;
  }
  return false;
}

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

}  // namespace quoxel
