/*
 * Asks for files without blocking: chooseFiles sets up the chooser, shows it and returns, and the
 * answer comes later through the response signal. The handler collects the paths, takes the dialog
 * down and passes the paths to `done`. GtkOpenPanel::begin puts the kit's options into a
 * FileChoice and turns the resulting paths back into a response code and a URL.
 */
#include "frontends/settings/file_chooser.h"

#include "frontends/settings/gtk_support.h"

namespace quoxel::settings {

void chooseFiles(GtkWindow* parent, const FileChoice& choice,
                 std::function<void(std::vector<std::string> paths)> done) {
  // A native dialog is not a widget and no window owns it. The reference made here keeps it alive
  // while it is shown, until the response handler has it dropped.
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      choice.title.c_str(), parent, choice.action, choice.acceptLabel.c_str(), _("_Cancel"));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, choice.multiple);
  gtk_file_chooser_set_create_folders(chooser, choice.createFolders);
  if (choice.imagesOnly) {
    GtkFileFilter* images = gtk_file_filter_new();
    gtk_file_filter_set_name(images, _("Images"));
    gtk_file_filter_add_pixbuf_formats(images);
    gtk_file_chooser_add_filter(chooser, images);
    g_object_unref(images);
  }
  if (choice.startFolder) {
    GFile* folder = g_file_new_for_path(choice.startFolder->c_str());
    // A folder that does not exist yet leaves the chooser where it starts by itself.
    gtk_file_chooser_set_current_folder(chooser, folder, nullptr);
    g_object_unref(folder);
  }
  connectSignal<void, int>(native, "response", [native, done = std::move(done)](int response) {
    std::vector<std::string> paths;
    if (response == GTK_RESPONSE_ACCEPT) {
      GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(native));
      for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
        GFile* file = G_FILE(g_list_model_get_item(files, i));
        // A file without a local path, as on some remote locations, gives null and is left out, so
        // even an accepted choice can end in an empty list.
        if (gchar* path = g_file_get_path(file)) {
          paths.emplace_back(path);
          g_free(path);
        }
        g_object_unref(file);
      }
      g_object_unref(files);
    }
    // This hides the dialog but does not give up the reference made above.
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
    done(std::move(paths));
    // The dialog goes once its signal has returned.
    runSoon([native] { g_object_unref(native); });
  });
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void GtkOpenPanel::begin(const OpenPanelOptions& options, OpenPanelCompletion completion) {
  FileChoice choice;
  choice.title = options.canChooseDirectories ? _("Choose a Folder") : _("Choose a File");
  choice.acceptLabel = _("_Choose");
  choice.action = options.canChooseDirectories && !options.canChooseFiles
                      ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                      : GTK_FILE_CHOOSER_ACTION_OPEN;
  choice.multiple = options.allowsMultipleSelection;
  choice.createFolders = options.canCreateDirectories;
  if (options.directoryURL) choice.startFolder = options.directoryURL->path();
  chooseFiles(parent_(), choice,
              [completion = std::move(completion)](std::vector<std::string> paths) {
                // An empty list counts as a cancel, also when files were chosen but none has a
                // local path.
                if (paths.empty()) {
                  completion(kModalResponseCancel, std::nullopt);
                } else {
                  completion(kModalResponseOK, Url::fileURLWithPath(paths.front()));
                }
              });
}

}  // namespace quoxel::settings
