#include "my_application.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "app/embedding.h"
#include "view_host.h"
#include "window_decoration.h"

namespace {
constexpr const char* kApplicationId = "de.vidaroradi.Vidaroradi";
constexpr const char* kTitle = "Vidaroradi";
}  // namespace

struct _MyApplication {
  GtkApplication parent_instance;
  char** entryArguments;  // the arguments after the program name; owned
  GtkWidget* view;        // the main window's application view; cleared when it goes
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

namespace {

void registerPlatformServices(VidaroradiRegistry* registry) {
  struct Entry {
    const char* name;
    void (*registerWith)(VidaroradiRegistrar*);
  };
  const Entry services[] = {
      {"file_chooser", vidaroradi_file_chooser_register},
      {"printing", vidaroradi_printing_register},
      {"url_opener", vidaroradi_url_opener_register},
  };
  for (const auto& service : services) {
    VidaroradiRegistrar* registrar = vidaroradi_registry_get_registrar(registry, service.name);
    service.registerWith(registrar);
    vidaroradi_registrar_unref(registrar);
  }
}

std::optional<std::string> environment(const char* name) {
  const char* value = g_getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void decorate(GtkWindow* window) {
  using vidaroradi::runner::Decoration;
  bool isX11 = false;
  std::optional<std::string> windowManager;
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    isX11 = true;
    if (const char* name = gdk_x11_screen_get_window_manager_name(screen)) windowManager = name;
  }
#endif
  gtk_window_set_title(window, kTitle);
  switch (vidaroradi::runner::chooseDecoration(isX11, windowManager,
                                               environment("XDG_CURRENT_DESKTOP"))) {
    case Decoration::headerBar: {
      GtkHeaderBar* headerBar = GTK_HEADER_BAR(gtk_header_bar_new());
      gtk_widget_show(GTK_WIDGET(headerBar));
      gtk_header_bar_set_title(headerBar, kTitle);
      gtk_header_bar_set_show_close_button(headerBar, TRUE);
      gtk_window_set_titlebar(window, GTK_WIDGET(headerBar));
      break;
    }
    case Decoration::windowManagerBar:
    case Decoration::titleOnly:
      break;
    case Decoration::undecorated:
      gtk_window_set_decorated(window, FALSE);
      break;
  }
}

void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  // Before the window: the project starts preparing the fonts while the window is made.
  VidaroradiProject* project = vidaroradi_project_new();
  vidaroradi_project_set_arguments(project, self->entryArguments);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));
  decorate(window);
  gtk_window_set_default_size(window, 1280, 720);

  GtkWidget* view =
      vidaroradi::runner::hostApplicationView(window, project, registerPlatformServices);
  vidaroradi_project_unref(project);
  self->view = view;
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&self->view));
  // The program's icon is named after the application id, like its desktop entry; the view
  // has made the icons installed with the program known to the icon theme. It is set once the
  // window shows its first frame: looking it up loads the icon theme, which the first frame
  // itself does not need.
  g_signal_connect_after(view, "first-frame", G_CALLBACK(+[](GtkWidget* shown, gpointer) {
                           g_idle_add(
                               [](gpointer toplevel) -> gboolean {
                                 gtk_window_set_icon_name(GTK_WINDOW(toplevel), kApplicationId);
                                 g_object_unref(toplevel);
                                 return G_SOURCE_REMOVE;
                               },
                               g_object_ref(gtk_widget_get_toplevel(shown)));
                         }),
                         nullptr);
}

// Files to open: those the program was started with, or those the desktop opens with it
// while it runs. The main window comes first (as on a plain start); the application then
// decides what to do with each file (it offers a backup for import and ignores the rest).
void my_application_open(GApplication* application, GFile** files, gint count, const gchar*) {
  MyApplication* self = MY_APPLICATION(application);
  if (!self->view) my_application_activate(application);
  if (!self->view) return;
  std::vector<gchar*> paths;
  for (gint i = 0; i < count; ++i) {
    // Files that are not local (a URI of a remote share) have no path; they are ignored.
    if (gchar* path = g_file_get_path(files[i])) paths.push_back(path);
  }
  paths.push_back(nullptr);
  vidaroradi_view_open_files(self->view, paths.data());
  for (gchar* path : paths) g_free(path);
}

gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                           int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  self->entryArguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }
  const guint count = g_strv_length(self->entryArguments);
  if (count == 0) {
    g_application_activate(application);
  } else {
    // Each argument as a file, relative to the working directory or a URI (as a desktop
    // entry's %U hands them over).
    std::vector<GFile*> files;
    for (guint i = 0; i < count; ++i) {
      files.push_back(g_file_new_for_commandline_arg(self->entryArguments[i]));
    }
    g_application_open(application, files.data(), static_cast<gint>(files.size()), "");
    for (GFile* file : files) g_object_unref(file);
  }
  *exit_status = 0;
  return TRUE;
}

void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entryArguments, g_strfreev);
  if (self->view) {
    g_object_remove_weak_pointer(G_OBJECT(self->view), reinterpret_cast<gpointer*>(&self->view));
    self->view = nullptr;
  }
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

}  // namespace

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->open = my_application_open;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication*) {}

MyApplication* my_application_new() {
  g_set_prgname(kApplicationId);
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", kApplicationId,
                                     "flags",
                                     static_cast<GApplicationFlags>(G_APPLICATION_NON_UNIQUE |
                                                                    G_APPLICATION_HANDLES_OPEN),
                                     nullptr));
}
