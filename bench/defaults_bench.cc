// What a settings read costs when the file did not change, beside the bare stat it rests on.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/linux/plist_file_defaults.h"

namespace quoxel {
namespace {

// A settings file holding a boolean and a 64 KiB data value, in a temporary folder.
class SettingsFolder {
 public:
  SettingsFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "quoxel-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    home_ = pattern;
    defaults_ = makePlistFileDefaults(home_);
    suite_ = defaults_->initWithSuiteName("K7XQ2WMT4R.quoxel");
    if (!suite_->setObject("showQuoxel", true).ok() ||
        !suite_->setObject("actions", Bytes(64 << 10, '[')).ok()) {
      std::abort();
    }
  }
  ~SettingsFolder() { std::filesystem::remove_all(home_); }

  std::string path() const { return home_ + "/quoxel/K7XQ2WMT4R.quoxel.plist"; }
  DefaultsSuite& suite() { return *suite_; }

 private:
  std::string home_;
  std::unique_ptr<Defaults> defaults_;
  std::unique_ptr<DefaultsSuite> suite_;
};

void BM_StatSettingsFile(benchmark::State& state) {
  SettingsFolder folder;
  const std::string path = folder.path();
  struct stat info;
  for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &info));
}
BENCHMARK(BM_StatSettingsFile);

void BM_DataForKeyUnchangedFile(benchmark::State& state) {
  SettingsFolder folder;
  for (auto _ : state) benchmark::DoNotOptimize(folder.suite().dataForKey("actions"));
}
BENCHMARK(BM_DataForKeyUnchangedFile);

void BM_ObjectForKeyUnchangedFile(benchmark::State& state) {
  SettingsFolder folder;
  for (auto _ : state) benchmark::DoNotOptimize(folder.suite().objectForKey("showQuoxel"));
}
BENCHMARK(BM_ObjectForKeyUnchangedFile);

}  // namespace
}  // namespace quoxel
