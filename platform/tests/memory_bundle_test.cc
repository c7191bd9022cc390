/*
 * Covers how MemoryBundle looks up strings, with their fallbacks, and named images, which are
 * found until they are removed.
 */
#include "platform/memory/memory_bundle.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

TEST(MemoryBundleTest, StringsFallBackToTheValueThenTheKey) {
  MemoryBundle bundle;
  bundle.setLocalizedString("Error", "Fehler");
  EXPECT_EQ(bundle.localizedString("Error", "Oops"), "Fehler");
  EXPECT_EQ(bundle.localizedString("Okay", "OK"), "OK");
  EXPECT_EQ(bundle.localizedString("Okay"), "Okay");
  bundle.setImage("MenuIcon", Image{});
  ASSERT_TRUE(bundle.imageNamed("MenuIcon"));
  // The image went in under a key without a name of its own; the stored one carries the key.
  EXPECT_EQ(bundle.imageNamed("MenuIcon")->name, "MenuIcon");
  bundle.removeImage("MenuIcon");
  EXPECT_FALSE(bundle.imageNamed("MenuIcon"));
}

}  // namespace
}  // namespace quoxel
