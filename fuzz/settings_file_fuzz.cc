// Feeds arbitrary bytes to the settings file reader: whatever the file holds, reading it must
// end quickly without a crash, and every lookup must agree with the whole dictionary.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/linux/plist_file_defaults.h"

namespace {

const std::string& configHome() {
  static const std::string* const home = [] {
    std::string pattern = std::filesystem::temp_directory_path() / "quoxel-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directory(pattern + "/quoxel");
    // A finished run leaves nothing behind.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(configHome(), ignored);
    });
    return new std::string(pattern);
  }();
  return *home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = configHome() + "/quoxel/fuzz.plist";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  // A new Defaults each time: its cache must not hide the new bytes.
  auto suite = quoxel::makePlistFileDefaults(configHome())->initWithSuiteName("fuzz");
  const quoxel::PlistDictionary values = suite->dictionaryRepresentation();
  for (const auto& [key, value] : values) {
    const quoxel::SharedBytes bytes = suite->dataForKey(key);
    const quoxel::PlistData* data = value.get<quoxel::PlistData>();
    if (bytes.get() != (data != nullptr ? data->bytes.get() : nullptr)) std::abort();
    if (!suite->objectForKey(key).has_value()) std::abort();
  }
  return 0;
}
