#include <gtest/gtest.h>

#include <string>

#include "kit/quoxel_kit.h"

namespace quoxel {
namespace {

struct BlacklistCase {
  std::string path;
  bool listed;
};

TEST(BlacklistTest, ComparesTheNameBeforeTheFirstFullStopIgnoringCase) {
  const BlacklistCase cases[] = {
      {"/System/Applications/Calculator.app", true},
      {"/Applications/calculator.app", true},
      {"/System/Applications/App Store.app", true},
      {"/System/Applications/Utilities/Time Machine.app", true},
      {"/Applications/Music.app/", true},
      {"Chess", true},
      {"/Applications/Maps.Beta.app", true},
      {"/Applications/..Siri.app", true},
      {"/Applications/VIDEOS.app", true},
      {"/Applications/FaceTime", true},
      {"/Applications/Calculator Pro.app", false},
      {"/Applications/iBooks.app", false},
      {"/Applications/Book.app", false},
      {"/Applications/.app", false},
      {"/Applications/...", false},
      {"/Applications/Safari.app", false},
      {"/Music.app/Contents", false},
      {"", false},
      {"/", false},
  };
  for (const BlacklistCase& c : cases) {
    EXPECT_EQ(QuoxelKit::isApplicationInBlacklist(c.path), c.listed) << c.path;
  }
}

TEST(BlacklistTest, TreatsTextAsUnicodeCharacters) {
  const BlacklistCase cases[] = {
      // "FACETİME": the dotted capital I lower-cases to "i" plus a combining dot, not "i".
      {"/Applications/FACET\u0130ME.app", false},
      {"/Applications/STOCKS.app", true},
      // A full stop followed by a combining mark is one character, not a separator.
      {"/Applications/Chess.\u0301app", false},
      // The Kelvin sign lower-cases to "k".
      {"/Applications/STOC\u212AS.app", true},
      {"/Applications/Books\u0301.app", false},
  };
  for (const BlacklistCase& c : cases) {
    EXPECT_EQ(QuoxelKit::isApplicationInBlacklist(c.path), c.listed) << c.path;
  }
}

}  // namespace
}  // namespace quoxel
