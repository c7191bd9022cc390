/*
 * Turns a shortcut's text into a modifier bit set plus one key name, and writes that value back
 * out in GTK's or Qt's spelling. Parsing strips bracketed modifiers from the front, checks what is
 * left against the key names allowed here, and stores letters in lower case, so equal shortcuts
 * compare equal however they were typed. The two writers and the lookup of file manager commands
 * rely on that stored form and do not check it again. The tables are constants and no state is
 * kept between calls.
 */
#include "model/keyboard_shortcut.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quoxel {
namespace {

struct ModifierName {
  std::string_view name;
  unsigned modifier;
};

// Several spellings may share one bit: "control", "ctrl" and "primary" all give kControl, so which
// of them was typed is not kept.
constexpr std::array<ModifierName, 7> kModifierNames{{
    {"control", KeyboardShortcut::kControl},
    {"ctrl", KeyboardShortcut::kControl},
    {"primary", KeyboardShortcut::kControl},
    {"alt", KeyboardShortcut::kAlt},
    {"shift", KeyboardShortcut::kShift},
    {"super", KeyboardShortcut::kSuper},
    {"meta", KeyboardShortcut::kMeta},
}};

// A named key as GTK and Qt spell it.
struct KeyName {
  std::string_view gtk;
  std::string_view qt;
};

// Looked up by the GTK name only. A key missing here is refused by the parser unless it is a
// function key, a letter or a digit, so a new row both admits a key and gives its Qt spelling.
constexpr std::array<KeyName, 35> kKeyNames{{
    {"Return", "Return"},
    {"KP_Enter", "Enter"},
    {"Tab", "Tab"},
    {"space", "Space"},
    {"BackSpace", "Backspace"},
    {"Delete", "Del"},
    {"Insert", "Ins"},
    {"Home", "Home"},
    {"End", "End"},
    {"Page_Up", "PgUp"},
    {"Page_Down", "PgDown"},
    {"Left", "Left"},
    {"Right", "Right"},
    {"Up", "Up"},
    {"Down", "Down"},
    {"Escape", "Esc"},
    {"Print", "Print"},
    {"Pause", "Pause"},
    {"Menu", "Menu"},
    {"minus", "-"},
    {"plus", "+"},
    {"equal", "="},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"backslash", "\\"},
    {"semicolon", ";"},
    {"apostrophe", "'"},
    {"grave", "`"},
    {"bracketleft", "["},
    {"bracketright", "]"},
    {"KP_Add", "+"},
    {"KP_Subtract", "-"},
    {"KP_Multiply", "*"},
    {"KP_Divide", "/"},
}};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so "ctrl" does not match the start of "control".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // std::tolower is undefined for negative values, which a plain char may hold for bytes outside
    // ASCII; hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// F1 to F35, GTK's function keys.
bool isFunctionKey(std::string_view key) {
  // The limit of three characters also keeps the number at 99 or less, so the sum below cannot
  // overflow.
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
  int number = 0;
  for (char digit : key.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(digit))) return false;
    number = number * 10 + (digit - '0');
  }
  // The leading zero is refused so that each key has one spelling: "F5" passes, "F05" does not,
  // and "F36" is out of range.
  return key[1] != '0' && number >= 1 && number <= 35;
}

// The match is exact in case, so "Return" is found and "return" is not. The pointer leads into the
// constant table and stays valid; null is the ordinary answer for letters, digits and function
// keys.
const KeyName* namedKey(std::string_view key) {
  auto found = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                            [key](const KeyName& name) { return name.gtk == key; });
  return found == kKeyNames.end() ? nullptr : &*found;
}

// A letter or digit, which GTK names by itself ("j", "7"); other characters have names ("comma").
bool isLetterOrDigit(std::string_view key) {
  return key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]));
}

// The standard keys of Nautilus, Nemo, Caja, Thunar and Dolphin, as their releases bind them.
struct StandardKey {
  // The whole set of modifiers, compared for equality and not as a minimum.
  unsigned modifiers;
  std::string_view key;
  std::string_view command;
};

constexpr unsigned kControl = KeyboardShortcut::kControl;
constexpr unsigned kAlt = KeyboardShortcut::kAlt;
constexpr unsigned kControlShift = KeyboardShortcut::kControl | KeyboardShortcut::kShift;

// Letters stand in lower case and other keys by their GTK names, the form the parser stores. A
// command may have several rows, as "Redo" has.
constexpr std::array<StandardKey, 44> kStandardKeys{{
    {kControl, "a", "Select All"},
    {kControl, "c", "Copy"},
    {kControl, "x", "Cut"},
    {kControl, "v", "Paste"},
    {kControl, "z", "Undo"},
    {kControl, "y", "Redo"},
    {kControlShift, "z", "Redo"},
    {kControl, "n", "New Window"},
    {kControlShift, "n", "New Folder"},
    {kControl, "t", "New Tab"},
    {kControlShift, "t", "Reopen Closed Tab"},
    {kControl, "w", "Close"},
    {kControl, "q", "Quit"},
    {kControl, "l", "Enter Location"},
    {kControl, "f", "Search"},
    {kControl, "h", "Show Hidden Files"},
    {kControl, "r", "Reload"},
    {kControl, "i", "Properties"},
    {kControl, "s", "Select Items Matching"},
    {kControl, "m", "Make Link"},
    {kControl, "1", "Icon View"},
    {kControl, "2", "List View"},
    {kControl, "3", "Compact or Details View"},
    {kControl, "plus", "Zoom In"},
    {kControl, "equal", "Zoom In"},
    {kControl, "minus", "Zoom Out"},
    {kControl, "0", "Normal Size"},
    {kControl, "Page_Up", "Previous Tab"},
    {kControl, "Page_Down", "Next Tab"},
    {kControl, "Tab", "Next Tab"},
    {0, "F1", "Help"},
    {0, "F2", "Rename"},
    {0, "F3", "Extra Pane or Split View"},
    {0, "F4", "Terminal Panel"},
    {0, "F5", "Reload"},
    {0, "F6", "Location"},
    {0, "F9", "Sidebar"},
    {0, "F10", "Menu"},
    {0, "F11", "Full Screen"},
    {kAlt, "Left", "Back"},
    {kAlt, "Right", "Forward"},
    {kAlt, "Up", "Open Parent"},
    {kAlt, "Home", "Home Folder"},
    {kAlt, "Return", "Properties"},
}};

}  // namespace

std::string_view fileManagerCommandOn(const KeyboardShortcut& shortcut) {
  for (const StandardKey& standard : kStandardKeys) {
    // Extra modifiers make another shortcut: <Control>c is "Copy", but <Control><Alt>c matches no
    // row.
    if (standard.modifiers == shortcut.modifiers && equalIgnoringCase(standard.key, shortcut.key)) {
      return standard.command;
    }
  }
  return "";
}

Result<KeyboardShortcut> parseKeyboardShortcut(std::string_view text) {
  KeyboardShortcut shortcut;
  std::string_view rest = text;
  // Takes one modifier per pass. For "<Ctrl><Alt>J" the first pass sets bit 1 and leaves "<Alt>J",
  // the second sets bit 2 and leaves "J", so modifiers is 3 and the key becomes "j".
  while (rest.starts_with('<')) {
    const std::size_t end = rest.find('>');
    if (end == std::string_view::npos) {
      return Status::Error("a modifier is written in angle brackets, as in <Control>j, not \"" +
                           std::string(text) + "\"");
    }
    // Empty for "<>", which matches no row and is refused as an unknown modifier.
    const std::string_view name = rest.substr(1, end - 1);
    auto known =
        std::find_if(kModifierNames.begin(), kModifierNames.end(),
                     [name](const ModifierName& m) { return equalIgnoringCase(m.name, name); });
    if (known == kModifierNames.end()) {
      return Status::Error("<" + std::string(name) +
                           "> is no modifier; a shortcut takes <Control>, <Alt>, <Shift>, "
                           "<Super>, <Meta> or <Primary>");
    }
    // Or-ing the bit in makes a repeated modifier harmless and the order of modifiers irrelevant.
    shortcut.modifiers |= known->modifier;
    rest.remove_prefix(end + 1);
  }
  if (rest.empty()) {
    return Status::Error("the shortcut \"" + std::string(text) + "\" names no key");
  }
  if (!isFunctionKey(rest) && namedKey(rest) == nullptr && !isLetterOrDigit(rest)) {
    return Status::Error("\"" + std::string(rest) +
                         "\" is no key name; a shortcut ends in a letter, a digit or a key "
                         "such as F5, Return, Delete, Page_Up, space or comma");
  }
  shortcut.key = std::string(rest);
  // GTK reads a letter either way as the same key.
  if (isLetterOrDigit(rest)) {
    // Only a single letter or digit is changed; names such as "Page_Up" keep their case, because
    // namedKey matches it exactly.
    shortcut.key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
  }
  // Shift is masked out before the test: <Shift>j has modifiers 4, which leaves 0 and is refused,
  // while <Super>j leaves 8 and passes. <Shift>F5 passes as a function key.
  if ((shortcut.modifiers & ~unsigned{KeyboardShortcut::kShift}) == 0 &&
      !isFunctionKey(shortcut.key)) {
    return Status::Error("the shortcut \"" + std::string(text) +
                         "\" needs <Control>, <Alt> or <Super>: without them the key types or "
                         "moves in the file manager (only F1 to F35 go alone)");
  }
  return shortcut;
}

std::string gtkAcceleratorText(const KeyboardShortcut& shortcut) {
  std::string text;
  // The order of the rows is the order of the output, whatever order the modifiers were typed in.
  static constexpr std::array<std::pair<unsigned, std::string_view>, 5> kSpelling{{
      {KeyboardShortcut::kControl, "<Control>"},
      {KeyboardShortcut::kAlt, "<Alt>"},
      {KeyboardShortcut::kShift, "<Shift>"},
      {KeyboardShortcut::kSuper, "<Super>"},
      {KeyboardShortcut::kMeta, "<Meta>"},
  }};
  for (const auto& [modifier, spelling] : kSpelling) {
    if (shortcut.modifiers & modifier) text += spelling;
  }
  return text + shortcut.key;
}

std::string qtKeySequenceText(const KeyboardShortcut& shortcut) {
  std::string text;
  if (shortcut.modifiers & KeyboardShortcut::kControl) text += "Ctrl+";
  if (shortcut.modifiers & KeyboardShortcut::kAlt) text += "Alt+";
  if (shortcut.modifiers & KeyboardShortcut::kShift) text += "Shift+";
  // Qt's Meta is the key GTK calls Super.
  if (shortcut.modifiers & (KeyboardShortcut::kSuper | KeyboardShortcut::kMeta)) text += "Meta+";
  // Named keys come first because their Qt spelling may differ, as "Page_Up" becomes "PgUp". A
  // single letter is then raised to upper case, and what remains, a function key such as "F5", is
  // spelt the same in both.
  if (const KeyName* named = namedKey(shortcut.key)) {
    text += named->qt;
  } else if (shortcut.key.size() == 1) {
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(shortcut.key[0])));
  } else {
    text += shortcut.key;
  }
  return text;
}

}  // namespace quoxel
