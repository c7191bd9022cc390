#include "frontends/dolphin/qt/qt_menu_actions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <memory>

// Qt's offscreen platform never frees the screen it makes; the leak checker is told so.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks for this name.
extern "C" const char* __lsan_default_suppressions() { return "leak:libqoffscreen.so\n"; }

namespace quoxel {
namespace {

// Widgets need an application; no display is needed. It ends before the process does: Qt's
// clean-up at exit must find it gone.
class QtMenuActionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt picks its platform while the QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv; static storage makes them outlive this
    // function.
    static int argc = 1;
    static char name[] = "frontend_qt_tests";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete application_;
    application_ = nullptr;
  }

  static QApplication* application_;
};

QApplication* QtMenuActionsTest::application_ = nullptr;

FrontendItem commandItem(const std::string& label, int tag, const std::string& icon) {
  FrontendItem item;
  item.name = "Qxf" + std::to_string(tag);
  item.label = label;
  item.tip = label + " tip";
  item.icon = icon;
  MenuItem command(label, MenuCommand::kOpenScript, "");
  command.tag = tag;
  item.activation = std::make_shared<const Activation>(Activation{nullptr, command});
  return item;
}

TEST_F(QtMenuActionsTest, GtkMnemonicsBecomeQtMnemonics) {
  // In "_2 A && B" the underscore turns into the mnemonic mark and each of the two ampersands is
  // doubled, which gives "&2 A &&&& B".
  const struct {
    const char* gtk;
    const char* qt;
  } cases[] = {
      {"_1 Mark", "&1 Mark"},       {"my__script", "my_script"}, {"Tom & Jerry", "Tom && Jerry"},
      {"_2 A && B", "&2 A &&&& B"}, {"trailing_", "trailing_"},  {"_9 Grüße", "&9 Grüße"},
  };
  for (const auto& [gtk, qt] : cases) EXPECT_EQ(qtMnemonicLabel(gtk), QString::fromUtf8(qt)) << gtk;
}

TEST_F(QtMenuActionsTest, TreeBecomesActionsThatActOnTheirOwnItems) {
  FrontendItem parent;
  parent.name = "Qxf0";
  parent.label = "Quoxel";
  parent.tip = "Quoxel";
  FrontendItem separator;
  separator.name = "Qxf0.1s";
  separator.separator = true;
  parent.children = {commandItem("_1 First", 0, "/nonexistent/icon.png"), separator,
                     commandItem("_2 Second", 1, "")};
  std::vector<FrontendItem> items = {commandItem("_1 Top", 7, ""), parent};

  QtIcons icons;
  std::vector<std::int64_t> chosen;
  auto menu = std::make_unique<QtMenuActions>(
      items, icons, [&](const Activation& activation) { chosen.push_back(activation.item.tag); });
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "&1 Top");
  EXPECT_EQ(actions[0]->toolTip(), "_1 Top tip");
  EXPECT_EQ(actions[0]->statusTip(), "_1 Top tip");  // where Dolphin shows it
  EXPECT_EQ(actions[0]->objectName(), "Qxf7");
  EXPECT_FALSE(actions[0]->isCheckable());

  QMenu* submenu = actions[1]->menu();
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(actions[1]->text(), "Quoxel");
  ASSERT_EQ(submenu->actions().size(), 3);
  EXPECT_FALSE(submenu->actions()[0]->isSeparator());
  EXPECT_TRUE(submenu->actions()[1]->isSeparator());
  EXPECT_EQ(submenu->actions()[2]->text(), "&2 Second");

  submenu->actions()[1]->trigger();  // a separator: no command
  submenu->actions()[2]->trigger();
  actions[0]->trigger();
  actions[1]->trigger();  // opens the submenu only: no command
  EXPECT_EQ(chosen, (std::vector<std::int64_t>{1, 7}));

  // The menu's actions and submenus go with it, whatever the file manager parented to them.
  QWidget window;
  QMenu shown(&window);
  shown.addActions(actions);
  std::vector<QPointer<QObject>> owned = {actions[0], submenu, submenu->actions()[0]};
  menu.reset();
  for (const QPointer<QObject>& object : owned) EXPECT_TRUE(object.isNull());
  EXPECT_TRUE(shown.actions().isEmpty());
}

TEST_F(QtMenuActionsTest, IconsComeFromFilesOrTheThemeOneIconPerImage) {
  // A theme of one icon, and an image file.
  const QString root = QString::fromStdString(std::string(QUOXEL_BINARY_DIR) + "/qt-icon-test");
  QDir().mkpath(root + "/icons/test/16x16/apps");
  QFile index(root + "/icons/test/index.theme");
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write("[Icon Theme]\nName=test\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n");
  index.close();
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(root + "/icons/test/16x16/apps/quoxel-test.png"));
  const QString file = root + "/file.png";
  ASSERT_TRUE(image.save(file));
  QIcon::setThemeSearchPaths({root + "/icons"});
  QIcon::setThemeName("test");

  QtIcons icons;
  auto menuOf = [&] {
    return std::make_unique<QtMenuActions>(
        std::vector<FrontendItem>{commandItem("file", 0, file.toStdString()),
                                  commandItem("none", 1, ""),
                                  commandItem("theme", 2, "quoxel-test"),
                                  commandItem("file again", 3, file.toStdString())},
        icons, [](const Activation&) {});
  };
  auto first = menuOf();
  const QList<QAction*> actions = first->actions();
  EXPECT_FALSE(actions[0]->icon().isNull());
  EXPECT_TRUE(actions[1]->icon().isNull());
  EXPECT_EQ(actions[2]->icon().name(), "quoxel-test");
  // One icon per image, in this menu and the next while the file stays as it is.
  EXPECT_EQ(actions[3]->icon().cacheKey(), actions[0]->icon().cacheKey());
  const qint64 shown = actions[0]->icon().cacheKey();
  EXPECT_EQ(menuOf()->actions()[0]->icon().cacheKey(), shown);
  EXPECT_EQ(menuOf()->actions()[2]->icon().cacheKey(), actions[2]->icon().cacheKey());

  // A changed file is read again.
  QImage bigger(32, 32, QImage::Format_ARGB32);
  bigger.fill(Qt::red);
  ASSERT_TRUE(bigger.save(file));
  auto changed = menuOf();
  EXPECT_NE(changed->actions()[0]->icon().cacheKey(), shown);
  EXPECT_EQ(changed->actions()[0]->icon().availableSizes().value(0), QSize(32, 32));
}

}  // namespace
}  // namespace quoxel
