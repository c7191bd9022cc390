/*
 * Reads one string-array setting through GIO, checking that the schema and the key exist and that
 * the type fits before a GSettings object is created, since GLib aborts the process on an unknown
 * schema or key.
 */
#include "platform/linux/gsettings_list.h"

#include <gio/gio.h>

namespace quoxel {

std::vector<std::string> gsettingsStringList(const std::string& schema, const std::string& key) {
  std::vector<std::string> values;
  // The default source is borrowed and not released here, while the schema and schema key obtained
  // below are owned references.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return values;
  GSettingsSchema* found = g_settings_schema_source_lookup(source, schema.c_str(), TRUE);
  if (!found) return values;
  bool usable = false;
  if (g_settings_schema_has_key(found, key.c_str())) {
    GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(found, key.c_str());
    usable = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey),
                                  G_VARIANT_TYPE_STRING_ARRAY);
    g_settings_schema_key_unref(schemaKey);
  }
  if (usable) {
    GSettings* settings = g_settings_new_full(found, nullptr, nullptr);
    gchar** list = g_settings_get_strv(settings, key.c_str());
    for (gchar** item = list; item && *item; ++item) values.emplace_back(*item);
    g_strfreev(list);
    g_object_unref(settings);
  }
  g_settings_schema_unref(found);
  return values;
}

}  // namespace quoxel
