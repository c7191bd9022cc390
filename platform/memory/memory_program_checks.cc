/*
 * Answers program checks from three maps filled by the setters, one mutex guarding them all; a key
 * that was never set gets the success answer its check passes to answerFor.
 */
#include "platform/memory/memory_program_checks.h"

#include <utility>

namespace quoxel {
namespace {

template <typename Key, typename Value>
Value answerFor(const std::map<Key, Value>& answers, const Key& key, Value otherwise) {
  // Uses find rather than operator[], so asking about an unknown key adds no entry. The result is
  // returned by value, which keeps it valid after the caller's lock is gone.
  auto found = answers.find(key);
  return found == answers.end() ? std::move(otherwise) : found->second;
}

}  // namespace

void MemoryProgramChecks::setApplicationStatus(const std::string& path, Status status) {
  std::lock_guard<std::mutex> lock(mutex_);
  applications_.insert_or_assign(path, std::move(status));
}

void MemoryProgramChecks::setShellStatus(const std::string& shell, Status status) {
  std::lock_guard<std::mutex> lock(mutex_);
  shells_.insert_or_assign(shell, std::move(status));
}

void MemoryProgramChecks::setSyntaxError(const std::string& shell, const std::string& script,
                                         std::optional<std::string> error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A stored nullopt replaces an earlier error and reads the same as having no entry.
  syntaxErrors_.insert_or_assign({shell, script}, std::move(error));
}

Status MemoryProgramChecks::checkApplication(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return answerFor(applications_, path, Status::Ok());
}

Status MemoryProgramChecks::checkShell(const std::string& shell) {
  std::lock_guard<std::mutex> lock(mutex_);
  return answerFor(shells_, shell, Status::Ok());
}

std::optional<std::string> MemoryProgramChecks::checkScriptSyntax(const std::string& shell,
                                                                  const std::string& script) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The braced pair gets its type from the map's key. The default is spelled out as an optional
  // because a bare nullopt would not match the deduced Value.
  return answerFor(syntaxErrors_, {shell, script}, std::optional<std::string>());
}

}  // namespace quoxel
