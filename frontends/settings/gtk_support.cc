/*
 * Small helpers between the settings pages and GTK. Callbacks given as std::function are moved to
 * the heap, passed through GLib as plain pointers and deleted by the destroy notification once
 * GLib drops them. The widget makers return new widgets with the text that screen readers need
 * already set, and the text helpers return strings of their own, freeing what GLib allocated.
 */
#include "frontends/settings/gtk_support.h"

#include <algorithm>

namespace quoxel::settings {
namespace {

gboolean runOnce(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // Ends the idle source after one run, upon which GLib calls release on the function.
  return G_SOURCE_REMOVE;
}

void release(gpointer data) { delete static_cast<std::function<void()>*>(data); }

gboolean runShortcut(GtkWidget*, GVariant*, gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // Reports the shortcut as handled, so the key press goes no further.
  return TRUE;
}

}  // namespace

// Does not call `function` itself: it runs from the main loop at idle priority, after waiting
// events of higher priority.
void runSoon(std::function<void()> function) {
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, runOnce, new std::function<void()>(std::move(function)),
                  release);
}

void addShortcut(GtkWidget* widget, const char* shortcut, std::function<void()> function) {
  GtkEventController* controller = gtk_shortcut_controller_new();
  GtkShortcutAction* action =
      gtk_callback_action_new(runShortcut, new std::function<void()>(std::move(function)), release);
  // Nothing is released here because ownership passes along: the shortcut takes the trigger and
  // the action, the controller the shortcut, and the widget the controller. The function thus
  // lives as long as the action.
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(controller),
      gtk_shortcut_new(gtk_shortcut_trigger_parse_string(shortcut), action));
  gtk_widget_add_controller(widget, controller);
}

void setAccessibleLabel(GtkWidget* widget, const std::string& label) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 label.c_str(), -1);
}

GtkWidget* textButton(const char* mnemonicLabel) {
  // The label is a child of its own: a button's "label" is read out twice by GTK 4.8.
  GtkWidget* button = gtk_button_new();
  GtkWidget* label = gtk_label_new_with_mnemonic(mnemonicLabel);
  // Points the mnemonic at the button, so that Alt+A for "_Add" activates it and not the label.
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), button);
  gtk_button_set_child(GTK_BUTTON(button), label);
  return button;
}

// `button` must come from textButton, as its child is taken to be a label. Keeping that label also
// keeps its link to the button.
void setTextButtonLabel(GtkWidget* button, const char* mnemonicLabel) {
  gtk_label_set_text_with_mnemonic(GTK_LABEL(gtk_button_get_child(GTK_BUTTON(button))),
                                   mnemonicLabel);
}

GtkWidget* iconButton(const char* iconName, const std::string& label) {
  GtkWidget* button = gtk_button_new_from_icon_name(iconName);
  gtk_widget_add_css_class(button, "flat");
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  gtk_widget_set_tooltip_text(button, label.c_str());
  setAccessibleLabel(button, label);
  return button;
}

GtkWidget* imageWidget(const Image& image, int size) {
  GtkWidget* picture = gtk_image_new();
  gtk_image_set_pixel_size(GTK_IMAGE(picture), size);
  if (image.pixelWidth > 0 && image.pixelHeight > 0 && image.rgba) {
    // Borrows the pixels without copying them. Rows follow each other without padding, four bytes
    // a pixel, so `rgba` must hold width * height * 4 bytes.
    GdkPixbuf* pixels =
        gdk_pixbuf_new_from_data(image.rgba->data(), GDK_COLORSPACE_RGB, TRUE, 8, image.pixelWidth,
                                 image.pixelHeight, image.pixelWidth * 4, nullptr, nullptr);
    // Kept at twice the size shown (for scaled displays), not at the image's own size: a list
    // shows a couple of hundred of them at a time.
    const int most = 2 * size;
    if (image.pixelWidth > most || image.pixelHeight > most) {
      // The smaller ratio keeps the proportions: at size 32 the limit is 64, so 256x128 is scaled
      // by 0.25 to 64x32. A very flat image, 1000x4, would get height 0, hence the minimum of 1.
      const double scale = std::min(static_cast<double>(most) / image.pixelWidth,
                                    static_cast<double>(most) / image.pixelHeight);
      GdkPixbuf* scaled = gdk_pixbuf_scale_simple(
          pixels, std::max(1, static_cast<int>(image.pixelWidth * scale)),
          std::max(1, static_cast<int>(image.pixelHeight * scale)), GDK_INTERP_BILINEAR);
      g_object_unref(pixels);
      pixels = scaled;
    } else {
      // The texture must own its pixels: `image` goes when this returns.
      GdkPixbuf* copy = gdk_pixbuf_copy(pixels);
      g_object_unref(pixels);
      pixels = copy;
    }
    GdkTexture* texture = gdk_texture_new_for_pixbuf(pixels);
    g_object_unref(pixels);
    gtk_image_set_from_paintable(GTK_IMAGE(picture), GDK_PAINTABLE(texture));
    g_object_unref(texture);
  }
  // Decorative: the row's title names what it shows.
  gtk_accessible_update_property(GTK_ACCESSIBLE(picture), GTK_ACCESSIBLE_PROPERTY_LABEL, "", -1);
  return picture;
}

std::string displayPath(const std::string& path) {
  const std::string home = g_get_home_dir();
  if (home.size() <= 1 || !path.starts_with(home)) return path;
  if (path.size() == home.size()) return "~";
  // The next character must be a slash: with home /home/u, /home/u/x becomes ~/x but /home/u2
  // stays whole.
  return path[home.size()] == '/' ? "~" + path.substr(home.size()) : path;
}

std::string boundedText(const std::string& text, std::size_t characters) {
  // A character takes at most four bytes: only that much of a long text is looked at.
  const std::size_t bytes = std::min(text.size(), characters * 4);
  // The cut may fall inside a character; the broken bytes are replaced, so the counting below
  // works on valid UTF-8.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(bytes));
  std::string result = valid;
  if (g_utf8_strlen(valid, -1) > static_cast<glong>(characters)) {
    result.assign(valid, g_utf8_offset_to_pointer(valid, static_cast<glong>(characters)));
    result += "…";
  } else if (bytes < text.size()) {
    result += "…";
  }
  g_free(valid);
  return result;
}

// `format`, translated or not, must hold one %s and no other conversion, since a single string is
// passed.
std::string Format::operator()(const char* format, const std::string& argument) const {
  gchar* text = g_strdup_printf(format, argument.c_str());
  std::string result = text;
  g_free(text);
  return result;
}

}  // namespace quoxel::settings
