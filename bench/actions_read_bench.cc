// Reading 10,000 action records (about 5 MB, some with icons) through the settings file,
// beside a bare parse of the same JSON text.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "model/action_model.h"
#include "model/json_lists.h"
#include "model/shared_setting.h"
#include "platform/linux/plist_file_defaults.h"

namespace quoxel {
namespace {

constexpr int kRecords = 10000;

std::vector<ActionModel> makeActions() {
  std::vector<ActionModel> actions;
  for (int i = 0; i < kRecords; ++i) {
    if (i % 2 == 0) {
      ActionModel action("/usr/share/applications/tool-" + std::to_string(i) + ".desktop");
      action.hidesOthers = i % 4 == 0;
      if (i % 10 == 0) action.icon = Bytes(3000, static_cast<std::uint8_t>(i));  // ~4 KB Base64
      actions.push_back(std::move(action));
    } else {
      ActionModel action({.name = "Script " + std::to_string(i),
                          .script = std::string(300, 'x') + " \"$@\"",
                          .shell = "/bin/sh"});
      action.isEnabled = i % 3 != 0;
      actions.push_back(std::move(action));
    }
  }
  return actions;
}

// A real settings file in a temporary folder holding the "actions" list.
class ActionsFile {
 public:
  ActionsFile() : json_(encodeActionList(makeActions())) {
    std::string pattern = std::filesystem::temp_directory_path() / "quoxel-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so the folder's real name is in pattern only
    // after this call.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    home_ = pattern;
    defaults_ = makePlistFileDefaults(home_);
    if (!defaults_->initWithSuiteName(kSharedSuiteName)
             ->setObject("actions", PlistValue(bytesFromText(json_)))
             .ok()) {
      std::abort();
    }
  }
  ~ActionsFile() { std::filesystem::remove_all(home_); }

  const std::string& json() const { return json_; }
  Defaults& defaults() { return *defaults_; }

 private:
  std::string json_;
  std::string home_;
  std::unique_ptr<Defaults> defaults_;
};

// Built on the first call and shared by both benchmarks, so that they measure the same text. The
// folder goes when the static is destroyed at normal exit.
ActionsFile& actionsFile() {
  static ActionsFile file;
  return file;
}

void BM_AllEnabledActionsFromSettingsFile(benchmark::State& state) {
  // The first call to actionsFile() encodes and writes the records here, before the timed loop.
  SharedSettings settings(actionsFile().defaults());
  for (auto _ : state) {
    std::vector<ActionModel> actions = allEnabledActions(settings);
    if (actions.empty()) state.SkipWithError("no actions read");
    benchmark::DoNotOptimize(actions);
  }
  // Counts the JSON text rather than the settings file around it, so that the throughput compares
  // directly with the bare parse.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(actionsFile().json().size()));
}
BENCHMARK(BM_AllEnabledActionsFromSettingsFile)->Unit(benchmark::kMillisecond);

void BM_BareSimdjsonParse(benchmark::State& state) {
  const std::string& json = actionsFile().json();
  // One parser serves all iterations and reuses its buffers. The parsed root points into them and
  // is valid only until the next parse.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size()).get(root) != simdjson::SUCCESS) {
      state.SkipWithError("parse failed");
    }
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK(BM_BareSimdjsonParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quoxel
