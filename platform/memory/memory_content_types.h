#ifndef QUOXEL_PLATFORM_MEMORY_MEMORY_CONTENT_TYPES_H_
#define QUOXEL_PLATFORM_MEMORY_MEMORY_CONTENT_TYPES_H_

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/content_types.h"

namespace quoxel {

// Types and programs as a test sets them. An item has the type set for its path, else
// "inode/directory" for a path ending in "/", else "application/octet-stream". A type is a
// type, "media/*" is every type of its media, and parents set with setParentType count.
class MemoryContentTypes final : public ContentTypes {
 public:
  void setContentType(const std::string& path, const std::string& type);
  void setParentType(const std::string& type, const std::string& parent);
  void addProgram(const std::string& program);
  // How often contentTypeIsA was asked.
  int subtypeQuestions() const;

  std::string contentTypeOfItemAtPath(std::string_view path) override;
  bool contentTypeIsA(const std::string& type, const std::string& supertype) override;
  bool programExists(const std::string& program) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> types_;
  std::map<std::string, std::string> parents_;
  std::set<std::string> programs_;
  int subtypeQuestions_ = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_MEMORY_MEMORY_CONTENT_TYPES_H_
