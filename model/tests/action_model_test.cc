/*
 * Checks how action records are read from JSON, written back and used. Text built by actionJSON
 * goes through decodeActionList, which gives the whole list or nothing, and encodeActionList turns
 * records back into text that must match what was stored. Further tests cover what is derived from
 * an action, such as its name, its submenu titles and the name in the user's language. The last
 * test takes the full path, from bytes in an in-memory defaults suite through SharedSettings to
 * the enabled actions.
 */
#include "model/action_model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/memory/memory_defaults.h"

namespace quoxel {
namespace {

// A complete record whose members can be replaced, removed or added by key.
std::string actionJSON(const std::map<std::string, std::string>& changes = {}) {
  // Values are raw JSON text, so strings bring their own quotes and a change can put in a value of
  // the wrong type. The list is a vector of pairs, not a map, to keep the members in this order.
  std::vector<std::pair<std::string, std::string>> members = {
      {"actionType", "1"},
      {"uuid", R"("UUID-1")"},
      {"name", R"("Preview")"},
      {"icon", "null"},
      {"applicationPath", R"("/Applications/Preview.app")"},
      {"shell", R"("")"},
      {"script", R"("")"},
      {"isEnabled", "true"},
      {"silent", "false"},
      {"hidesOthers", "false"}};
  std::string text = "{";
  for (auto& [key, value] : members) {
    auto change = changes.find(key);
    // An empty replacement removes the member, which is why an empty JSON string has to be passed
    // as two quote characters. Skipping comes before the comma is written, so no stray comma is
    // left.
    if (change != changes.end() && change->second.empty()) continue;  // removed
    // A length above 1 means a member already follows the brace. Testing the text instead of the
    // position also works when the first member was removed.
    if (text.size() > 1) text += ",";
    text += "\"" + key + "\":" + (change != changes.end() ? change->second : value);
  }
  // Changes to known members were used up above; the remaining ones are appended in the map's key
  // order.
  for (const auto& added : changes) {  // members the complete record lacks are added
    const bool known = std::any_of(members.begin(), members.end(), [&added](const auto& member) {
      return member.first == added.first;
    });
    if (!known) text += ",\"" + added.first + "\":" + added.second;
  }
  return text + "}";
}

// Puts one record into a list and looks only at whether the list decodes. What the fields then
// hold is left to the tests below.
TEST(ActionModelTest, ReadsRecordsByTheStoredRules) {
  struct Case {
    const char* label;
    std::map<std::string, std::string> changes;  // "" removes the member
    bool reads;
  };
  // Optional members may be missing or null alike, but must have the right type once present;
  // required ones must be there and not null. The number rows show that the action type has to be
  // written as an integer: 1.0 and 1e0 are refused although they equal 1. 18446744073709551615 is
  // 2^64 - 1, which would turn into -1 if forced into a signed 64-bit integer.
  const Case cases[] = {
      {"complete", {}, true},
      {"script type", {{"actionType", "0"}}, true},
      {"icon and path missing", {{"icon", ""}, {"applicationPath", ""}}, true},
      {"path null", {{"applicationPath", "null"}}, true},
      {"icon Base64", {{"icon", R"("iVBORw==")"}}, true},
      {"empty strings", {{"name", R"("")"}, {"uuid", R"("")"}}, true},
      {"extra member", {{"extra", "[1,2]"}}, true},
      {"actionType 2", {{"actionType", "2"}}, false},
      {"actionType -1", {{"actionType", "-1"}}, false},
      {"actionType string", {{"actionType", R"("1")"}}, false},
      {"actionType 1.0", {{"actionType", "1.0"}}, false},
      {"actionType 1e0", {{"actionType", "1e0"}}, false},
      {"actionType true", {{"actionType", "true"}}, false},
      {"actionType huge", {{"actionType", "18446744073709551615"}}, false},
      {"actionType missing", {{"actionType", ""}}, false},
      {"icon not Base64", {{"icon", R"("not base64")"}}, false},
      {"icon a number", {{"icon", "3"}}, false},
      {"path a number", {{"applicationPath", "3"}}, false},
      {"silent missing", {{"silent", ""}}, false},
      {"hidesOthers missing", {{"hidesOthers", ""}}, false},
      {"isEnabled missing", {{"isEnabled", ""}}, false},
      {"isEnabled number", {{"isEnabled", "1"}}, false},
      {"name missing", {{"name", ""}}, false},
      {"name null", {{"name", "null"}}, false},
      {"uuid a number", {{"uuid", "7"}}, false},
      {"shell missing", {{"shell", ""}}, false},
      {"script null", {{"script", "null"}}, false},
      {"optional members null",
       {{"conditions", "null"}, {"submenu", "null"}, {"description", "null"}},
       true},
      {"conditions complete",
       {{"conditions", R"({"mimeTypes":["image/*","!image/gif"],"patterns":["*.jpg"],"minItems":1,)"
                       R"("maxItems":2,"requires":["convert"]})"}},
       true},
      {"conditions empty", {{"conditions", "{}"}}, true},
      {"conditions an array", {{"conditions", "[]"}}, false},
      {"mimeTypes a string", {{"conditions", R"({"mimeTypes":"image/png"})"}}, false},
      {"patterns holding a number", {{"conditions", R"({"patterns":["*.jpg",3]})"}}, false},
      {"minItems a fraction", {{"conditions", R"({"minItems":1.5})"}}, false},
      {"maxItems a string", {{"conditions", R"({"maxItems":"2"})"}}, false},
      {"submenu a number", {{"submenu", "1"}}, false},
      {"description a boolean", {{"description", "true"}}, false},
      {"separatorBefore a string", {{"separatorBefore", R"("yes")"}}, false},
      {"localizedNames an array", {{"localizedNames", R"(["Packen"])"}}, false},
      {"localizedNames holding a number", {{"localizedNames", R"({"de":1})"}}, false},
      {"importedFrom without its id",
       {{"importedFrom", R"({"format":"nemo","file":"/a.nemo_action"})"}},
       false},
      {"new members null",
       {{"runIn", "null"},
        {"separatorBefore", "null"},
        {"iconName", "null"},
        {"localizedNames", "null"},
        {"shortcut", "null"},
        {"importedFrom", "null"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decodeActionList("[" + actionJSON(c.changes) + "]").has_value(), c.reads)
        << actionJSON(c.changes);
  }
}

TEST(ActionModelTest, ReadKeepsEveryField) {
  // The flags are the opposite of what a new action has, so a field that was skipped in reading
  // would show. The script holds escaped quotes, which must arrive as plain ones.
  auto list = decodeActionList("[" +
                               actionJSON({{"actionType", "0"},
                                           {"icon", R"("AAH/")"},
                                           {"applicationPath", "null"},
                                           {"shell", R"("/bin/zsh")"},
                                           {"script", R"("echo \"$@\"")"},
                                           {"isEnabled", "false"},
                                           {"silent", "true"},
                                           {"hidesOthers", "true"}}) +
                               "]");
  // Stops here when nothing was decoded, before the optional is dereferenced.
  ASSERT_TRUE(list);
  const ActionModel& action = list->at(0);
  EXPECT_EQ(action.actionType(), ActionType::script);
  EXPECT_EQ(action.uuid(), "UUID-1");
  EXPECT_EQ(action.name, "Preview");
  // "AAH/" stands for the 6-bit values 0, 0, 7 and 63, which together make the bytes 00 01 ff.
  // That covers a zero byte, a byte above 127 and the "/" of the Base64 alphabet.
  EXPECT_EQ(action.icon, (Bytes{0x00, 0x01, 0xff}));
  EXPECT_FALSE(action.applicationPath);
  EXPECT_EQ(action.shell, "/bin/zsh");
  EXPECT_EQ(action.script, "echo \"$@\"");
  EXPECT_FALSE(action.isEnabled);
  EXPECT_TRUE(action.silent);
  EXPECT_TRUE(action.hidesOthers);
}

// A record of today, without the optional members, is written back byte for byte; so is one
// with every optional member, unknown members inside "conditions" included.
TEST(ActionModelTest, RecordsAreWrittenBackExactlyAsStored) {
  // The first record has no optional members beyond its path, the second has an icon and an
  // unknown member, the third has unknown members nested in "conditions" and "importedFrom". The
  // third also stores "separatorBefore" as false, which must be written out again and not be
  // dropped as if it were absent.
  const std::string records[] = {
      R"([{"actionType":1,"uuid":"U","name":"Preview","applicationPath":"/usr/bin/eog",)"
      R"("shell":"","script":"","isEnabled":true,"silent":false,"hidesOthers":false}])",
      R"([{"actionType":0,"uuid":"U","name":"N","icon":"AAH/","shell":"/bin/sh","script":"x",)"
      R"("isEnabled":false,"silent":true,"hidesOthers":true,"later":{"a":[1]}}])",
      R"([{"actionType":0,"uuid":"U","name":"N","shell":"/bin/sh","script":"x","isEnabled":true,)"
      R"("silent":false,"hidesOthers":false,"conditions":{"mimeTypes":["image/*","!image/gif"],)"
      R"("patterns":["IMG_*"],"minItems":1,"maxItems":3,"requires":["convert"],"later":2},)"
      R"("submenu":"Images/Convert","description":"To JPEG","arguments":"perItem",)"
      R"("runIn":"terminal","separatorBefore":false,"iconName":"image-x-generic",)"
      R"("localizedNames":{"de":"Nach JPEG","pt_BR":"Para JPEG"},"shortcut":"<Control><Alt>j",)"
      R"("importedFrom":{"format":"nemo","file":"/h/a.nemo_action","id":"a","later":[]}}])",
  };
  for (const std::string& stored : records) {
    std::optional<std::vector<ActionModel>> actions = decodeActionList(stored);
    ASSERT_TRUE(actions) << stored;
    // Compares text, not parsed JSON, so member order and spacing count as well.
    EXPECT_EQ(encodeActionList(*actions), stored);
  }
  // A member the record repeats is kept once, with its first value, as a known member is read:
  // what is written reads back as the same records.
  std::optional<std::vector<ActionModel>> repeated = decodeActionList(
      R"([{"actionType":0,"uuid":"U","name":"N","shell":"/bin/sh","script":"x","isEnabled":true,)"
      R"("silent":false,"hidesOthers":false,"later":1,"name":"M","later":2,)"
      R"("nested":{"a":1,"b":[],"a":2}}])");
  ASSERT_TRUE(repeated);
  const std::string written = encodeActionList(*repeated);
  // At the record's own level the first value stays: "N" over "M", and 1 over 2 for "later".
  // Inside the value of the unknown member "nested" it is the other way round: "a" keeps its first
  // place but takes its last value, 2.
  EXPECT_EQ(written, R"([{"actionType":0,"uuid":"U","name":"N","shell":"/bin/sh","script":"x",)"
                     R"("isEnabled":true,"silent":false,"hidesOthers":false,"later":1,)"
                     R"("nested":{"a":2,"b":[]}}])");
  // Reading the written text again must give equal records, so a further round of reading and
  // writing does not change the data.
  EXPECT_EQ(decodeActionList(written), repeated);
}

TEST(ActionModelTest, ReadsTheOptionalMembers) {
  auto list = decodeActionList(
      "[" +
      actionJSON({{"conditions", R"({"patterns":["*.png","!x*"],"minItems":2,"requires":["gm"]})"},
                  {"submenu", R"("Images/Convert")"},
                  {"description", R"("Shrinks it")"}}) +
      "]");
  ASSERT_TRUE(list);
  const ActionModel& action = list->at(0);
  ASSERT_TRUE(action.conditions);
  EXPECT_EQ(action.conditions->patterns, (std::vector<std::string>{"*.png", "!x*"}));
  // A list missing from "conditions" reads as an empty one, while a missing count stays an empty
  // optional, which keeps it apart from a stored 0.
  EXPECT_TRUE(action.conditions->mimeTypes.empty());
  EXPECT_EQ(action.conditions->minItems, 2);
  EXPECT_FALSE(action.conditions->maxItems);
  EXPECT_EQ(action.conditions->requiredPrograms, std::vector<std::string>{"gm"});
  EXPECT_EQ(action.submenu, "Images/Convert");
  EXPECT_EQ(action.description, "Shrinks it");
  EXPECT_EQ(submenuTitles(action.submenu), (std::vector<std::string>{"Images", "Convert"}));
  // Empty titles are dropped when a path is split. checkActionToStore refuses such paths, but a
  // stored record can still hold one, as reading checks only that the submenu is a string.
  EXPECT_EQ(submenuTitles("/a//b/"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(submenuTitles(std::nullopt).empty());
}

TEST(ActionModelTest, TheLocalizedNameIsThatOfTheFirstLanguageWithOne) {
  ActionModel action({.name = "Zip", .script = "true", .shell = "/bin/sh"});
  action.localizedNames = {{"de", "Packen"}, {"de_AT", "Packerl"}, {"pt_BR", "Compactar"}};
  using Languages = std::vector<std::string>;
  // Languages are tried in the order given and have to match a key exactly. In the first row
  // "de_DE.UTF-8" and "de_DE" have no entry, so "de" decides; "pt" does not reach "pt_BR". Without
  // a match the action's plain name is used.
  const struct {
    Languages languages;
    const char* name;
  } cases[] = {
      {{"de_DE.UTF-8", "de_DE", "de"}, "Packen"},
      {{"de_AT", "de"}, "Packerl"},
      {{"it", "de_AT", "de"}, "Packerl"},  // the first that has one, however far down
      {{"pt"}, "Zip"},
      {{"pt_BR"}, "Compactar"},
      {{"DE"}, "Zip"},     // tags as they are spelled
      {{"pt-BR"}, "Zip"},  // gettext's form, not BCP 47's
      {{}, "Zip"},
  };
  for (const auto& [languages, name] : cases) {
    EXPECT_EQ(localizedName(action, languages), name) << ::testing::PrintToString(languages);
  }
  // With no translations at all the plain name is the answer for a language that had one before.
  action.localizedNames.clear();
  EXPECT_EQ(localizedName(action, Languages{"de"}), "Zip");
}

// 2 and -1 are the nearest integers outside the range, and both give nullopt instead of an enum
// value without a meaning.
TEST(ActionModelTest, ActionTypeFromInteger) {
  EXPECT_EQ(actionTypeFromInteger(0), ActionType::script);
  EXPECT_EQ(actionTypeFromInteger(1), ActionType::application);
  EXPECT_EQ(actionTypeFromInteger(2), std::nullopt);
  EXPECT_EQ(actionTypeFromInteger(-1), std::nullopt);
}

TEST(ActionModelTest, ApplicationConstructorDerivesTheName) {
  struct Case {
    const char* path;
    const char* name;
  };
  // The results are those of splitting the last path component at its full stops, leaving out
  // empty pieces, dropping the last piece and joining the rest. "a..b.app" gives a, b and app,
  // hence "a.b". "Terminal" is a single piece, which is dropped, so the name is empty. A trailing
  // slash does not count as an empty component.
  const Case cases[] = {
      {"/Applications/My Tool.app", "My Tool"},
      {"/Users/name/Apps/Foo.bar.app/", "Foo.bar"},
      {"a..b.app", "a.b"},
      {".app", ""},
      {"Terminal", ""},
      {"/opt/...", ""},
      {"/", ""},
      // A full stop carrying a combining mark is one character, not a separator.
      {"/x/a.\u0301b.app", "a.\u0301b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ActionModel action{std::string(c.path)};
    EXPECT_EQ(action.name, c.name);
    // The path is kept exactly as passed, trailing slash included; only the name is derived from
    // it.
    EXPECT_EQ(action.applicationPath, c.path);
  }
  // The remaining fields of an application: no shell, script or icon, enabled, and both flags off.
  ActionModel tool(std::string("/Applications/My Tool.app"));
  EXPECT_EQ(tool.actionType(), ActionType::application);
  EXPECT_EQ(tool.shell, "");
  EXPECT_EQ(tool.script, "");
  EXPECT_FALSE(tool.icon);
  EXPECT_TRUE(tool.isEnabled);
  EXPECT_FALSE(tool.silent);
  EXPECT_FALSE(tool.hidesOthers);
}

TEST(ActionModelTest, ScriptConstructorTakesNameScriptShellAndFreshUuids) {
  ActionModel a({.name = "Count", .script = "wc -l", .shell = "/bin/bash"});
  // Built from the same three values as the first, so the two differ only by what the constructor
  // generates.
  ActionModel b({.name = "Count", .script = "wc -l", .shell = "/bin/bash"});
  EXPECT_EQ(a.name, "Count");
  EXPECT_EQ(a.script, "wc -l");
  EXPECT_EQ(a.shell, "/bin/bash");
  EXPECT_FALSE(a.applicationPath);
  EXPECT_TRUE(a.isEnabled);
  // The form of a random UUID in capitals: the third group starts with the version digit 4, and
  // the fourth with 8, 9, A or B, which carry the variant bits.
  const std::regex canonical("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  EXPECT_TRUE(std::regex_match(a.uuid(), canonical)) << a.uuid();
  EXPECT_TRUE(std::regex_match(b.uuid(), canonical)) << b.uuid();
  EXPECT_NE(a.uuid(), b.uuid());
}

// Takes an ordered_json because that type keeps the order of insertion. Plain nlohmann::json sorts
// its keys, which would hide the order this helper is there to show.
std::vector<std::string> keysOf(const nlohmann::ordered_json& json) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  return keys;
}

// Absent optional fields are left out altogether and not written as null, which keeps records
// without them in the short form they were stored in.
TEST(ActionModelTest, WritesMembersInFieldOrderAndLeavesOutAbsentFields) {
  ActionModel action({.name = "Count", .script = "wc -l", .shell = "/bin/bash"});
  nlohmann::ordered_json json = action.toJSON();
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"actionType", "uuid", "name", "shell", "script",
                                                    "isEnabled", "silent", "hidesOthers"}));
  EXPECT_EQ(json["actionType"], 0);

  // The fields are written because they are set, whatever the action's type: this script action
  // gets an applicationPath member too. Both new members take their fixed place between "name" and
  // "shell", not the end.
  action.icon = Bytes{0x89, 'P', 'N', 'G'};
  action.applicationPath = "/usr/bin/x";
  EXPECT_EQ(keysOf(action.toJSON()),
            (std::vector<std::string>{"actionType", "uuid", "name", "icon", "applicationPath",
                                      "shell", "script", "isEnabled", "silent", "hidesOthers"}));
  // A full round trip, in which the icon's bytes pass through their Base64 text and must come back
  // the same.
  EXPECT_EQ(decodeActionList(encodeActionList({action})), std::vector<ActionModel>{action});
}

TEST(ActionModelTest, AllEnabledActionsKeepsEnabledInStoredOrder) {
  // The name is wrapped in JSON quotes here, while `enabled` is passed on as raw JSON, so the
  // callers write true or false without quotes.
  auto named = [](const char* name, const char* enabled) {
    return actionJSON({{"name", std::string("\"") + name + "\""}, {"isEnabled", enabled}});
  };
  struct Case {
    const char* label;
    std::string stored;
    std::vector<std::string> names;
  };
  // In the last row one record with the unknown type 2 makes the whole list unreadable. The
  // setting then gives its default, an empty list, so the valid and enabled "a" is missing as
  // well.
  const Case cases[] = {
      {"all disabled", "[" + named("a", "false") + "," + named("b", "false") + "]", {}},
      {"second disabled",
       "[" + named("a", "true") + "," + named("b", "false") + "," + named("c", "true") + "]",
       {"a", "c"}},
      {"one bad record",
       "[" + named("a", "true") + "," + actionJSON({{"actionType", "2"}}) + "]",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared before `settings`, which keeps a reference to it, so it is destroyed after its
    // user.
    MemoryDefaults defaults;
    // Written through a handle that lives for this statement only; SharedSettings then reads
    // through its own handle on the same suite. The list is stored as data holding JSON text, the
    // form the setting looks for first.
    ASSERT_TRUE(defaults.initWithSuiteName(kSharedSuiteName)
                    ->setObject("actions", PlistValue(bytesFromText(c.stored)))
                    .ok());
    SharedSettings settings(defaults);
    std::vector<std::string> names;
    // Collected in the order returned, so the comparison also fails if the actions were reordered.
    for (const ActionModel& action : allEnabledActions(settings)) names.push_back(action.name);
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace
}  // namespace quoxel
