// The built module inside one file manager's stand-in host (this binary is built once per file
// manager), asked for the context menu of one selected file as that file manager asks: the first
// menu of the process, each later menu, with 1,000 actions with icons and with 200 application
// actions whose icons come from the icon theme.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "frontends/tests/file_manager_host.h"
#include "model/json_lists.h"
#include "platform/linux/plist_file_defaults.h"
#include "platform/linux/process_environment.h"

namespace quoxel::bench {
namespace {

constexpr int kActions = 1000;
constexpr int kApplications = 200;

// The session, its settings and the file manager's host with the module loaded.
class HostProcess {
 public:
  static HostProcess& get() {
    static HostProcess process;
    return process;
  }

  std::unique_ptr<Defaults>& defaults() { return defaults_; }

  // The items the module gives for the selected file; checks their number.
  void menu(benchmark::State& state, std::size_t items) {
    std::vector<testing::ReceivedItem> received = host_->fileItems({file_});
    if (received.size() != items) state.SkipWithError("wrong menu");
    benchmark::DoNotOptimize(received);
  }

 private:
  HostProcess() {
    privateSession();
    defaults_ = makePlistFileDefaults(userConfigFolder());
    const std::filesystem::path watched = newFolder("watched");
    file_ = (watched / "selected.txt").string();
    std::ofstream(file_) << "content\n";
    store(*defaults_, "folders", folderList({watched.string()}));
    store(*defaults_, "actions", encodeActionList(actionsWithIcons(kActions)));
    host_ = testing::makeFileManagerHost();
    if (!host_->loadError().empty()) std::abort();
  }

  std::unique_ptr<Defaults> defaults_;
  std::string file_;
  std::unique_ptr<testing::FileManagerHost> host_;
};

// Runs first: the module has given no menu yet in this process.
void BM_HostFirstMenu(benchmark::State& state) {
  HostProcess& process = HostProcess::get();
  for (auto _ : state) process.menu(state, kActions + 1);
}
BENCHMARK(BM_HostFirstMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HostLaterMenu(benchmark::State& state) {
  HostProcess& process = HostProcess::get();
  process.menu(state, kActions + 1);
  for (auto _ : state) process.menu(state, kActions + 1);
}
BENCHMARK(BM_HostLaterMenu)->Unit(benchmark::kMillisecond);

void BM_HostLaterMenuApplications(benchmark::State& state) {
  HostProcess& process = HostProcess::get();
  static const std::string applications =
      encodeActionList(applicationActions(kApplications, newFolder("applications")));
  store(*process.defaults(), "actions", applications);
  process.menu(state, kApplications + 1);
  for (auto _ : state) process.menu(state, kApplications + 1);
}
BENCHMARK(BM_HostLaterMenuApplications)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quoxel::bench
