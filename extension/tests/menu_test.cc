/*
 * Builds menus from stored settings and a chosen context, then checks their form, item details and
 * the settings read on the way. A test writes actions and options, calls select() to put the
 * context inside or outside the watched folder /w, and asks the extension for a menu. Whether
 * there are targets decides first between the add-folder form and the action form; the menu kind,
 * collapsing and the show option then shape the latter. A recording wrapper around the defaults
 * shows which keys each of these paths consults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "extension/quoxel_sync.h"
#include "extension/tests/suite_writer.h"
#include "platform/memory/memory_bundle.h"
#include "platform/memory/memory_image_service.h"
#include "platform/memory/memory_platform.h"
#include "platform/tests/swapped_platform.h"

namespace quoxel {
namespace {

using testing::SuiteWriter;

// Item titles in order; a submenu follows its parent's title as ">{...}".
std::string shape(const Menu& menu) {
  std::string out;
  for (const MenuItem& item : menu.items()) {
    // Keyed on the text so far, which lets a menu without items come out as the empty string.
    if (!out.empty()) out += ",";
    out += item.title;
    if (item.submenu) out += ">{" + shape(*item.submenu) + "}";
  }
  return out;
}

constexpr MenuKind kAllKinds[] = {MenuKind::kContextualMenuForItems,
                                  MenuKind::kContextualMenuForContainer,
                                  MenuKind::kContextualMenuForSidebar, MenuKind::kToolbarItemMenu};
// The kinds that honour collapseContextMenu; the toolbar menu stays flat whatever that option
// says.
constexpr MenuKind kContextKinds[] = {MenuKind::kContextualMenuForItems,
                                      MenuKind::kContextualMenuForContainer,
                                      MenuKind::kContextualMenuForSidebar};

// Each test starts with /w as the only watched folder and with no actions or options stored. Unset
// options behave as not collapsed and with the Quoxel item shown, which is why several tests
// expect "A,Quoxel" without writing either option.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : writer_(memory_.platform().defaults) {
    memory_.mainBundle().setImage("MenuIcon", solidImage(16, 16, {1, 1, 1, 255}));
    memory_.mainBundle().setImage("AddFolderIcon", solidImage(16, 16, {2, 2, 2, 255}));
    memory_.mainBundle().setImage("QuoxelIcon", solidImage(16, 16, {0, 0, 0, 255}));
    memory_.mainBundle().setLocalizedString("add_current_folder", "Add Current Folder");
    writer_.folders({{"/w", true}});
  }

  // Selects items: inside the watched folder /w when `inside`, else elsewhere.
  void select(bool inside) {
    // The first member holds the selected items and the second the targeted folder; both lie on
    // the same side, so the two never disagree about being watched.
    context_ = MenuContext{std::vector<Url>{Url::fileURLWithPath(inside ? "/w/a" : "/x/a")},
                           Url::fileURLWithPath(inside ? "/w" : "/x"),
                           {}};
  }

  MemoryPlatform memory_;
  SuiteWriter writer_;
  MenuContext context_;  // what select() chose
};

// Each row runs for every combination of its kinds, collapse values and show values, so `any`
// marks an option that must make no difference. The first row alone covers 4 kinds x 2 x 2 = 16
// menus.
TEST_F(MenuTest, FormFollowsKindTargetsCollapseAndShow) {
  struct Row {
    std::vector<MenuKind> kinds;
    bool targets;
    std::vector<bool> collapse;
    std::vector<bool> show;
    bool actions;
    std::string expected;
  };
  const std::vector<MenuKind> all(std::begin(kAllKinds), std::end(kAllKinds));
  const std::vector<MenuKind> context(std::begin(kContextKinds), std::end(kContextKinds));
  const std::vector<MenuKind> toolbar{MenuKind::kToolbarItemMenu};
  const std::vector<bool> any{false, true};
  // Read the rows as a precedence. Without targets the stored actions are ignored and the menu
  // offers the folder. With targets, a collapsed context menu ignores showQuoxel and its last
  // entry is titled "...", while a flat menu ends in "Quoxel" only if showQuoxel is on. With no
  // enabled actions, a flat menu with showQuoxel off is empty.
  const Row rows[] = {
      {all, false, any, any, true, "Add Current Folder,Quoxel"},
      {toolbar, true, any, {true}, true, "A,B,Quoxel"},
      {toolbar, true, any, {false}, true, "A,B"},
      {context, true, {false}, {true}, true, "A,B,Quoxel"},
      {context, true, {false}, {false}, true, "A,B"},
      {context, true, {true}, any, true, "Quoxel>{A,B,...}"},
      // Without enabled actions.
      {context, true, {false}, {false}, false, ""},
      {context, true, {true}, any, false, "Quoxel>{...}"},
      {toolbar, true, {true}, {true}, false, "Quoxel"},
  };
  for (const Row& row : rows) {
    select(row.targets);
    // The disabled action sits between A and B to show that it is skipped without disturbing their
    // order. The other list is not empty either: its one action is disabled, which must count as
    // having none.
    writer_.actions(row.actions ? std::vector<ActionModel>{testing::scriptAction("A"),
                                                           testing::scriptAction("hidden", false),
                                                           testing::scriptAction("B")}
                                : std::vector<ActionModel>{testing::scriptAction("off", false)});
    for (MenuKind kind : row.kinds) {
      for (bool collapse : row.collapse) {
        for (bool show : row.show) {
          writer_.option("collapseContextMenu", collapse);
          writer_.option("showQuoxel", show);
          QuoxelSync sync(memory_.platform());
          std::unique_ptr<Menu> menu = sync.menuForMenuKind(kind, context_);
          SCOPED_TRACE(::testing::Message()
                       << "kind " << static_cast<unsigned>(kind) << " targets " << row.targets
                       << " collapse " << collapse << " show " << show);
          EXPECT_EQ(shape(*menu), row.expected);
          EXPECT_EQ(menu->title(), "Quoxel");
          EXPECT_FALSE(menu->showsStateColumn());
        }
      }
    }
  }
}

TEST_F(MenuTest, CollapsedParentHoldsAPlainSubmenu) {
  select(true);
  writer_.actions({testing::scriptAction("A")});
  writer_.option("collapseContextMenu", true);
  QuoxelSync sync(memory_.platform());
  std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context_);
  ASSERT_EQ(menu->items().size(), 1u);
  const MenuItem& parent = menu->items()[0];
  // The parent only opens its submenu, so it carries no command of its own.
  EXPECT_EQ(parent.command, MenuCommand::kNone);
  EXPECT_EQ(parent.keyEquivalent, "");
  ASSERT_TRUE(parent.image);
  EXPECT_EQ(parent.image->name, "MenuIcon");
  ASSERT_TRUE(parent.submenu);
  EXPECT_EQ(parent.submenu->title(), "");
  // The submenu differs from the top-level menu, which is titled "Quoxel" and hides the state
  // column.
  EXPECT_TRUE(parent.submenu->showsStateColumn());
  const MenuItem& config = parent.submenu->items().back();
  EXPECT_EQ(config.title, "...");
  // Only the title changes when collapsed; the command is the same as that of the flat "Quoxel"
  // item.
  EXPECT_EQ(config.command, MenuCommand::kPresentConfig);
}

TEST_F(MenuTest, ActionItemsCarryKeysTagsCommandsAndImages) {
  const Bytes iconBytes = bytesFromText("icon-of-the-first");
  // The bytes are plain text, not an image: the memory image service is told what they decode to,
  // and the width of 20 identifies the result later.
  memory_.images().setDecodedImage(iconBytes, solidImage(20, 10, {9, 9, 9, 255}));
  std::vector<ActionModel> actions;
  // Twelve actions go past the nine number keys, and alternating the types checks that the command
  // follows each action: even indexes open an application, odd ones a script.
  for (int i = 0; i < 12; ++i) {
    actions.push_back(i % 2 == 0 ? testing::applicationAction("a" + std::to_string(i), "/opt/App")
                                 : testing::scriptAction("s" + std::to_string(i)));
  }
  actions[0].icon = iconBytes;
  writer_.actions(actions);
  select(true);
  QuoxelSync sync(memory_.platform());
  std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context_);
  // Twelve actions plus the closing Quoxel item.
  ASSERT_EQ(menu->items().size(), 13u);
  // Index 8 gets "9", the last key; from index 9 on the equivalent is empty, since "10" would not
  // be a single key.
  const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "", ""};
  for (int i = 0; i < 12; ++i) {
    const MenuItem& item = menu->items()[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(item.title, actions[i].name);
    EXPECT_EQ(item.keyEquivalent, keys[i]);
    EXPECT_EQ(item.tag, i);
    EXPECT_EQ(item.command, i % 2 == 0 ? MenuCommand::kOpenApplication : MenuCommand::kOpenScript);
    ASSERT_TRUE(item.image);
  }
  // Item 0 is also an application action, yet its stored icon wins over the application's file
  // icon. Item 2 has no stored icon and falls back to the icon of /opt/App.
  EXPECT_EQ(menu->items()[0].image->pixelWidth, 20);
  EXPECT_EQ(menu->items()[2].image->file, "/opt/App");
  const MenuItem& config = menu->items().back();
  EXPECT_EQ(config.title, "Quoxel");
  EXPECT_EQ(config.command, MenuCommand::kPresentConfig);
  EXPECT_EQ(config.keyEquivalent, "");
  ASSERT_TRUE(config.image);
  EXPECT_EQ(config.image->name, "MenuIcon");
}

TEST_F(MenuTest, DisabledActionsTakeNoIndex) {
  writer_.actions({testing::scriptAction("A"), testing::scriptAction("off", false),
                   testing::scriptAction("C")});
  select(true);
  QuoxelSync sync(memory_.platform());
  std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kToolbarItemMenu, context_);
  ASSERT_EQ(shape(*menu), "A,C,Quoxel");
  // C is stored at position 2 but is the second enabled action, so its tag is 1 and its key "2". A
  // tag therefore counts enabled actions only and must not be used as an index into the stored
  // list.
  EXPECT_EQ(menu->items()[1].tag, 1);
  EXPECT_EQ(menu->items()[1].keyEquivalent, "2");
}

TEST_F(MenuTest, AddFolderItem) {
  select(false);
  QuoxelSync sync(memory_.platform());
  const MenuItem item = sync.addFolderMenuItem(context_);
  EXPECT_EQ(item.title, "Add Current Folder");
  EXPECT_EQ(item.command, MenuCommand::kAddFolder);
  EXPECT_EQ(item.keyEquivalent, "");
  ASSERT_TRUE(item.image);
  EXPECT_EQ(item.image->name, "AddFolderIcon");

  // A text with a place for the folder names the targeted folder, the one the command adds.
  memory_.mainBundle().setLocalizedString("add_current_folder", "Watch “%@” with Quoxel");
  // The first folder name itself contains the placeholder, which must survive: inserted text is
  // not scanned again. The root has no last path component and shows as "/". Without a targeted
  // folder the placeholder stays as it is.
  const struct {
    std::optional<Url> targeted;
    const char* title;
  } rows[] = {
      {Url::fileURLWithPath("/x/Down %@ loads"), "Watch “Down %@ loads” with Quoxel"},
      {Url::fileURLWithPath("/"), "Watch “/” with Quoxel"},
      {std::nullopt, "Watch “%@” with Quoxel"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(sync.addFolderMenuItem(MenuContext{std::nullopt, row.targeted, {}}).title, row.title);
  }
}

TEST_F(MenuTest, MissingResourcesLeaveItemsWithoutImagesAndShowTheKey) {
  for (const char* name : {"MenuIcon", "AddFolderIcon", "QuoxelIcon"}) {
    memory_.mainBundle().removeImage(name);
  }
  MemoryPlatform bare;  // a bundle without strings
  QuoxelSync sync(memory_.platform());
  select(false);
  std::unique_ptr<Menu> menu = sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context_);
  // Both items are still offered; a missing image costs only the image.
  ASSERT_EQ(menu->items().size(), 2u);
  EXPECT_FALSE(menu->items()[0].image);
  EXPECT_FALSE(menu->items()[1].image);
  EXPECT_FALSE(sync.toolbarItemImage());
  // A string that the bundle lacks falls back to its own key.
  EXPECT_EQ(QuoxelSync(bare.platform()).addFolderMenuItem(context_).title, "add_current_folder");
}

TEST_F(MenuTest, EveryMenuReadsTheSettingsAfresh) {
  select(true);
  writer_.actions({testing::scriptAction("A")});
  QuoxelSync sync(memory_.platform());
  EXPECT_EQ(shape(*sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context_)), "A,Quoxel");
  writer_.actions({testing::scriptAction("B"), testing::scriptAction("C")});
  // No notification is posted for these writes, so the second menu can show them only by reading
  // both the actions and the option again.
  writer_.option("showQuoxel", false);
  EXPECT_EQ(shape(*sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context_)), "B,C");
}

// Decoded icons are kept between menus: a changed icon in the settings must still show.
TEST_F(MenuTest, ActionImagesFollowTheStoredIcons) {
  const Bytes wide = bytesFromText("wide icon");
  const Bytes narrow = bytesFromText("narrow icon");
  memory_.images().setDecodedImage(wide, solidImage(20, 10, {9, 9, 9, 255}));
  memory_.images().setDecodedImage(narrow, solidImage(7, 7, {9, 9, 9, 255}));
  select(true);
  QuoxelSync sync(memory_.platform());
  // Stores the icon on the first action, builds a menu and returns the width of that item's image,
  // or 0 if it has none. The widths 20 and 7 tell the two icons apart.
  const auto firstImageWidth = [&](const Bytes& icon) {
    ActionModel action = testing::scriptAction("A");
    action.icon = icon;
    writer_.actions({action, testing::scriptAction("B")});
    const std::unique_ptr<Menu> menu =
        sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context_);
    EXPECT_EQ(shape(*menu), "A,B,Quoxel");
    return menu->items()[0].image ? menu->items()[0].image->pixelWidth : 0;
  };
  // The sequence covers a first decode, a repeat, a changed icon and a return to the earlier one.
  // An image kept by action name or position alone would still give 20 for the narrow icon.
  EXPECT_EQ(firstImageWidth(wide), 20);
  EXPECT_EQ(firstImageWidth(wide), 20);
  EXPECT_EQ(firstImageWidth(narrow), 7);
  EXPECT_EQ(firstImageWidth(wide), 20);
}

TEST_F(MenuTest, WithoutMenuImagesNoImageIsLookedUp) {
  writer_.actions({testing::applicationAction("App", "/opt/App"), testing::scriptAction("S")});
  QuoxelSync sync(memory_.platform());
  sync.setShowsMenuItemImages(false);
  // A lambda cannot name itself, so it receives itself as `self` to descend into submenus. The
  // explicit return type is needed because the body calls itself before a type could be deduced.
  const auto expectNoImages = [](const Menu& menu, const auto& self) -> void {
    for (const MenuItem& item : menu.items()) {
      EXPECT_FALSE(item.image) << item.title;
      if (item.submenu) self(*item.submenu, self);
    }
  };
  // The four combinations reach the add-folder form, the flat form and the collapsed form with its
  // submenu.
  for (bool inside : {true, false}) {
    for (bool collapse : {true, false}) {
      select(inside);
      writer_.option("collapseContextMenu", collapse);
      expectNoImages(*sync.menuForMenuKind(MenuKind::kContextualMenuForItems, context_),
                     expectNoImages);
    }
  }
  // Leaving the images off the items is not enough: the application action must not even cause an
  // icon request.
  EXPECT_TRUE(memory_.images().iconRequests().empty());
}

TEST_F(MenuTest, ToolbarAnswers) {
  QuoxelSync sync(memory_.platform());
  EXPECT_EQ(sync.toolbarItemName(), "Quoxel");
  EXPECT_EQ(sync.toolbarItemToolTip(), "Quoxel, a handy Finder button for third part apps.");
  std::optional<Image> image = sync.toolbarItemImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->name, "QuoxelIcon");
  EXPECT_TRUE(image->isTemplate);
}

// Defaults that record which keys were read, over real defaults.
class RecordingDefaults final : public Defaults {
 public:
  // Keeps a reference only, so the wrapped defaults must outlive this object.
  explicit RecordingDefaults(Defaults& base) : base_(base) {}

  std::unique_ptr<DefaultsSuite> initWithSuiteName(std::string_view name) override {
    std::unique_ptr<DefaultsSuite> suite = base_.initWithSuiteName(name);
    // A failed open is passed on as null rather than wrapped, so callers see the same result as
    // without the recorder.
    if (!suite) return nullptr;
    // The suite refers back to this recorder, which must therefore outlive each suite it hands
    // out.
    return std::make_unique<Suite>(std::move(suite), *this);
  }

  std::set<std::string> keysRead() const {
    // The copy is made under the lock, so later reads do not alter the set a test is inspecting.
    std::lock_guard lock(mutex_);
    return keys_;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    keys_.clear();
  }

 private:
  class Suite final : public DefaultsSuite {
   public:
    Suite(std::unique_ptr<DefaultsSuite> base, RecordingDefaults& owner)
        : base_(std::move(base)), owner_(owner) {}
    SharedBytes dataForKey(std::string_view key) const override {
      owner_.record(key);
      return base_->dataForKey(key);
    }
    std::optional<PlistValue> objectForKey(std::string_view key) const override {
      owner_.record(key);
      return base_->objectForKey(key);
    }
    PlistDictionary dictionaryRepresentation() const override {
      // A read of the whole dictionary names no key; "*" keeps it apart from reads of single keys.
      owner_.record("*");
      return base_->dictionaryRepresentation();
    }
    Status updateObject(std::string_view key, const ValueChange& change) override {
      // Writes are forwarded without being recorded, since only reads are counted.
      return base_->updateObject(key, change);
    }

   private:
    std::unique_ptr<DefaultsSuite> base_;
    RecordingDefaults& owner_;
  };

  void record(std::string_view key) {
    std::lock_guard lock(mutex_);
    keys_.emplace(key);
  }

  Defaults& base_;
  mutable std::mutex mutex_;
  std::set<std::string> keys_;
};

TEST_F(MenuTest, ReadsActionsAndCollapseOnlyWhereTheyMatter) {
  writer_.actions({testing::scriptAction("A")});
  writer_.option("collapseContextMenu", true);
  // Declared before the extension so that it is destroyed after it. The fixture's writer goes
  // straight to the underlying defaults and leaves no trace here.
  RecordingDefaults recording(memory_.platform().defaults);
  Platform platform = withServices(memory_.platform(), {.defaults = &recording});
  QuoxelSync sync(platform);
  struct Row {
    bool targets;
    MenuKind kind;
    bool readsActions;
    bool readsCollapse;
  };
  // Without targets neither key can affect the menu, so neither may be read. The toolbar needs the
  // actions but never collapses; only a context menu with targets needs both.
  const Row rows[] = {
      {false, MenuKind::kContextualMenuForItems, false, false},
      {false, MenuKind::kToolbarItemMenu, false, false},
      {true, MenuKind::kToolbarItemMenu, true, false},
      {true, MenuKind::kContextualMenuForItems, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "targets " << row.targets << " kind " << static_cast<unsigned>(row.kind));
    select(row.targets);
    // Drops the reads made by construction and by earlier rows, leaving those of the next menu
    // alone.
    recording.forget();
    sync.menuForMenuKind(row.kind, context_);
    const std::set<std::string> keys = recording.keysRead();
    // Read in every row, even in the last, where collapsing makes its value irrelevant; its
    // presence also shows that the recorder saw this menu being built.
    EXPECT_TRUE(keys.count("showQuoxel"));
    EXPECT_EQ(keys.count("actions") > 0, row.readsActions);
    EXPECT_EQ(keys.count("collapseContextMenu") > 0, row.readsCollapse);
  }
}

}  // namespace
}  // namespace quoxel
