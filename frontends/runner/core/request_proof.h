#ifndef QUOXEL_FRONTENDS_RUNNER_CORE_REQUEST_PROOF_H_
#define QUOXEL_FRONTENDS_RUNNER_CORE_REQUEST_PROOF_H_

#include <string>
#include <string_view>

#include "base/status.h"

namespace quoxel {

// A request's text with its proof item taken out, and whether that proof holds.
struct CheckedRequest {
  std::string text;
  bool proven = false;
};

// Takes the proof item ("proof=TOKEN", see kRunnerProofItem) out of the request `text` and takes
// the proof file it names from `privateFolder` (read and removed, as a request file is): the
// proof holds when that file holds exactly the rest of the text. A request without the item, or
// whose file is missing, another user's, a link or for another request, is not proven; a proof
// item given more than once is an error for people.
Result<CheckedRequest> takeProof(std::string_view text, const std::string& privateFolder);

}  // namespace quoxel

#endif  // QUOXEL_FRONTENDS_RUNNER_CORE_REQUEST_PROOF_H_
