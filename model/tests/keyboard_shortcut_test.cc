// Shortcuts as GTK writes them: what parses, to which modifiers and key, and what is refused.
#include "model/keyboard_shortcut.h"

#include <gtest/gtest.h>

#include "model/action_checks.h"

namespace quoxel {
namespace {

using Shortcut = KeyboardShortcut;

TEST(KeyboardShortcutTest, GtkAcceleratorsParseAndWhatNoKeyCanBeIsRefused) {
  struct Case {
    const char* text;
    unsigned modifiers;
    const char* key;            // nullptr when refused
    const char* qt;             // the Qt text, or the part of the refusal
    const char* gtk = nullptr;  // the one spelling, when it differs from `text`
  };
  // Modifier names match in any case and Primary counts as Control, so "<alt><Primary>j" is
  // respelled "<Control><Alt>j". A single letter is lowered, but longer key names must match
  // exactly: "Return" parses and "return" does not. Function keys run from F1 to F35 and may stand
  // alone or with Shift; "j" and "Delete" may not.
  const Case cases[] = {
      {"<Control><Alt>j", Shortcut::kControl | Shortcut::kAlt, "j", "Ctrl+Alt+J"},
      {"<ctrl>J", Shortcut::kControl, "j", "Ctrl+J", "<Control>j"},
      {"<alt><Primary>j", Shortcut::kControl | Shortcut::kAlt, "j", "Ctrl+Alt+J",
       "<Control><Alt>j"},
      {"<Primary><Shift>Page_Up", Shortcut::kControl | Shortcut::kShift, "Page_Up",
       "Ctrl+Shift+PgUp", "<Control><Shift>Page_Up"},
      {"<Super>Return", Shortcut::kSuper, "Return", "Meta+Return"},
      {"<Meta>7", Shortcut::kMeta, "7", "Meta+7"},
      {"<Alt>comma", Shortcut::kAlt, "comma", "Alt+,"},
      {"<Control>space", Shortcut::kControl, "space", "Ctrl+Space"},
      {"F5", 0, "F5", "F5"},
      {"<Shift>F12", Shortcut::kShift, "F12", "Shift+F12"},
      {"F35", 0, "F35", "F35"},
      {"", 0, nullptr, "names no key"},
      {"<Control>", 0, nullptr, "names no key"},
      {"<Control><Alt>", 0, nullptr, "names no key"},
      {"<Hyper>j", 0, nullptr, "<Hyper> is no modifier"},
      {"<Control", 0, nullptr, "angle brackets"},
      {"j", 0, nullptr, "needs <Control>"},
      {"<Shift>j", 0, nullptr, "needs <Control>"},
      {"Delete", 0, nullptr, "needs <Control>"},
      {"F36", 0, nullptr, "is no key name"},
      {"F0", 0, nullptr, "is no key name"},
      {"<Control>Retrun", 0, nullptr, "is no key name"},
      {"<Control>return", 0, nullptr, "is no key name"},
      {"<Control>,", 0, nullptr, "is no key name"},
      {"<Control>\xc3\xa9", 0, nullptr, "is no key name"},
      {"<Control>j ", 0, nullptr, "is no key name"},
      {"<Control>ab", 0, nullptr, "is no key name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Shortcut> parsed = parseKeyboardShortcut(c.text);
    // Everything but the shortcut is acceptable to the store, so a refusal below can only come
    // from the shortcut.
    ActionModel action({.name = "Pack", .script = "echo", .shell = "/bin/sh"});
    action.shortcut = c.text;
    Status stored = checkActionToStore(action);
    if (c.key == nullptr) {
      ASSERT_FALSE(parsed.ok());
      EXPECT_NE(parsed.status().message().find(c.qt), std::string::npos)
          << parsed.status().message();
      // The store check must pass on the parser's message whole. This covers the empty text too: a
      // shortcut set to "" is refused, not taken as having none.
      EXPECT_EQ(stored.message(), parsed.status().message());
      continue;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.status().message();
    EXPECT_EQ(parsed.value(), (Shortcut{c.modifiers, c.key}));
    EXPECT_EQ(qtKeySequenceText(parsed.value()), c.qt);
    // Writing back gives one spelling with Control first, whatever order or case was read; `gtk`
    // is filled in only where that differs from the input.
    EXPECT_EQ(gtkAcceleratorText(parsed.value()), c.gtk ? c.gtk : c.text);
    EXPECT_TRUE(stored.ok()) << stored.message();
  }
}

}  // namespace
}  // namespace quoxel
