#ifndef QUOXEL_PLATFORM_CONTENT_TYPES_H_
#define QUOXEL_PLATFORM_CONTENT_TYPES_H_

#include <string>
#include <string_view>

namespace quoxel {

// Content types ("image/png") as the desktop's shared MIME database names them, and the
// programs of this system, for the conditions of actions. Asked while a menu is built, on the
// file manager's thread: nothing here reads a file's contents. Thread-safe.
class ContentTypes {
 public:
  ContentTypes() = default;
  ContentTypes(const ContentTypes&) = delete;
  ContentTypes& operator=(const ContentTypes&) = delete;
  virtual ~ContentTypes() = default;

  // The type of the item at `path` without reading it: "inode/directory" for a folder (links
  // followed), else the type its name suggests, "application/octet-stream" when the name
  // suggests none or the item does not exist as a folder.
  virtual std::string contentTypeOfItemAtPath(std::string_view path) = 0;

  // Whether `type` is `supertype` or a subtype of it ("image/svg+xml" is an "application/xml";
  // "image/*" stands for every image type).
  virtual bool contentTypeIsA(const std::string& type, const std::string& supertype) = 0;

  // Whether `program` exists: an absolute path of an executable file, or a name with an
  // executable file in a folder of PATH. May answer from what it found before while the folders
  // of PATH are unchanged.
  virtual bool programExists(const std::string& program) = 0;
};

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_CONTENT_TYPES_H_
