/*
 * Checks how a menu model becomes the items a file manager shows, and when two menus count as the
 * same. sampleMenu builds the tree that both item tests use, with one plain item and one submenu.
 * Its callback lets a comparison case alter a fresh copy of that tree, so each case differs from
 * the unchanged sample only in what it sets.
 */
#include "frontends/common/menu_tree.h"

#include <gtest/gtest.h>

#include <functional>

namespace quoxel {
namespace {

// A single underscore marks the mnemonic, so those in a title are doubled: "my_script" with key
// "2" becomes "_2 my__script". A key that is not exactly one letter or digit leaves no prefix at
// all, as "10" does for "Wide".
TEST(MnemonicLabelTest, EscapesUnderscoresAndPrefixesSingleKeys) {
  struct Case {
    const char* title;
    const char* key;
    const char* label;
  } cases[] = {
      {"Open", "1", "_1 Open"},
      {"my_script", "2", "_2 my__script"},
      {"__init__", "", "____init____"},
      {"Ten", "", "Ten"},
      {"Wide", "10", "Wide"},     // not a single key: no mnemonic
      {"Symbol", "-", "Symbol"},  // not a letter or digit
      {"", "9", "_9 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mnemonicLabel(c.title, c.key), c.label) << c.title << " / " << c.key;
  }
}

using ItemChange = std::function<void(MenuItem& top, MenuItem& nested)>;

// An application item and a submenu holding a script item and the settings item; `change` may
// alter the application item and the script item first.
Menu sampleMenu(const ItemChange& change = [](MenuItem&, MenuItem&) {}) {
  Menu menu("Quoxel");
  MenuItem app("Viewer", MenuCommand::kOpenApplication, "1");
  app.tag = 0;
  app.action = MenuItemAction{"A-UUID", 1};
  app.description = "Opens the files in the viewer";
  Image icon;
  icon.file = "/icons/app.png";
  app.image = icon;
  MenuItem script("Run", MenuCommand::kOpenScript, "2");
  script.tag = 1;
  // Runs before either item is added, so the alteration is already in whatever the menus hold.
  change(app, script);
  menu.addItem(app);
  auto submenu = std::make_shared<Menu>();
  submenu->addItem(script);
  submenu->addItem(MenuItem("...", MenuCommand::kPresentConfig, ""));
  // Has neither command nor key: it only opens the submenu, which is why the test below expects no
  // activation on it.
  MenuItem parent("Quoxel", MenuCommand::kNone, "");
  parent.submenu = submenu;
  menu.addItem(parent);
  return menu;
}

// A name joins a prefix for the place ("Qxb" for the background, "Qxf" for files) with the item's
// position. Children append their own position to their parent's, so the first child of item 1 is
// "Qxb1.0", while the parent itself gets an extra "m".
TEST(FrontendItemsTest, NamesFollowPlaceAndPositionAndCarryTheirBinding) {
  auto binding = std::make_shared<ContextBinding>(
      ContextBinding{std::make_shared<const MenuContext>(MenuContext{
          std::vector<Url>{Url::fileURLWithPath("/w/a")}, Url::fileURLWithPath("/w"), {}})});
  std::vector<std::string> iconRequests;
  // The resolver records each request, so the check on iconRequests also shows that items without
  // an image never reach it.
  auto items =
      frontendItems(sampleMenu(), MenuPlace::kBackground, binding, [&](const Image& image) {
        iconRequests.push_back(image.file);
        return "shown:" + image.file;
      });
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "Qxb0");
  EXPECT_EQ(items[0].label, "_1 Viewer");
  EXPECT_EQ(items[0].icon, "shown:/icons/app.png");
  EXPECT_EQ(items[0].tip, "Opens the files in the viewer");  // the description, else the title
  ASSERT_TRUE(items[0].activation);
  // Compares the pointers: the activation must share the caller's binding, not hold an equal one.
  EXPECT_EQ(items[0].activation->binding, binding);
  EXPECT_EQ(items[0].activation->item.command, MenuCommand::kOpenApplication);

  const FrontendItem& parent = items[1];
  EXPECT_EQ(parent.name, "Qxbm1");  // never the name of a plain item at that place
  EXPECT_FALSE(parent.activation);
  EXPECT_EQ(parent.icon, "");
  ASSERT_EQ(parent.children.size(), 2u);
  EXPECT_EQ(parent.children[0].name, "Qxb1.0");
  EXPECT_EQ(parent.children[0].activation->item.tag, 1);
  EXPECT_EQ(parent.children[1].name, "Qxb1.1");
  // This item has no description, so its tip falls back to the title.
  EXPECT_EQ(parent.children[1].tip, "...");
  EXPECT_EQ(iconRequests, std::vector<std::string>{"/icons/app.png"});

  auto fileItems = frontendItems(sampleMenu(), MenuPlace::kFile, binding, {});
  EXPECT_EQ(fileItems[1].children[0].name, "Qxf1.0");
  EXPECT_EQ(fileItems[0].icon, "");  // no resolver: no icons
}

// Items are handed to file managers again while their menus compare the same: every difference
// that shows, or that changes what choosing an item does, must tell the menus apart.
TEST(SameFrontendItemsTest, AnyDifferenceThatShowsOrActsTellsMenusApart) {
  // Looks at the file alone, so the case that changes only the image size must still compare
  // equal.
  const SameIcon byFile = [](const Image& a, const Image& b) { return a.file == b.file; };
  const Menu sample = sampleMenu();
  struct Case {
    const char* what;
    ItemChange change;
    bool same;
  } cases[] = {
      {"unchanged", [](MenuItem&, MenuItem&) {}, true},
      {"image size only",
       [](MenuItem& top, MenuItem&) {
         top.image->size = {32, 32};
       },
       true},
      {"title", [](MenuItem& top, MenuItem&) { top.title = "Viewer 2"; }, false},
      {"description", [](MenuItem& top, MenuItem&) { top.description = ""; }, false},
      {"nested description", [](MenuItem&, MenuItem& nested) { nested.description = "Tip"; },
       false},
      {"command", [](MenuItem& top, MenuItem&) { top.command = MenuCommand::kOpenScript; }, false},
      {"key", [](MenuItem& top, MenuItem&) { top.keyEquivalent = "3"; }, false},
      {"tag", [](MenuItem& top, MenuItem&) { top.tag = 4; }, false},
      {"action", [](MenuItem& top, MenuItem&) { top.action->uuid = "B-UUID"; }, false},
      {"action type", [](MenuItem& top, MenuItem&) { top.action->actionType = 0; }, false},
      {"no action", [](MenuItem& top, MenuItem&) { top.action.reset(); }, false},
      {"icon", [](MenuItem& top, MenuItem&) { top.image->file = "/icons/other.png"; }, false},
      {"no image", [](MenuItem& top, MenuItem&) { top.image.reset(); }, false},
      {"nested title", [](MenuItem&, MenuItem& nested) { nested.title = "Walk"; }, false},
      {"nested tag", [](MenuItem&, MenuItem& nested) { nested.tag = 2; }, false},
      {"nested image", [](MenuItem&, MenuItem& nested) { nested.image = Image{}; }, false},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so changes do not add up.
    const Menu changed = sampleMenu(c.change);
    EXPECT_EQ(sameFrontendItems(sample, changed, byFile), c.same) << c.what;
    // Asked both ways round, because a difference such as a missing image or action could be
    // noticed from one side only.
    EXPECT_EQ(sameFrontendItems(changed, sample, byFile), c.same) << c.what;
  }
  // Without icons, images do not show.
  const Menu otherIcon =
      sampleMenu([](MenuItem& top, MenuItem&) { top.image->file = "/icons/other.png"; });
  // The same change of icon file makes the menus differ in the "icon" case above; with a null
  // comparison it must not.
  EXPECT_TRUE(sameFrontendItems(sample, otherIcon, nullptr));

  // Three top-level items against two: the shared first two match, so only the count tells them
  // apart, in either order.
  Menu longer = sampleMenu();
  longer.addItem(MenuItem("More", MenuCommand::kPresentConfig, ""));
  EXPECT_FALSE(sameFrontendItems(sample, longer, byFile));
  EXPECT_FALSE(sameFrontendItems(longer, sample, byFile));
  Menu flat;
  for (const MenuItem& item : sample.items()) {
    MenuItem copy = item;
    // Resets the copy's pointer only, so the sample keeps its submenu. The items then match in all
    // but that, and a comparison that skipped a submenu missing on one side would fail here.
    copy.submenu.reset();
    flat.addItem(copy);
  }
  EXPECT_FALSE(sameFrontendItems(sample, flat, byFile));
}

}  // namespace
}  // namespace quoxel
