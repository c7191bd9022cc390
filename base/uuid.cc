#include "base/uuid.h"

#include <uuid/uuid.h>

namespace quoxel {

std::string makeUuidString() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  char text[37];
  uuid_unparse_upper(uuid, text);
  return std::string(text);
}

}  // namespace quoxel
