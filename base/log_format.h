#ifndef QUOXEL_BASE_LOG_FORMAT_H_
#define QUOXEL_BASE_LOG_FORMAT_H_

#include <initializer_list>
#include <string>
#include <string_view>

namespace quoxel {

// Replaces each "%@" of `format` in turn by the next argument; arguments are inserted as they
// stand (a "%@" inside an argument is not expanded). Missing arguments leave "(null)".
std::string formatLogMessage(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace quoxel

#endif  // QUOXEL_BASE_LOG_FORMAT_H_
