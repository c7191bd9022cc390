// What only Nemo asks of the module, besides its menus.
#include <gtest/gtest.h>
#include <libnemo-extension/nemo-name-and-desc-provider.h>

#include "frontends/tests/host_session.h"

namespace quoxel::testing {
namespace {

// Nemo's Plugins list finds the provider by its interface and shows "name:::description".
TEST(NemoHostTest, PluginsListNamesAndDescribesTheModule) {
  GObject* provider = HostSession::get().host().provider();
  ASSERT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(provider, NEMO_TYPE_NAME_AND_DESC_PROVIDER));
  GList* entries =
      nemo_name_and_desc_provider_get_name_and_desc(NEMO_NAME_AND_DESC_PROVIDER(provider));
  ASSERT_EQ(g_list_length(entries), 1u);
  EXPECT_STREQ(static_cast<const char*>(entries->data),
               "Quoxel:::Your own actions on the files of the folders you choose");
  g_list_free_full(entries, g_free);
}

}  // namespace
}  // namespace quoxel::testing
