// What a file manager receives from the module for each kind of menu, and what choosing an item
// does. Runs against each file manager's stand-in host.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "base/menu.h"
#include "frontends/tests/host_session.h"
#include "frontends/tests/test_file_info.h"
#include "model/shared_setting.h"

namespace quoxel::testing {
namespace {

// name|label per item (name|- for a separator), children indented: a readable picture of a menu
// for comparisons.
std::string picture(const std::vector<ReceivedItem>& items, const std::string& indent = "") {
  std::string text;
  for (const ReceivedItem& item : items) {
    text += indent + item.name + "|" + (item.separator ? "-" : item.label) + "\n";
    text += picture(item.children, indent + "  ");
  }
  return text;
}

void collectNames(const std::vector<ReceivedItem>& items, std::set<std::string>& names) {
  for (const ReceivedItem& item : items) {
    names.insert(item.name);
    collectNames(item.children, names);
  }
}

// The kinds of item ("separator", "submenu", "item") seen under each name of `items`.
void collectKinds(const std::vector<ReceivedItem>& items,
                  std::map<std::string, std::set<std::string>>& kinds) {
  for (const ReceivedItem& item : items) {
    kinds[item.name].insert(item.separator          ? "separator"
                            : item.children.empty() ? "item"
                                                    : "submenu");
    collectKinds(item.children, kinds);
  }
}

// Every item object of a received menu, depth first.
std::vector<GObject*> objects(const std::vector<ReceivedItem>& items) {
  std::vector<GObject*> all;
  for (const ReceivedItem& item : items) {
    all.push_back(item.object.get());
    std::vector<GObject*> children = objects(item.children);
    all.insert(all.end(), children.begin(), children.end());
  }
  return all;
}

bool sharesAnObject(const std::vector<ReceivedItem>& a, const std::vector<ReceivedItem>& b) {
  std::vector<GObject*> first = objects(a);
  std::set<GObject*> second;
  for (GObject* object : objects(b)) second.insert(object);
  return std::any_of(first.begin(), first.end(),
                     [&second](GObject* object) { return second.count(object) > 0; });
}

// A 2x1 PNG.
Bytes tinyPng() {
  gsize size = 0;
  guchar* bytes = g_base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+"
      "KAAAADklEQVR4nGP4z8AAQg0AD3oDfnfpf5cAAAAASUVORK5CYII=",
      &size);
  Bytes png(bytes, bytes + size);
  g_free(bytes);
  return png;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Counts the provider's "items-updated" signals while it lives.
class ItemsUpdatedCounter {
 public:
  explicit ItemsUpdatedCounter(GObject* provider) : provider_(provider) {
    handler_ = g_signal_connect_swapped(provider, "items-updated",
                                        G_CALLBACK(+[](int* count) { ++*count; }), &count_);
  }
  ~ItemsUpdatedCounter() { g_signal_handler_disconnect(provider_, handler_); }
  int count() const { return count_; }

 private:
  GObject* provider_;
  gulong handler_ = 0;
  int count_ = 0;
};

// Thunar asks for the items before each menu it shows: its providers have nothing to refresh.
bool refreshesItems(GObject* provider) {
  return g_signal_lookup("items-updated", G_OBJECT_TYPE(provider)) != 0;
}

// A desktop notification service on the session bus that keeps the summary of every
// notification it is given.
class NotificationRecorder {
 public:
  NotificationRecorder() {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
        "<arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='as' direction='in'/>"
        "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='u' direction='out'/></method></interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable = {
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
          const gchar* summary = nullptr;
          g_variant_get_child(parameters, 3, "&s", &summary);
          static_cast<NotificationRecorder*>(self)->summaries_.push_back(summary);
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
        },
        nullptr,
        nullptr,
        {}};
    object_ =
        g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications",
                                          node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    name_ = g_bus_own_name_on_connection(bus_, "org.freedesktop.Notifications",
                                         G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                         nullptr);
  }
  ~NotificationRecorder() {
    g_bus_unown_name(name_);
    g_dbus_connection_unregister_object(bus_, object_);
    g_object_unref(bus_);
  }
  const std::vector<std::string>& summaries() const { return summaries_; }

 private:
  GDBusConnection* bus_ = nullptr;
  guint object_ = 0;
  guint name_ = 0;
  std::vector<std::string> summaries_;
};

// What the process writes to standard error while it lives (the alerts of a host without a
// display go there).
class StandardErrorCapture {
 public:
  StandardErrorCapture() : path_(HostSession::get().root() + "/stderr.txt") {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  std::string text() const {
    std::fflush(stderr);
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
  int saved_ = -1;
};

class MenuContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.storeFolders({session_.watched()});
    session_.storeBool("showQuoxel", true);
    session_.storeBool("collapseContextMenu", false);
    ActionModel disabled = markerAction("Disabled");
    disabled.isEnabled = false;
    session_.storeActions(
        {applicationAction("/opt/Viewer.app"), disabled, markerAction("my_script")});
  }

  // The add-current-folder item's label in the background menu of `folder`.
  std::string addFolderLabel(const std::string& folder) {
    std::string title = session_.platform().mainBundle.localizedString("add_current_folder");
    title.replace(title.find("%@"), 2, std::filesystem::path(folder).filename().string());
    std::string label;
    for (char c : title) label += c == '_' ? std::string("__") : std::string(1, c);
    return label;
  }

  std::string resourceFile(const std::string& name) {
    std::optional<Image> image = session_.platform().mainBundle.imageNamed(name);
    return image ? image->file : "";
  }

  HostSession& session_ = HostSession::get();
  FileManagerHost& host_ = session_.host();
};

TEST_F(MenuContractTest, FileMenuFollowsTheSettingsTable) {
  const std::string inside = session_.makeFile(session_.watched(), "a.txt");
  const std::string outside = session_.makeFile(session_.outside(), "b.txt");
  const std::string actions =
      "Qxf0|_1 Viewer\n"
      "Qxf1|_2 my__script\n";
  const std::string withConfig = actions + "Qxf2|Quoxel\n";
  struct Row {
    const char* what;
    std::vector<std::string> files;
    bool showQuoxel;
    bool collapse;
    std::string expected;
  };
  const Row rows[] = {
      // Quiet outside the watched folders, whatever the settings say.
      {"nothing selected inside", {outside}, true, false, ""},
      {"nothing selected inside, collapsed", {outside}, false, true, ""},
      {"targets", {inside}, true, false, withConfig},
      {"one of two selected inside", {outside, inside}, true, false, withConfig},
      {"targets, config hidden", {inside}, false, false, actions},
      {"collapsed",
       {inside},
       false,
       true,
       "Qxf0m|Quoxel\n"
       "  Qxf0.0|_1 Viewer\n"
       "  Qxf0.1|_2 my__script\n"
       "  Qxf0.2|...\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    session_.storeBool("showQuoxel", row.showQuoxel);
    session_.storeBool("collapseContextMenu", row.collapse);
    EXPECT_EQ(picture(host_.fileItems(row.files)), row.expected);
    // Nemo and Caja find the chosen item again by name in a fresh answer.
    EXPECT_EQ(picture(host_.fileItems(row.files)), row.expected);
  }
}

// The file manager's own content type of each selected item decides conditions on types, not the
// item's name; a description reaches the file manager as the item's tip.
TEST_F(MenuContractTest, TheFileManagersTypesDecideAndDescriptionsBecomeTips) {
  ActionModel images = markerAction("Shrink");
  images.conditions.emplace().mimeTypes = {"image/*"};
  images.description = "Makes the pictures smaller";
  session_.storeActions({images, markerAction("Any")});
  session_.storeBool("showQuoxel", false);
  const std::string photo = session_.makeFile(session_.watched(), "photo.txt");
  const std::string notes = session_.makeFile(session_.watched(), "notes.txt");
  const std::string named = session_.makeFile(session_.watched(), "named.png");
  setKnownContentType(photo, "image/png");
  setKnownContentType(named, "text/plain");
  struct Row {
    const char* what;
    std::vector<std::string> files;
    std::string expected;
  };
  const Row rows[] = {
      {"an image named as text", {photo}, "Qxf0|_1 Shrink\nQxf1|_2 Any\n"},
      {"text", {notes}, "Qxf0|_2 Any\n"},
      {"text named as an image", {named}, "Qxf0|_2 Any\n"},
      {"an image and text", {photo, notes}, "Qxf0|_2 Any\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(picture(host_.fileItems(row.files)), row.expected);
  }
  std::vector<ReceivedItem> items = host_.fileItems({photo});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].tip, "Makes the pictures smaller");
  EXPECT_EQ(items[1].tip, "Any");  // no description: the title
  setKnownContentType(photo, "");
  setKnownContentType(named, "");
}

TEST_F(MenuContractTest, BackgroundMenuHasNamesOfItsOwn) {
  const std::string file = session_.makeFile(session_.watched(), "a.txt");
  EXPECT_EQ(picture(host_.backgroundItems(session_.watched())),
            "Qxb0|_1 Viewer\n"
            "Qxb1|_2 my__script\n"
            "Qxb2|Quoxel\n");
  // An unwatched folder's background stands in for the toolbar button: the menu without targets,
  // naming the folder it adds, even with the configuration item hidden elsewhere.
  session_.storeBool("showQuoxel", false);
  EXPECT_EQ(picture(host_.backgroundItems(session_.outside())),
            "Qxb0|" + addFolderLabel(session_.outside()) + "\nQxb1|Quoxel\n");
  session_.storeBool("showQuoxel", true);
  // Nautilus keeps both menus' items in one action map: a shared name would run the wrong one.
  std::set<std::string> fileNames, backgroundNames;
  collectNames(host_.fileItems({file}), fileNames);
  collectNames(host_.backgroundItems(session_.watched()), backgroundNames);
  for (const std::string& name : fileNames) EXPECT_FALSE(backgroundNames.count(name)) << name;
}

TEST_F(MenuContractTest, KeysBecomeMnemonicsForTheFirstNineActions) {
  std::vector<ActionModel> actions;
  for (int index = 0; index < 10; ++index)
    actions.push_back(markerAction("s" + std::to_string(index)));
  session_.storeActions(actions);
  session_.storeBool("showQuoxel", false);
  std::vector<ReceivedItem> items = host_.fileItems({session_.makeFile(session_.watched(), "a")});
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0].label, "_1 s0");
  EXPECT_EQ(items[8].label, "_9 s8");
  EXPECT_EQ(items[9].label, "s9");
  EXPECT_EQ(items[9].name, "Qxf9");
  for (const ReceivedItem& item : items) EXPECT_FALSE(item.tip.empty()) << item.name;
}

TEST_F(MenuContractTest, IconsAreThemeNamesOrFilesThatExist) {
  // An action's own icon: shown from a file the module writes once.
  ActionModel withIcon = markerAction("icon");
  withIcon.icon = tinyPng();
  session_.storeActions({withIcon, applicationAction("/opt/Viewer.app")});
  const std::string file = session_.makeFile(session_.watched(), "a");
  const std::string cacheFolder = session_.root() + "/cache/quoxel/icons";

  std::vector<ReceivedItem> items = host_.fileItems({file});
  ASSERT_EQ(items.size(), 3u);
  if (!host_.showsIcons()) {
    // A file manager that draws no icons gets none, and no icon is decoded or written for it.
    for (const ReceivedItem& item : items) EXPECT_EQ(item.icon, "") << item.name;
    EXPECT_EQ(host_.backgroundItems(session_.outside())[0].icon, "");
    EXPECT_FALSE(exists(cacheFolder));
    return;
  }
  const std::string cached = items[0].icon;
  EXPECT_EQ(cached.rfind(cacheFolder + "/", 0), 0u) << cached;
  gchar* written = nullptr;
  gsize length = 0;
  ASSERT_TRUE(g_file_get_contents(cached.c_str(), &written, &length, nullptr)) << cached;
  std::optional<Image> decoded =
      session_.platform().images.imageWithData(Bytes(written, written + length), kMaxImageSide);
  g_free(written);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth, 2);
  EXPECT_EQ(decoded->pixelHeight, 1);
  EXPECT_EQ(host_.fileItems({file})[0].icon, cached);

  // An application's icon comes from the desktop's icon theme: given by name, for the file
  // manager to draw in its own theme, or as a file that exists.
  const std::string& application = items[1].icon;
  ASSERT_FALSE(application.empty());
  if (g_path_is_absolute(application.c_str())) {
    EXPECT_TRUE(exists(application)) << application;
  } else {
    EXPECT_EQ(application.find('/'), std::string::npos) << application;
  }
  EXPECT_EQ(items[2].icon, resourceFile("MenuIcon"));
  EXPECT_EQ(host_.backgroundItems(session_.outside())[0].icon, resourceFile("AddFolderIcon"));
  EXPECT_FALSE(resourceFile("AddFolderIcon").empty());
}

// Separators where the file manager's menus have them, theme icons by name where it shows icons,
// and names in the user's language ("nl_BE" in this session: "nl" has one).
TEST_F(MenuContractTest, SeparatorsThemeIconsAndTranslatedNamesReachTheFileManager) {
  ActionModel pack = markerAction("Pack");
  pack.separatorBefore = true;
  pack.iconName = kThemeIconName;
  pack.localizedNames = {{"nl", "Inpakken"}, {"de", "Packen"}};
  ActionModel first = markerAction("First");
  first.separatorBefore = true;  // none before the first item
  ActionModel inside = markerAction("Inside");
  inside.separatorBefore = true;
  inside.submenu = "More";
  ActionModel after = markerAction("After");
  after.separatorBefore = true;
  after.submenu = "More";
  session_.storeActions({first, pack, inside, after});
  session_.storeBool("showQuoxel", false);
  const std::string file = session_.makeFile(session_.watched(), "a.txt");
  const std::vector<ReceivedItem> items = host_.fileItems({file});
  // Names are positions in the menu with its separators, where the file manager shows them or not.
  if (host_.showsSeparators()) {
    EXPECT_EQ(picture(items),
              "Qxf0|_1 First\nQxf1s|-\nQxf2|_2 Inpakken\nQxf3s|-\nQxf4m|More\n"
              "  Qxf4.0|_3 Inside\n  Qxf4.1s|-\n  Qxf4.2|_4 After\n");
  } else {
    EXPECT_EQ(picture(items),
              "Qxf0|_1 First\nQxf2|_2 Inpakken\nQxf4m|More\n"
              "  Qxf4.0|_3 Inside\n  Qxf4.2|_4 After\n");
  }
  const auto packItem = std::find_if(items.begin(), items.end(),
                                     [](const ReceivedItem& item) { return item.name == "Qxf2"; });
  ASSERT_NE(packItem, items.end());
  EXPECT_EQ(packItem->icon, host_.showsIcons() ? kThemeIconName : "");
  EXPECT_EQ(packItem->tip, "Inpakken");
  // Without the separators the same actions get other items, named by their new places.
  for (ActionModel* action : {&first, &pack, &inside, &after}) action->separatorBefore.reset();
  session_.storeActions({first, pack, inside, after});
  const std::vector<ReceivedItem> plain = host_.fileItems({file});
  EXPECT_EQ(picture(plain),
            "Qxf0|_1 First\nQxf1|_2 Inpakken\nQxf2m|More\n  Qxf2.0|_3 Inside\n  Qxf2.1|_4 After\n");
  EXPECT_FALSE(sharesAnObject(plain, items));
  // Nemo refuses an item under a name it has known as a separator's or a submenu's, and the other
  // way round: here the same places hold items, separators and submenus in turn.
  std::map<std::string, std::set<std::string>> kindsByName;
  for (const std::vector<ReceivedItem>* menu : {&items, &plain}) collectKinds(*menu, kindsByName);
  for (const auto& [name, kinds] : kindsByName) EXPECT_EQ(kinds.size(), 1u) << name;
}

// File managers ask for the same menu again and again: an equal request gets the same item
// objects, and anything that changes what the items show or do gets new ones (an item reused
// across such a change would show or run something stale).
TEST_F(MenuContractTest, EqualRequestsGetTheSameItemsAndAnyChangeNewOnes) {
  const std::string a = session_.makeFile(session_.watched(), "a.txt");
  const std::string b = session_.makeFile(session_.watched(), "b.txt");
  const ActionModel mark = markerAction("Mark");
  ActionModel markWithIcon = mark;
  markWithIcon.icon = tinyPng();
  using Files = std::vector<std::string>;
  const struct {
    const char* what;
    Files before;
    std::function<void()> change;
    Files after;
    bool same;
  } rows[] = {
      {"nothing changed", {a}, [] {}, {a}, true},
      // Nemo asks again with the shown selection before it activates an item: there the items
      // are given again for another selection, bound to it.
      {"another file", {a}, [] {}, {b}, host_.asksBeforeActivating()},
      {"one more file", {a}, [] {}, {a, b}, host_.asksBeforeActivating()},
      {"the files in another order", {a, b}, [] {}, {b, a}, host_.asksBeforeActivating()},
      {"another action added",
       {a},
       [&] {
         session_.storeActions({mark, markerAction("Other")});
       },
       {a},
       false},
      {"another action of the same name",
       {a},
       [&] { session_.storeActions({markerAction("Mark")}); },
       {a},
       false},
      {"a setting", {a}, [&] { session_.storeBool("collapseContextMenu", false); }, {a}, false},
      // Only what shows counts: Nautilus draws no icons.
      {"the action's icon",
       {a},
       [&] { session_.storeActions({markWithIcon}); },
       {a},
       !host_.showsIcons()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    session_.storeActions({mark});
    session_.storeBool("collapseContextMenu", true);  // items inside a submenu too
    const std::vector<ReceivedItem> before = host_.fileItems(row.before);
    ASSERT_FALSE(before.empty());
    row.change();
    const std::vector<ReceivedItem> after = host_.fileItems(row.after);
    if (row.same) {
      EXPECT_EQ(objects(after), objects(before));
    } else {
      EXPECT_FALSE(sharesAnObject(after, before));
    }
  }

  // Nautilus asks for both menus at every change: each keeps its own items.
  session_.storeActions({mark});
  const std::vector<ReceivedItem> file = host_.fileItems({a});
  const std::vector<ReceivedItem> background = host_.backgroundItems(session_.watched());
  EXPECT_EQ(objects(host_.fileItems({a})), objects(file));
  EXPECT_EQ(objects(host_.backgroundItems(session_.watched())), objects(background));
  EXPECT_FALSE(sharesAnObject(host_.backgroundItems(session_.outside()), background));
}

TEST_F(MenuContractTest, RemoteLocationsGetNoItems) {
  EXPECT_TRUE(host_.fileItems({"sftp://example.invalid/home/a.txt"}).empty());
  EXPECT_TRUE(host_.backgroundItems("sftp://example.invalid/home").empty());
}

// Items may be given again for other selections (Nemo): whatever was asked between showing an
// item and choosing it, the item runs on the selection it was shown for.
TEST_F(MenuContractTest, ChosenScriptRunsOnTheSelectionItsMenuWasBuiltFor) {
  session_.installRunner();
  const ActionModel mark = markerAction("Mark");
  const struct {
    const char* what;
    std::function<void()> meanwhile;
  } rows[] = {
      {"another selection asked for", [] {}},
      {"and the menu changed",
       [&] {
         session_.storeActions({mark, markerAction("Other")});
       }},
  };
  int round = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    session_.storeActions({mark});
    const std::string tag = std::to_string(round++);
    const std::string first = session_.makeFile(session_.watched(), "first" + tag);
    const std::string second = session_.makeFile(session_.watched(), "second" + tag);
    const std::string other = session_.makeFile(session_.watched(), "other" + tag);

    std::vector<ReceivedItem> shown = host_.fileItems({first, second});
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown[0].name, "Qxf0");
    host_.fileItems({other});
    row.meanwhile();
    activate(shown[0]);

    EXPECT_TRUE(
        HostSession::runUntil([&] { return exists(first + ".ran") && exists(second + ".ran"); }));
    EXPECT_FALSE(exists(other + ".ran"));
  }
}

TEST_F(MenuContractTest, AnItemShownBeforeTheActionsChangedRunsItsOwnActionOrNothing) {
  session_.installRunner();
  const ActionModel mark = markerAction("Mark");
  session_.storeActions({mark});
  const std::string stale = session_.makeFile(session_.watched(), "stale.txt");
  const std::string fresh = session_.makeFile(session_.watched(), "fresh.txt");
  std::vector<ReceivedItem> shown = host_.fileItems({stale});
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown[0].name, "Qxf0");

  // Another action now sits at the shown item's index; the host still shows the old item.
  session_.storeActions({markerAction("Other"), mark});
  // As from a file manager's main loop, which owns the main context the alert runs in.
  g_main_context_acquire(g_main_context_default());
  activate(shown[0]);
  g_main_context_release(g_main_context_default());
  std::vector<ReceivedItem> current = host_.fileItems({fresh});
  ASSERT_GE(current.size(), 2u);
  ASSERT_EQ(current[1].name, "Qxf1");
  activate(current[1]);

  EXPECT_TRUE(HostSession::runUntil([&] { return exists(fresh + ".ran"); }));
  EXPECT_FALSE(exists(stale + ".ran")) << "the shown item ran the action now at its index";
}

TEST_F(MenuContractTest, ChangedFoldersRefreshTheMenusLive) {
  const std::string added = session_.root() + "/added";
  std::filesystem::create_directories(added);
  const std::string file = session_.makeFile(added, "a.txt");
  ASSERT_TRUE(host_.fileItems({file}).empty());

  session_.storeFolders({session_.watched(), added});
  // The module subscribes without holding up its first menu: post until it hears.
  int rounds = 0;
  auto reloaded = [&] {
    if (rounds++ % 40 == 0) {
      EXPECT_TRUE(session_.platform().notifications.post("FolderDidUpdate").ok());
    }
    std::vector<ReceivedItem> items = host_.fileItems({file});
    return !items.empty() && items[0].name == "Qxf0";
  };
  if (refreshesItems(host_.provider())) {
    ItemsUpdatedCounter updates(host_.provider());
    EXPECT_TRUE(HostSession::runUntil([&] { return reloaded() && updates.count() > 0; }));
  } else {
    EXPECT_TRUE(HostSession::runUntil(reloaded));
  }
  EXPECT_EQ(host_.fileItems({file})[0].name, "Qxf0");
}

// Hosts that keep items must hear of every change: a write by the host application (which
// posts ActionDidUpdate), an edit of the file by hand (no notification), the notification alone.
TEST_F(MenuContractTest, EveryChangeOfTheSettingsRefreshesTheItemsWithinASecond) {
  if (!refreshesItems(host_.provider())) GTEST_SKIP() << "this file manager asks before each menu";
  const std::string file = session_.makeFile(session_.watched(), "a.txt");
  host_.fileItems({file});  // the core runs and watches
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"the file replaced, no notification",
       [&] { session_.storeActions({markerAction("Changed")}); }},
      {"ActionDidUpdate alone",
       [&] { ASSERT_TRUE(session_.platform().notifications.post("ActionDidUpdate").ok()); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    HostSession::runUntil([] { return false; }, std::chrono::milliseconds(300));  // settle
    ItemsUpdatedCounter updates(host_.provider());
    const auto started = std::chrono::steady_clock::now();
    change();
    EXPECT_TRUE(HostSession::runUntil([&] { return updates.count() > 0; }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // A burst of changes is one refresh.
    HostSession::runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(updates.count(), 1);
  }
  EXPECT_EQ(host_.fileItems({file})[0].label, "_1 Changed");
}

// The add-current-folder item of an unwatched folder's background adds that folder, and says so
// once it is watched.
TEST_F(MenuContractTest, AddingAFolderFromItsBackgroundIsConfirmed) {
  NotificationRecorder notifications;
  const std::string downloads = session_.root() + "/home/Downloads";
  std::filesystem::create_directories(downloads);
  std::vector<ReceivedItem> items = host_.backgroundItems(downloads);
  ASSERT_FALSE(items.empty());
  ASSERT_EQ(items[0].name, "Qxb0");
  activate(items[0]);

  auto watched = [&] {
    std::vector<ReceivedItem> now = host_.backgroundItems(downloads);
    return !now.empty() && now[0].name == "Qxb0";
  };
  EXPECT_TRUE(HostSession::runUntil([&] { return watched() && !notifications.summaries().empty(); },
                                    std::chrono::seconds(20)));
  EXPECT_EQ(notifications.summaries(), std::vector<std::string>{"Quoxel now watches ~/Downloads"});
}

TEST_F(MenuContractTest, AnApplicationWhoseProgramIsMissingIsNamedInTheAlert) {
  ActionModel mousepad = applicationAction("/opt/quoxel-missing/mousepad");
  mousepad.name = "Open in Mousepad";
  session_.storeActions({mousepad});
  std::vector<ReceivedItem> items = host_.fileItems({session_.makeFile(session_.watched(), "a")});
  ASSERT_FALSE(items.empty());
  StandardErrorCapture errors;
  activate(items[0]);
  const std::string expected =
      "alert: \u201cOpen in Mousepad\u201d could not start /opt/quoxel-missing/mousepad: no such "
      "file";
  EXPECT_TRUE(HostSession::runUntil([&] {
    return errors.text().find(expected) != std::string::npos;
  })) << errors.text();
}

TEST_F(MenuContractTest, ToolbarButtonIsNamedTippedAndPictured) {
  std::optional<std::vector<ReceivedItem>> items = host_.toolbarItems(session_.watched());
  if (!items) GTEST_SKIP() << "this file manager has no toolbar items";
  ASSERT_EQ(items->size(), 1u);
  const ReceivedItem& button = (*items)[0];
  EXPECT_EQ(button.label, "Quoxel");
  EXPECT_EQ(button.tip, "Quoxel, a handy Finder button for third part apps.");
  EXPECT_EQ(button.icon, resourceFile("QuoxelIcon"));
  EXPECT_TRUE(button.children.empty());
  // Without a display the click has no menu to show; it must not fail either.
  activate(button);
}

// Items the file manager lets go of end, submenus and their items too: Nautilus', Caja's and
// Thunar's menus keep the reference they take to each item appended to them.
TEST_F(MenuContractTest, ItemsLetGoOfEndWithTheirSubmenus) {
  session_.storeActions({markerAction("Mark")});
  session_.storeBool("collapseContextMenu", true);
  const std::string file = session_.makeFile(session_.watched(), "a.txt");
  std::vector<GObject*> shown = objects(host_.fileItems({file}));
  ASSERT_GT(shown.size(), 1u);
  // Stays in place: each one's address is in its object's list of weak references.
  std::vector<GWeakRef> weak(shown.size());
  for (size_t index = 0; index < shown.size(); ++index) g_weak_ref_init(&weak[index], shown[index]);
  // The module keeps its last answer for the next equal request: a change replaces it.
  session_.storeActions({markerAction("Other")});
  EXPECT_FALSE(host_.fileItems({file}).empty());
  for (GWeakRef& ref : weak) {
    GObject* alive = static_cast<GObject*>(g_weak_ref_get(&ref));
    EXPECT_EQ(alive, nullptr) << G_OBJECT_TYPE_NAME(alive);
    g_clear_object(&alive);
    g_weak_ref_clear(&ref);
  }
}

}  // namespace
}  // namespace quoxel::testing
