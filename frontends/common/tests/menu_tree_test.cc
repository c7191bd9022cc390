#include "frontends/common/menu_tree.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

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

Menu sampleMenu() {
  Menu menu("Quoxel");
  MenuItem app("Viewer", MenuCommand::kOpenApplication, "1");
  app.tag = 0;
  Image icon;
  icon.file = "/icons/app.png";
  app.image = icon;
  menu.addItem(app);
  auto submenu = std::make_shared<Menu>();
  MenuItem script("Run", MenuCommand::kOpenScript, "2");
  script.tag = 1;
  submenu->addItem(script);
  submenu->addItem(MenuItem("...", MenuCommand::kPresentConfig, ""));
  MenuItem parent("Quoxel", MenuCommand::kNone, "");
  parent.submenu = submenu;
  menu.addItem(parent);
  return menu;
}

TEST(FrontendItemsTest, NamesFollowPlaceAndPositionAndCarryTheirContext) {
  auto context = std::make_shared<const MenuContext>(
      MenuContext{std::vector<Url>{Url::fileURLWithPath("/w/a")}, Url::fileURLWithPath("/w")});
  std::vector<std::string> iconRequests;
  auto items =
      frontendItems(sampleMenu(), MenuPlace::kBackground, context, [&](const Image& image) {
        iconRequests.push_back(image.file);
        return "shown:" + image.file;
      });
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "Quoxel::background::0::openApplication::0");
  EXPECT_EQ(items[0].label, "_1 Viewer");
  EXPECT_EQ(items[0].icon, "shown:/icons/app.png");
  ASSERT_TRUE(items[0].activation);
  EXPECT_EQ(items[0].activation->context, context);
  EXPECT_EQ(items[0].activation->item.command, MenuCommand::kOpenApplication);

  const FrontendItem& parent = items[1];
  EXPECT_EQ(parent.name, "Quoxel::background::1::none::0");
  EXPECT_FALSE(parent.activation);
  EXPECT_EQ(parent.icon, "");
  ASSERT_EQ(parent.children.size(), 2u);
  EXPECT_EQ(parent.children[0].name, "Quoxel::background::1.0::openScript::1");
  EXPECT_EQ(parent.children[0].activation->item.tag, 1);
  EXPECT_EQ(parent.children[1].name, "Quoxel::background::1.1::presentConfig::0");
  EXPECT_EQ(parent.children[1].tip, "...");
  EXPECT_EQ(iconRequests, std::vector<std::string>{"/icons/app.png"});

  auto fileItems = frontendItems(sampleMenu(), MenuPlace::kFile, context, {});
  EXPECT_EQ(fileItems[1].children[0].name, "Quoxel::file::1.0::openScript::1");
  EXPECT_EQ(fileItems[0].icon, "");  // no resolver: no icons
}

}  // namespace
}  // namespace quoxel
