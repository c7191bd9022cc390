#include "base/log_format.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

TEST(LogFormatTest, ArgumentsAreData) {
  struct Case {
    std::string_view format;
    std::initializer_list<std::string_view> args;
    std::string expected;
  };
  const Case cases[] = {
      {"FinderSync() launched from %@",
       {"/opt/Quoxel.app"},
       "FinderSync() launched from /opt/Quoxel.app"},
      {"failed to remove runner: %@ %@", {"a", "b"}, "failed to remove runner: a b"},
      {"%@", {"%@ %@"}, "%@ %@"},
      {"%@%@", {"%@", "x"}, "%@x"},
      {"script copied to %@", {"/tmp/%s%n%d%x"}, "script copied to /tmp/%s%n%d%x"},
      {"%@ and %@", {"one"}, "one and (null)"},
      {"complete", {"unused"}, "complete"},
      {"%s %n %@ %%@", {"v", "w"}, "%s %n v %w"},
      {"", {}, ""},
      {"50% done %", {}, "50% done %"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatLogMessage(c.format, c.args), c.expected) << c.format;
}

}  // namespace
}  // namespace quoxel
