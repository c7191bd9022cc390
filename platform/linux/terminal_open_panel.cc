/*
 * Obtains one path from a preset folder, a terminal prompt or a dialog program, and checks it
 * against the options before handing it over. begin() drives the flow: ask() picks the source,
 * accept() turns the answer into a URL, and the completion gets the outcome. A cancelled question
 * and a rejected answer both arrive as a cancel response.
 */
#include "platform/linux/terminal_open_panel.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/linux/process_environment.h"
#include "platform/linux/process_io.h"
#include "platform/linux/process_spawn.h"

namespace quoxel {

namespace {

// Unset and empty variables look the same, so DISPLAY="" counts as no display.
std::string environmentValue(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

// Runs a dialog program and returns what it printed, or nullopt when the user cancelled it.
std::optional<std::string> runDialog(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  // O_CLOEXEC keeps both pipe ends out of started programs; the dialog gets the write end only as
  // its standard output.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  Result<pid_t> started =
      spawnProcess(arguments.front(), arguments, SpawnOptions{.standardOutput = pipeEnds[1]});
  // Our copy of the write end has to go before reading, or the pipe would never reach its end.
  close(pipeEnds[1]);
  std::string printed = started.ok() ? readAll(pipeEnds[0]) : "";
  close(pipeEnds[0]);
  // waitForExit returns a value only when something went wrong, so any status but 0 counts as a
  // cancel. Waiting comes after reading, because a dialog blocked on a full pipe would never exit.
  if (!started.ok() || waitForExit(started.value(), "the dialog")) return std::nullopt;
  while (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

class TerminalOpenPanel final : public OpenPanel {
 public:
  TerminalOpenPanel(std::string folder, TerminalPanelEnvironment environment)
      : folder_(std::move(folder)), environment_(std::move(environment)) {}

  void begin(const OpenPanelOptions& options, OpenPanelCompletion completion) override {
    std::optional<std::string> answer = ask(options);
    std::optional<Url> chosen = answer ? accept(*answer, options) : std::nullopt;
    // Without a completion the question is still asked and a bad answer still reported.
    if (!completion) return;
    if (chosen) {
      completion(kModalResponseOK, chosen);
    } else {
      completion(kModalResponseCancel, std::nullopt);
    }
  }

 private:
  std::optional<std::string> ask(const OpenPanelOptions& options) const {
    if (!folder_.empty()) return folder_;
    const std::string start = options.directoryURL ? options.directoryURL->path() : "";
    const bool folders = options.canChooseDirectories;
    if (isatty(environment_.input)) {
      writeAll(environment_.output,
               std::string(folders ? "Choose a folder" : "Choose a file") + " [" + start + "]: ");
      std::optional<std::string> line = readLine(environment_.input);
      // An empty line accepts the start folder shown in the brackets; with no start folder it
      // cancels.
      if (line && line->empty()) return start.empty() ? std::nullopt : std::optional(start);
      return line;
    }
    if (!environment_.hasDisplay) return std::nullopt;
    if (std::string zenity = findProgram("zenity"); !zenity.empty()) {
      std::vector<std::string> arguments{zenity, "--file-selection"};
      if (folders) arguments.push_back("--directory");
      // The trailing slash makes zenity open inside the folder instead of preselecting it in its
      // parent.
      if (!start.empty()) arguments.push_back("--filename=" + start + "/");
      return runDialog(arguments);
    }
    // Reached only when zenity is not found: cancelling zenity returns above and does not bring up
    // a second dialog.
    if (std::string kdialog = findProgram("kdialog"); !kdialog.empty()) {
      return runDialog({kdialog, folders ? "--getexistingdirectory" : "--getopenfilename",
                        start.empty() ? "." : start});
    }
    return std::nullopt;
  }

  // The URL of `answer` when it names an item the options allow; else a message and nullopt.
  std::optional<Url> accept(const std::string& answer, const OpenPanelOptions& options) const {
    std::filesystem::path path(answer);
    // With the working directory "/home/u", the answer "../x/" becomes "/home/u/../x/", then
    // "/home/x/", and loses its slash for the checks below. The ".." is removed from the text
    // alone, without looking at symlinks.
    if (path.is_relative()) path = std::filesystem::path(environment_.workingDirectory) / path;
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    struct stat info;
    // stat follows symlinks, so a link to a folder is judged as a folder and a dangling link as
    // missing.
    const bool exists = stat(text.c_str(), &info) == 0;
    const bool isFolder = exists && S_ISDIR(info.st_mode);
    if (exists && isFolder && options.canChooseDirectories) return Url::fileURLWithPath(text + "/");
    if (exists && !isFolder && options.canChooseFiles) return Url::fileURLWithPath(text);
    writeAll(environment_.output, "cannot choose " + text + ": " +
                                      (!exists    ? "no such file or folder"
                                       : isFolder ? "not a file"
                                                  : "not a folder") +
                                      "\n");
    return std::nullopt;
  }

  const std::string folder_;
  const TerminalPanelEnvironment environment_;
};

}  // namespace

TerminalPanelEnvironment terminalPanelEnvironmentFromProcess() {
  TerminalPanelEnvironment environment;
  environment.hasDisplay =
      !environmentValue("DISPLAY").empty() || !environmentValue("WAYLAND_DISPLAY").empty();
  std::error_code error;
  // The error_code overload gives an empty path instead of throwing when the current folder cannot
  // be read.
  environment.workingDirectory = std::filesystem::current_path(error).string();
  return environment;
}

std::unique_ptr<OpenPanel> makeTerminalOpenPanel(std::string folder) {
  return makeTerminalOpenPanel(std::move(folder), terminalPanelEnvironmentFromProcess());
}

std::unique_ptr<OpenPanel> makeTerminalOpenPanel(std::string folder,
                                                 TerminalPanelEnvironment environment) {
  return std::make_unique<TerminalOpenPanel>(std::move(folder), std::move(environment));
}

}  // namespace quoxel
