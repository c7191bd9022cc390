// Bytes as another file manager's action file, read by every importer: reading never crashes
// or hangs, and every record it makes is one the store takes and reads back the same.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "importers/found_action.h"
#include "model/action_checks.h"

namespace {

// Aborts, which the fuzzer reports as a crash, unless each found action passes the store's check
// and survives a round trip through JSON text. Entries that carry no action are skipped.
void check(const std::vector<quoxel::FoundAction>& found) {
  for (const quoxel::FoundAction& action : found) {
    if (!action.action) continue;
    if (!quoxel::checkActionToStore(*action.action).ok()) std::abort();
    const std::string text = action.action->toJSON().dump();
    simdjson::dom::parser parser;
    // The element points into the parser's document, so the parser has to outlive its use in
    // fromJSON.
    simdjson::dom::element element;
    if (parser.parse(text).get(element) != simdjson::SUCCESS) std::abort();
    std::optional<quoxel::ActionModel> again = quoxel::ActionModel::fromJSON(element);
    if (!again || !(*again == *action.action)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quoxel::ImportContext context;
  // Only "viewer" resolves, so inputs can reach both outcomes and the result doesn't depend on the
  // programs installed on the machine.
  context.findApplication = [](const std::string& program) -> std::optional<std::string> {
    if (program == "viewer") return std::string("/usr/bin/viewer");
    return std::nullopt;
  };
  // The same bytes also serve as the accelerator and hidden-action sources. Both must be filled in
  // before the readers below receive the context.
  context.thunarAccels = quoxel::thunarAccelerators(bytes);
  context.kdeHidden = quoxel::kdeHiddenActions(bytes);
  check(quoxel::readNemoAction("/a/nemo/actions/f.nemo_action", bytes, context));
  check(quoxel::readThunarActions("/a/Thunar/uca.xml", bytes, context));
  check(quoxel::readKdeServiceMenu("/a/kio/servicemenus/f.desktop", bytes, context));
  check(quoxel::readFmaAction("/a/file-manager/actions/f.desktop", bytes, context));
  // The result is dropped: this call only has to end without a crash or hang.
  quoxel::readFmaMenu("/a/file-manager/actions/m.desktop", bytes);
  return 0;
}
