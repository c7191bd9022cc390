#ifndef QUOXEL_BASE_UUID_H_
#define QUOXEL_BASE_UUID_H_

#include <string>

namespace quoxel {

// A fresh random RFC 4122 version 4 identifier in canonical upper-case form,
// e.g. "1B4E28BA-2FA1-41D2-883F-0016D3CCA427". Thread-safe.
std::string makeUuidString();

}  // namespace quoxel

#endif  // QUOXEL_BASE_UUID_H_
