/*
 * Answers questions about content types and programs from tables filled by the setters, all under
 * one mutex. Item types are looked up by exact path, and subtype questions follow the parent table
 * upwards.
 */
#include "platform/memory/memory_content_types.h"

namespace quoxel {

void MemoryContentTypes::setContentType(const std::string& path, const std::string& type) {
  std::lock_guard lock(mutex_);
  types_[path] = type;
}

void MemoryContentTypes::setParentType(const std::string& type, const std::string& parent) {
  std::lock_guard lock(mutex_);
  parents_[type] = parent;
}

void MemoryContentTypes::addProgram(const std::string& program) {
  std::lock_guard lock(mutex_);
  programs_.insert(program);
}

int MemoryContentTypes::subtypeQuestions() const {
  std::lock_guard lock(mutex_);
  return subtypeQuestions_;
}

std::string MemoryContentTypes::contentTypeOfItemAtPath(std::string_view path) {
  std::lock_guard lock(mutex_);
  if (auto type = types_.find(path); type != types_.end()) return type->second;
  return path.ends_with('/') ? "inode/directory" : "application/octet-stream";
}

bool MemoryContentTypes::contentTypeIsA(const std::string& type, const std::string& supertype) {
  std::lock_guard lock(mutex_);
  ++subtypeQuestions_;
  if (supertype.ends_with("/*")) {
    return type.starts_with(std::string_view(supertype).substr(0, supertype.size() - 1));
  }
  // Climbs from the type itself, one parent per type. Only a match or a type without a parent ends
  // the loop, so the parents must not form a cycle.
  for (std::string current = type;;) {
    if (current == supertype) return true;
    auto parent = parents_.find(current);
    if (parent == parents_.end()) return false;
    current = parent->second;
  }
}

bool MemoryContentTypes::programExists(const std::string& program) {
  std::lock_guard lock(mutex_);
  return programs_.contains(program);
}

}  // namespace quoxel
