/*
 * Finds problems in an action that can be seen without running it: a program that is not there, or
 * a script its shell cannot parse. missingProgram() answers at once, while checkScriptSyntax()
 * feeds the script to the shell with -n and reports through a callback. In both, an empty string
 * means there is nothing to warn about.
 */
#include "frontends/settings/action_warnings.h"

#include <gio/gio.h>

#include <utility>

#include "frontends/settings/gtk_support.h"
#include "platform/linux/process_application.h"

namespace quoxel::settings {
namespace {

// A shell that takes longer to parse a script is left unchecked.
constexpr guint kSyntaxCheckSeconds = 3;

// A name with a slash is tested as a path, and directories are ruled out because they can be
// executable too. Another name, such as bash, is looked up in PATH. An empty result means no
// program was found.
std::string shellProgram(const std::string& shell) {
  if (shell.find('/') != std::string::npos) {
    return g_file_test(shell.c_str(), G_FILE_TEST_IS_EXECUTABLE) &&
                   !g_file_test(shell.c_str(), G_FILE_TEST_IS_DIR)
               ? shell
               : "";
  }
  gchar* found = g_find_program_in_path(shell.c_str());
  std::string program = found != nullptr ? found : "";
  g_free(found);
  return program;
}

// The last line of what the shell said, without the shell's own name before it.
std::string lastLine(const std::string& text) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  // "one\ntwo\n" has lost its last newline by now, so the cut after the remaining one leaves
  // "two".
  if (std::string::size_type newline = line.rfind('\n'); newline != std::string::npos) {
    line.erase(0, newline + 1);
  }
  return line;
}

// Carries the callback and the timer's id to the end of the check, where it is deleted.
struct SyntaxCheck {
  std::function<void(std::string)> done;
  guint timeout = 0;
};

}  // namespace

std::string missingProgram(const ActionModel& action) {
  if (action.actionType() == ActionType::application) {
    const std::string path = action.applicationPath.value_or("");
    if (path.empty()) return _("No application is set");
    Result<ApplicationLaunch> launch = resolveApplication(path);
    return launch.ok() ? "" : launch.status().message();
  }
  if (shellProgram(action.shell).empty()) {
    return format(_("The shell %s is not installed"), action.shell);
  }
  return "";
}

// Goes by the last part of the path: /usr/bin/bash counts as bash, while zsh is not checked.
bool hasSyntaxCheck(const std::string& shell) {
  gchar* base = g_path_get_basename(shell.c_str());
  const std::string name = base;
  g_free(base);
  return name == "sh" || name == "dash" || name == "bash";
}

// The callback never runs before this function returns. It gets an empty string also when the
// shell is not one of those checked, is not found or cannot be started.
void checkScriptSyntax(const std::string& shell, const std::string& script,
                       std::function<void(std::string error)> done) {
  const std::string program = hasSyntaxCheck(shell) ? shellProgram(shell) : "";
  if (program.empty()) {
    runSoon([done = std::move(done)] { done(""); });
    return;
  }
  const char* argv[] = {program.c_str(), "-n", nullptr};
  // Started with posix_spawn, which GLib uses only when the child keeps the descriptors: a fork
  // of the window would copy its page tables and slow it down while the checks of a page run.
  // GLib and GTK open their descriptors close-on-exec, and `-n` only parses.
  GSubprocess* process = g_subprocess_newv(
      argv,
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                       G_SUBPROCESS_FLAGS_STDERR_PIPE | G_SUBPROCESS_FLAGS_INHERIT_FDS),
      nullptr);
  if (process == nullptr) {
    runSoon([done = std::move(done)] { done(""); });
    return;
  }
  auto* check = new SyntaxCheck{std::move(done)};
  check->timeout = g_timeout_add_seconds(
      kSyntaxCheckSeconds,
      [](gpointer data) -> gboolean {
        g_subprocess_force_exit(G_SUBPROCESS(data));
        return G_SOURCE_REMOVE;
      },
      process);
  GBytes* input = g_bytes_new(script.data(), script.size());
  g_subprocess_communicate_async(
      process, input, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* check = static_cast<SyntaxCheck*>(data);
        GSubprocess* process = G_SUBPROCESS(source);
        GBytes* errors = nullptr;
        std::string error;
        // Only a shell that ended by itself with a failing status has found an error. One killed
        // by the timer did not exit normally, so its script brings no warning.
        if (g_subprocess_communicate_finish(process, result, nullptr, &errors, nullptr) &&
            g_subprocess_get_if_exited(process) && g_subprocess_get_exit_status(process) != 0 &&
            errors != nullptr) {
          gsize size = 0;
          const auto* text = static_cast<const char*>(g_bytes_get_data(errors, &size));
          error = lastLine(std::string(text != nullptr ? text : "", size));
        }
        if (errors != nullptr) g_bytes_unref(errors);
        g_source_remove(check->timeout);
        check->done(boundedText(error, 300));
        delete check;
        g_object_unref(process);
      },
      check);
  // The pending call holds its own reference to the input.
  g_bytes_unref(input);
}

}  // namespace quoxel::settings
