#ifndef QUOXEL_MODEL_KEYBOARD_SHORTCUT_H_
#define QUOXEL_MODEL_KEYBOARD_SHORTCUT_H_

#include <string>
#include <string_view>

#include "base/status.h"

namespace quoxel {

// A keyboard shortcut as an action stores it: GTK's accelerator syntax, modifiers in angle
// brackets before one key name ("<Control><Alt>j", "<Primary>F5", "F2").
struct KeyboardShortcut {
  enum Modifier : unsigned {
    kControl = 1,  // <Control>, <Ctrl>, <Primary> (Control on Linux)
    kAlt = 2,
    kShift = 4,
    kSuper = 8,
    kMeta = 16,
  };
  unsigned modifiers = 0;
  std::string key;  // GTK's name of the key: "j" (a letter in lower case), "F5", "Page_Up"

  friend bool operator==(const KeyboardShortcut&, const KeyboardShortcut&) = default;
};

// The shortcut `text` names, or why it names none, for people. Modifier names are matched as GTK
// matches them, regardless of case; the key is a letter, a digit or one of the named keys a
// shortcut is made of (F1 to F35, Return, Delete, Page_Up, space, comma, ...), spelt as GTK
// spells it.
// Refused: an empty key, an unknown modifier, and a key that types text or moves the cursor with
// no modifier but Shift (the file manager's own typing would lose it); function keys need none.
Result<KeyboardShortcut> parseKeyboardShortcut(std::string_view text);

// The shortcut in one spelling for each: its modifiers in the order Control, Alt, Shift, Super,
// Meta ("<Control><Alt>j" for "<alt><Primary>j").
std::string gtkAcceleratorText(const KeyboardShortcut& shortcut);

// The command the file managers Quoxel serves bind `shortcut` to themselves in their standard
// keys ("Copy" for <Control>c, "Rename" for F2), "" for none of them. A file manager keeps its
// own key: the action gets none there.
std::string_view fileManagerCommandOn(const KeyboardShortcut& shortcut);

// The shortcut in Qt's portable text ("Ctrl+Alt+J", "Meta+F5"), as QKeySequence reads it.
std::string qtKeySequenceText(const KeyboardShortcut& shortcut);

}  // namespace quoxel

#endif  // QUOXEL_MODEL_KEYBOARD_SHORTCUT_H_
