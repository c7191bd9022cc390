#include "base/log_format.h"

namespace quoxel {

std::string formatLogMessage(std::string_view format,
                             std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  std::size_t start = 0;
  for (std::size_t at = format.find("%@"); at != std::string_view::npos;
       at = format.find("%@", start)) {
    out.append(format.substr(start, at - start));
    out.append(next != args.end() ? *next++ : std::string_view("(null)"));
    start = at + 2;
  }
  out.append(format.substr(start));
  return out;
}

}  // namespace quoxel
