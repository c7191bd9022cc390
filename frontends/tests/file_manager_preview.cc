// Shows the menu items a file manager receives from the built Quoxel module, asked for the way
// that file manager asks, and optionally chooses one. Built once per file manager (GTK 3 and
// GTK 4 cannot share a process), with the stand-in host of that file manager's tests.
// --module-folder loads the module installed in that folder instead of the build tree's.
// Usage: quoxel-preview-<file manager> [--module-folder DIR] [--folder FOLDER] [--activate NAME]
//        [PATH...]
//        quoxel-preview-<file manager> [--module-folder DIR] --watch   (prints "items-updated"
//        each time the module emits it, until SIGTERM or SIGINT)
#include <glib-unix.h>
#include <glib.h>
#include <signal.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frontends/tests/file_manager_host.h"
#include "frontends/tests/loaded_module.h"

namespace quoxel::testing {
namespace {

constexpr char kUsage[] = "usage: quoxel-preview-" QUOXEL_PREVIEW_PROGRAM
                          " [--module-folder DIR] [--folder FOLDER] [--activate NAME] [PATH...]"
                          " | [--module-folder DIR] --watch";
// Choosing an item returns at once and the outcome arrives later, on the main loop too: it is
// served this long before the program ends, as the file manager would go on serving it.
constexpr int kSettleMilliseconds = 2000;

struct Request {
  bool watch = false;
  std::vector<std::string> paths;
  std::optional<std::string> folder;
  std::optional<std::string> activate;
  std::optional<std::string> moduleFolder;
};

std::optional<Request> parse(int argc, char** argv) {
  Request request;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    const bool valued =
        argument == "--folder" || argument == "--activate" || argument == "--module-folder";
    if (valued && index + 1 == argc) return std::nullopt;
    if (argument == "--watch") {
      request.watch = true;
    } else if (argument == "--folder") {
      request.folder = argv[++index];
    } else if (argument == "--activate") {
      request.activate = argv[++index];
    } else if (argument == "--module-folder") {
      request.moduleFolder = argv[++index];
    } else if (argument.rfind("--", 0) == 0) {
      return std::nullopt;
    } else {
      request.paths.push_back(argument);
    }
  }
  if (request.watch != (request.paths.empty() && !request.folder)) return std::nullopt;
  return request;
}

void print(const std::vector<ReceivedItem>& items, const std::string& indent, bool showsIcons) {
  for (const ReceivedItem& item : items) {
    std::cout << indent << '"' << item.label << "\"  " << item.name;
    if (showsIcons) std::cout << "  icon: " << (item.icon.empty() ? "none" : item.icon);
    std::cout << '\n';
    print(item.children, indent + "    ", showsIcons);
  }
}

void printMenu(const FileManagerHost& host, const std::string& title,
               const std::vector<ReceivedItem>& items) {
  std::cout << QUOXEL_PREVIEW_TITLE << ", " << title << ":\n";
  if (items.empty()) std::cout << "  (no items)\n";
  print(items, "  ", host.showsIcons());
}

const ReceivedItem* find(const std::vector<ReceivedItem>& items, const std::string& name) {
  for (const ReceivedItem& item : items) {
    if (item.name == name) return &item;
    if (const ReceivedItem* child = find(item.children, name)) return child;
  }
  return nullptr;
}

// Ends the main loop `data` once.
gboolean quitLoop(gpointer data) {
  g_main_loop_quit(static_cast<GMainLoop*>(data));
  return G_SOURCE_REMOVE;
}

void serveMainLoop(int milliseconds) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_timeout_add(milliseconds, quitLoop, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
}

// Reports every items-updated of the module's provider as the file manager would receive it.
int watch(FileManagerHost& host) {
  g_signal_connect(host.provider(), "items-updated",
                   G_CALLBACK(+[](GObject*) { std::cout << "items-updated" << std::endl; }),
                   nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  for (int signal : {SIGTERM, SIGINT}) g_unix_signal_add(signal, quitLoop, loop);
  std::cout << "watching" << std::endl;
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}

int preview(const Request& request) {
  if (request.moduleFolder) useModuleFolder(*request.moduleFolder);
  std::unique_ptr<FileManagerHost> host = makeFileManagerHost();
  if (!host->loadError().empty()) {
    std::cerr << "cannot load the module: " << host->loadError() << std::endl;
    return 1;
  }
  if (request.watch) return watch(*host);
  std::vector<std::vector<ReceivedItem>> menus;
  if (!request.paths.empty()) {
    std::string selection;
    for (const std::string& path : request.paths)
      selection += (selection.empty() ? "" : ", ") + path;
    menus.push_back(host->fileItems(request.paths));
    printMenu(*host, "file items for " + selection, menus.back());
  }
  if (request.folder) {
    menus.push_back(host->backgroundItems(*request.folder));
    printMenu(*host, "background items of " + *request.folder, menus.back());
    if (std::optional<std::vector<ReceivedItem>> toolbar = host->toolbarItems(*request.folder)) {
      menus.push_back(std::move(*toolbar));
      printMenu(*host, "toolbar items of " + *request.folder, menus.back());
    }
  }
  if (!request.activate) return 0;
  for (const std::vector<ReceivedItem>& menu : menus) {
    if (const ReceivedItem* item = find(menu, *request.activate)) {
      std::cout << "activating \"" << item->label << "\"" << std::endl;
      activate(*item);
      serveMainLoop(kSettleMilliseconds);
      return 0;
    }
  }
  std::cerr << "no item is named " << *request.activate << std::endl;
  return 1;
}

}  // namespace
}  // namespace quoxel::testing

int main(int argc, char** argv) {
  std::optional<quoxel::testing::Request> request = quoxel::testing::parse(argc, argv);
  if (!request) {
    std::cerr << quoxel::testing::kUsage << std::endl;
    return 2;
  }
  return quoxel::testing::preview(*request);
}
