#include "platform/linux/linux_terminals.h"

#include <gio/gio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/process_environment.h"

namespace quoxel {
namespace {

// A command line as a setting holds it ("konsole --profile Work"), split the way a shell splits
// it, with its program found; nullopt when it is empty, unreadable or names no program here.
std::optional<std::vector<std::string>> commandFromSetting(const std::string& line,
                                                           const std::string& commandFlag) {
  int count = 0;
  char** words = nullptr;
  if (!g_shell_parse_argv(line.c_str(), &count, &words, nullptr)) return std::nullopt;
  std::vector<std::string> command(words, words + count);
  g_strfreev(words);
  if (command.empty()) return std::nullopt;
  std::string program = findProgram(command.front());
  if (program.empty()) return std::nullopt;
  command.front() = program;
  command.push_back(commandFlag);
  return command;
}

// The default terminal of a GSettings schema with the keys "exec" and "exec-arg"; nullopt when
// the schema is not installed.
std::optional<std::vector<std::string>> gsettingsTerminal(const char* schemaId) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return std::nullopt;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
  if (schema == nullptr) return std::nullopt;
  std::optional<std::vector<std::string>> command;
  if (g_settings_schema_has_key(schema, "exec") && g_settings_schema_has_key(schema, "exec-arg")) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar* exec = g_settings_get_string(settings, "exec");
    gchar* execArg = g_settings_get_string(settings, "exec-arg");
    command = commandFromSetting(exec, *execArg != '\0' ? execArg : "-e");
    g_free(execArg);
    g_free(exec);
    g_object_unref(settings);
  }
  g_settings_schema_unref(schema);
  return command;
}

// The value of `key` in the [General] group of the kdeglobals file at `path`; nullopt when it is
// not there. KDE's own markers ("Key[$e]") are read as the key.
std::optional<std::string> kdeGeneralValue(const std::string& path, std::string_view key) {
  std::ifstream file(path);
  std::string line;
  bool inGeneral = false;
  while (std::getline(file, line)) {
    if (line.starts_with('[')) {
      inGeneral = line.starts_with("[General]");
      continue;
    }
    if (!inGeneral || !line.starts_with(key)) continue;
    std::string_view rest = std::string_view(line).substr(key.size());
    if (rest.starts_with("[$")) rest.remove_prefix(std::min(rest.find(']') + 1, rest.size()));
    if (rest.starts_with('=')) return std::string(rest.substr(1));
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> kdeTerminal() {
  std::vector<std::string> files;
  if (std::string config = userConfigFolder(); !config.empty()) files.push_back(config);
  const char* dirs = getenv("XDG_CONFIG_DIRS");
  std::string_view list = dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg";
  while (!list.empty()) {
    const std::size_t colon = std::min(list.find(':'), list.size());
    if (list.substr(0, colon).starts_with('/')) files.emplace_back(list.substr(0, colon));
    list.remove_prefix(std::min(colon + 1, list.size()));
  }
  for (const std::string& folder : files) {
    if (std::optional<std::string> value =
            kdeGeneralValue(folder + "/kdeglobals", "TerminalApplication")) {
      return commandFromSetting(*value, "-e");
    }
  }
  return commandFromSetting("konsole", "-e");
}

// The terminal of the desktop XDG_CURRENT_DESKTOP names first among those that have a setting.
std::optional<std::vector<std::string>> desktopTerminal() {
  const char* variable = getenv("XDG_CURRENT_DESKTOP");
  std::string_view desktops = variable != nullptr ? variable : "";
  while (!desktops.empty()) {
    const std::size_t colon = std::min(desktops.find(':'), desktops.size());
    const std::string_view desktop = desktops.substr(0, colon);
    desktops.remove_prefix(std::min(colon + 1, desktops.size()));
    if (desktop == "GNOME" || desktop == "Unity" || desktop == "ubuntu") {
      return gsettingsTerminal("org.gnome.desktop.default-applications.terminal");
    }
    if (desktop == "X-Cinnamon" || desktop == "Cinnamon") {
      return gsettingsTerminal("org.cinnamon.desktop.default-applications.terminal");
    }
    if (desktop == "MATE") return gsettingsTerminal("org.mate.applications-terminal");
    if (desktop == "KDE") return kdeTerminal();
  }
  return std::nullopt;
}

class LinuxTerminals final : public Terminals {
 public:
  Result<std::vector<std::string>> terminalCommand() override {
    if (std::string launcher = findProgram("xdg-terminal-exec"); !launcher.empty()) {
      return std::vector<std::string>{launcher};
    }
    if (std::optional<std::vector<std::string>> desktop = desktopTerminal()) return *desktop;
    if (std::string debian = findProgram("x-terminal-emulator"); !debian.empty()) {
      return std::vector<std::string>{debian, "-e"};
    }
    return Status::Error(
        "no terminal was found: neither xdg-terminal-exec nor x-terminal-emulator is installed, "
        "and the desktop names no terminal that is");
  }
};

}  // namespace

std::unique_ptr<Terminals> makeLinuxTerminals() { return std::make_unique<LinuxTerminals>(); }

}  // namespace quoxel
