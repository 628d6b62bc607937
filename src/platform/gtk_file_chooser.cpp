/*
 * Shows GTK's native file chooser for opening a file, saving one or picking a folder, and hands
 * back the chosen path through a Task. Each public method builds a chooser parented to the active
 * window, sets it up and passes it to runChooser. runChooser connects the response handler, shows
 * the dialog modally and returns the task at once. The handler resolves the task with the path, or
 * with nothing when the user cancels, and drops the chooser.
 */
#include "platform/gtk_file_chooser.h"

#include <gtk/gtk.h>

#include "platform/file_filter.h"

namespace vidaroradi::platform {

namespace {

Task<std::optional<std::string>> runChooser(GtkFileChooserNative* chooser) {
  TaskSource<std::optional<std::string>> source;
  // A heap copy of the source outlives this function; the response handler takes it into a
  // unique_ptr, so it is deleted when the response arrives.
  auto* boxed = new TaskSource<std::optional<std::string>>(source);  // freed in the handler
  g_signal_connect(chooser, "response",
                   G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                     std::unique_ptr<TaskSource<std::optional<std::string>>> s(
                         static_cast<TaskSource<std::optional<std::string>>*>(data));
                     std::optional<std::string> path;
                     // Any response other than accept gives no path, and so does an accepted
                     // choice that get_filename cannot turn into a local path.
                     if (response == GTK_RESPONSE_ACCEPT) {
                       if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
                         path = name;
                         g_free(name);
                       }
                     }
                     // Drops the reference that gtk_file_chooser_native_new gave, which the
                     // chooser has held since it was built.
                     g_object_unref(dialog);
                     s->setValue(std::move(path));
                   }),
                   boxed);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  return source.task();
}

void addFilter(GtkFileChooserNative* chooser, const std::string& label,
               const std::vector<std::string>& extensions) {
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), makeFileFilter(label, extensions));
}

GtkWindow* activeWindow() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  // With several windows the last active one in the list wins; with none, the chooser gets no
  // parent.
  for (GList* w = windows; w; w = w->next) {
    if (gtk_window_is_active(GTK_WINDOW(w->data))) found = GTK_WINDOW(w->data);
  }
  g_list_free(windows);
  return found;
}

}  // namespace

Task<std::optional<std::string>> NativeFileChooser::openFile(std::string groupLabel,
                                                          std::vector<std::string> extensions) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      nullptr, activeWindow(), GTK_FILE_CHOOSER_ACTION_OPEN, "Öffnen", "Abbrechen");
  addFilter(chooser, groupLabel, extensions);
  return runChooser(chooser);
}

Task<std::optional<std::string>> NativeFileChooser::saveFile(std::string suggestedName,
                                                          std::optional<app::FileType> fileType) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      nullptr, activeWindow(), GTK_FILE_CHOOSER_ACTION_SAVE, "Speichern", "Abbrechen");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggestedName.c_str());
  if (fileType) addFilter(chooser, fileType->label, fileType->extensions);
  return runChooser(chooser);
}

Task<std::optional<std::string>> NativeFileChooser::chooseFolder(std::string title) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title.c_str(), activeWindow(),
                                  GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Auswählen", "Abbrechen");
  gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), TRUE);
  return runChooser(chooser);
}

}  // namespace vidaroradi::platform
