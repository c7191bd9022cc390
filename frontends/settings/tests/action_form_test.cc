// The action editor's choices below the widgets: the "Show for" presets and their types, the
// number of items, the conditions written back, the arguments example and the submenus offered.
#include "frontends/settings/core/action_form.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quoxel::settings {
namespace {

// The table checks both directions, from choice to types and back. It leaves out documents and
// otherTypes, which are covered further down.
TEST(ActionFormTest, EachPresetStandsForItsTypesAndIsFoundFromThem) {
  const struct {
    ShowFor choice;
    std::vector<std::string> types;
  } cases[] = {
      {ShowFor::anyItem, {}},
      {ShowFor::filesOnly, {"!inode/directory"}},
      {ShowFor::foldersOnly, {"inode/directory"}},
      {ShowFor::images, {"image/*"}},
      {ShowFor::audio, {"audio/*"}},
      {ShowFor::video, {"video/*"}},
      {ShowFor::text, {"text/*"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(showForTypes(c.choice), c.types);
    EXPECT_EQ(showForOf(c.types), c.choice);
  }
  // Every preset is told apart from the others by its types, in any order.
  for (ShowFor choice : showForChoices()) {
    // otherTypes has an empty list of its own, and an empty list is read back as anyItem, so it
    // cannot make the round trip.
    if (choice == ShowFor::otherTypes) continue;
    // The two iterators come from separate calls, so showForTypes() has to return a reference to
    // one lasting list; with copies they would belong to different vectors.
    std::vector<std::string> reversed(showForTypes(choice).rbegin(), showForTypes(choice).rend());
    EXPECT_EQ(showForOf(reversed), choice) << static_cast<int>(choice);
  }
  EXPECT_TRUE(std::find(showForTypes(ShowFor::documents).begin(),
                        showForTypes(ShowFor::documents).end(),
                        "application/pdf") != showForTypes(ShowFor::documents).end());
  EXPECT_TRUE(showForTypes(ShowFor::otherTypes).empty());
  // Types near a preset are other types.
  EXPECT_EQ(showForOf({"image/*", "!image/gif"}), ShowFor::otherTypes);
  EXPECT_EQ(showForOf({"image/png"}), ShowFor::otherTypes);
}

// Blank entries vanish and the space around an entry is trimmed, while a space inside one stays.
// In the fourth row the first newline ends "*.jpg", the tab, space and carriage return around
// "IMG_*" are dropped, and the last comma adds nothing.
TEST(ActionFormTest, EntriesAreSplitAtCommasAndLinesAndJoinedBack) {
  const struct {
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {}},
      {" , ,\n", {}},
      {"image/*, !image/gif", {"image/*", "!image/gif"}},
      {"*.jpg\n\tIMG_* \r\n*.png,", {"*.jpg", "IMG_*", "*.png"}},
      {"a b.txt", {"a b.txt"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitEntries(c.text), c.entries) << c.text;
    // Joining need not restore the original text, but splitting the joined text must give the same
    // entries.
    EXPECT_EQ(splitEntries(joinEntries(c.entries)), c.entries) << c.text;
  }
  EXPECT_EQ(joinEntries({"image/*", "!image/gif"}), "image/*, !image/gif");
}

// Two kinds of "nothing" are kept apart: an ItemBounds with both ends empty means no limit, while
// a missing ItemBounds means that the texts are not a usable range. Refused are a reversed range
// (5 to 2), a negative number, words, two numbers in one field, and a value too large for 64 bits.
TEST(ActionFormTest, TheNumberOfItemsMapsToBounds) {
  using Bounds = std::optional<ItemBounds>;
  const struct {
    ItemCount count;
    const char* least;
    const char* most;
    Bounds bounds;
  } cases[] = {
      {ItemCount::any, "7", "x", ItemBounds{}},  // range texts count only for a range
      {ItemCount::exactlyOne, "", "", ItemBounds{1, 1}},
      {ItemCount::twoOrMore, "", "", ItemBounds{2, std::nullopt}},
      {ItemCount::range, " 2 ", "5", ItemBounds{2, 5}},
      {ItemCount::range, "", "3", ItemBounds{std::nullopt, 3}},
      {ItemCount::range, "3", "", ItemBounds{3, std::nullopt}},
      {ItemCount::range, "4", "4", ItemBounds{4, 4}},
      {ItemCount::range, "5", "2", std::nullopt},
      {ItemCount::range, "-1", "", std::nullopt},
      {ItemCount::range, "two", "", std::nullopt},
      {ItemCount::range, "1, 2", "", std::nullopt},
      {ItemCount::range, "99999999999999999999", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(itemBoundsFor(c.count, c.least, c.most), c.bounds) << c.least << ".." << c.most;
  }
  // The way back picks the narrowest name: 2 with no upper end is twoOrMore, but 2 to 3 is a
  // range, and so is "up to 1", because it has no lower end.
  EXPECT_EQ(itemCountOf(std::nullopt, std::nullopt), ItemCount::any);
  EXPECT_EQ(itemCountOf(1, 1), ItemCount::exactlyOne);
  EXPECT_EQ(itemCountOf(2, std::nullopt), ItemCount::twoOrMore);
  EXPECT_EQ(itemCountOf(2, 3), ItemCount::range);
  EXPECT_EQ(itemCountOf(std::nullopt, 1), ItemCount::range);
}

// The form's bounds have no lower end, so the stored minimum of 2 must be cleared and not kept,
// while the maximum becomes 4. The member "later" has no field in the form and must come through
// unchanged.
TEST(ActionFormTest, TheFormReplacesOnlyTheMembersItShows) {
  ActionConditions stored;
  stored.mimeTypes = {"image/*"};
  stored.minItems = 2;
  stored.otherMembers = {{"later", "true"}};
  const ConditionsForm form{.mimeTypes = {"!inode/directory"},
                            .patterns = {"*.txt"},
                            .bounds = {std::nullopt, 4},
                            .requiredPrograms = {"xclip"}};
  const std::optional<ActionConditions> edited = conditionsWith(stored, form);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->mimeTypes, form.mimeTypes);
  EXPECT_EQ(edited->patterns, form.patterns);
  EXPECT_EQ(edited->minItems, std::nullopt);
  EXPECT_EQ(edited->maxItems, 4);
  EXPECT_EQ(edited->requiredPrograms, form.requiredPrograms);
  EXPECT_EQ(edited->otherMembers, stored.otherMembers);
  // Nothing given and nothing stored: no object; a stored one stays, if emptied.
  EXPECT_EQ(conditionsWith(std::nullopt, {}), std::nullopt);
  ActionConditions patterns;
  patterns.patterns = {"*"};
  EXPECT_EQ(conditionsWith(patterns, {}), ActionConditions{});
}

// The last argument of storedChoice() is the default. Choosing it with nothing stored writes
// nothing, and a stored "joined" stays. Going from "separate" back to "joined" stores the default
// by name and does not remove the value.
TEST(ActionFormTest, AChoiceIsStoredOnlyWhereItChangesWhatIsStored) {
  const struct {
    std::optional<std::string> stored;
    const char* chosen;
    std::optional<std::string> result;
  } cases[] = {
      {std::nullopt, "joined", std::nullopt},
      {"joined", "joined", "joined"},
      {std::nullopt, "perItem", "perItem"},
      {"separate", "joined", "joined"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(storedChoice(c.stored, c.chosen, "joined"), c.result) << c.chosen;
  }
  // Text differs from a choice: clearing a stored "Images" removes the value, whereas a stored
  // empty text stays as it is.
  EXPECT_EQ(storedText(std::nullopt, ""), std::nullopt);
  EXPECT_EQ(storedText("", ""), "");
  EXPECT_EQ(storedText("Images", ""), std::nullopt);
  EXPECT_EQ(storedText(std::nullopt, "Images"), "Images");
  // A flag behaves like a choice with the default false: unset stays unset when false is chosen,
  // but a stored true turns into a stored false.
  EXPECT_EQ(storedFlag(std::nullopt, false), std::nullopt);
  EXPECT_EQ(storedFlag(false, false), false);
  EXPECT_EQ(storedFlag(std::nullopt, true), true);
  EXPECT_EQ(storedFlag(true, false), false);
}

// Accepted are a language with a territory, script, encoding or modifier. Refused are empty text,
// a start with a digit or underscore, a space or slash inside, and a letter outside ASCII.
TEST(ActionFormTest, LanguageTagsAreThoseGettextMatches) {
  for (const char* tag : {"de", "pt_BR", "sr@latin", "zh-Hant", "en_US.UTF-8"}) {
    EXPECT_TRUE(isLanguageTag(tag)) << tag;
  }
  for (const char* tag : {"", "1de", "_de", "de DE", "de/x", "ü"}) {
    EXPECT_FALSE(isLanguageTag(tag)) << tag;
  }
}

// The first path contains a space on purpose. Joined puts both paths into a single $1, separate
// gives each path its own parameter, and perItem starts one run per path, with $1 filled anew.
TEST(ActionFormTest, TheExampleShowsWhatTheScriptReceives) {
  const std::vector<std::string> paths = {"/home/me/a b.txt", "/home/me/c.txt"};
  EXPECT_EQ(argumentsExample(ScriptArguments::joined, paths),
            R"($1 = "/home/me/a b.txt /home/me/c.txt")");
  EXPECT_EQ(argumentsExample(ScriptArguments::separate, paths),
            R"($1 = "/home/me/a b.txt", $2 = "/home/me/c.txt")");
  EXPECT_EQ(argumentsExample(ScriptArguments::perItem, paths),
            R"(run 1: $1 = "/home/me/a b.txt"; run 2: $1 = "/home/me/c.txt")");
}

// The result is in order of first use, with a parent ahead of its child and no repeats.
// "Images/Convert" adds "Images" and itself, the action without a submenu adds nothing, then comes
// "Text". "Images//Resize/" loses its empty parts and adds just "Images/Resize", since "Images" is
// already listed.
TEST(ActionFormTest, TheSubmenusOfferedAreThoseInUseWithTheirParents) {
  std::vector<ActionModel> actions;
  for (const std::optional<std::string>& submenu :
       {std::optional<std::string>("Images/Convert"), std::optional<std::string>(),
        std::optional<std::string>("Text"), std::optional<std::string>("Images/Convert"),
        std::optional<std::string>("Images//Resize/")}) {
    ActionModel action({.name = "a", .script = "true", .shell = "/bin/sh"});
    action.submenu = submenu;
    actions.push_back(action);
  }
  EXPECT_EQ(submenusInUse(actions),
            (std::vector<std::string>{"Images", "Images/Convert", "Text", "Images/Resize"}));
}

}  // namespace
}  // namespace quoxel::settings
