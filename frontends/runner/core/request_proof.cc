/*
 * Splits a request's text at '?' and '&', lifts the proof item out and puts the other pieces back
 * in their order, byte for byte. Nothing is percent-decoded here, as the proof file has to match
 * the remaining text exactly. A missing, malformed or wrong proof still hands back a text to
 * parse, merely not proven; a repeated item is an error.
 */
#include "frontends/runner/core/request_proof.h"

#include <optional>
#include <vector>

#include "commands/runner_bridge.h"
#include "frontends/runner/core/request_file.h"

namespace quoxel {
namespace {

// A token is what makeUuidString gives: nothing that could name another file.
bool isToken(std::string_view token) {
  constexpr std::size_t kMaxTokenLength = 64;
  return !token.empty() && token.size() <= kMaxTokenLength &&
         token.find_first_not_of("0123456789ABCDEFabcdef-") == std::string_view::npos;
}

}  // namespace

Result<CheckedRequest> takeProof(std::string_view text, const std::string& privateFolder) {
  const std::size_t queryStart = text.find('?');
  if (queryStart == std::string_view::npos) return CheckedRequest{std::string(text), false};
  const std::size_t queryEnd = std::min(text.find('#', queryStart), text.size());
  const std::string prefix = std::string(kRunnerProofItem) + "=";
  std::vector<std::string_view> kept;
  std::optional<std::string_view> token;
  // The `<=` keeps an empty last piece: "?a&" gives "a" and "", and is rebuilt as "?a&". From
  // "?folder=/a&proof=AB" the loop keeps "folder=/a" and takes "AB" as the token.
  for (std::size_t begin = queryStart + 1; begin <= queryEnd;) {
    const std::size_t end = std::min(text.find('&', begin), queryEnd);
    const std::string_view piece = text.substr(begin, end - begin);
    if (piece.starts_with(prefix)) {
      if (token)
        return Status::Error("\"" + std::string(kRunnerProofItem) + "\" is given more than once");
      token = piece.substr(prefix.size());
    } else {
      kept.push_back(piece);
    }
    begin = end + 1;
  }
  if (!token) return CheckedRequest{std::string(text), false};
  // The text as it was before the proof was added.
  std::string rest(text.substr(0, queryStart));
  for (std::size_t index = 0; index < kept.size(); ++index) {
    rest.append(index == 0 ? "?" : "&").append(kept[index]);
  }
  rest.append(text.substr(queryEnd));
  // The item stays out of the text even when its token is unusable; no file is looked for then.
  if (!isToken(*token)) return CheckedRequest{rest, false};
  Result<std::string> proof = takeRequestFile(
      privateFolder + "/" + std::string(kRunnerProofFilePrefix) + std::string(*token),
      privateFolder);
  return CheckedRequest{rest, proof.ok() && proof.value() == rest};
}

}  // namespace quoxel
