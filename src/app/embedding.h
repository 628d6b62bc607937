#pragma once

// The small C entry through which the native runner hosts the application library. The
// runner knows nothing else of the library.

#include <gtk/gtk.h>

G_BEGIN_DECLS

typedef struct _VidaroradiProject VidaroradiProject;
typedef struct _VidaroradiRegistry VidaroradiRegistry;
typedef struct _VidaroradiRegistrar VidaroradiRegistrar;

// The project: where the library's assets lie (found relative to the executable) and the
// command-line arguments handed on by the runner. Made once the toolkit is initialised and
// before the window, since it starts preparing the program's fonts while the window is made.
VidaroradiProject* vidaroradi_project_new(void);
void vidaroradi_project_set_arguments(VidaroradiProject* project, char** arguments);
void vidaroradi_project_unref(VidaroradiProject* project);

// The view that runs the application. It emits "first-frame" after its first draw.
GtkWidget* vidaroradi_view_new(VidaroradiProject* project);
VidaroradiRegistry* vidaroradi_view_get_registry(GtkWidget* view);
// Files the program is asked to open (its file arguments, or the application's "open"
// signal while it runs): a NULL-terminated array of local paths. A backup among them is
// offered for import; anything else is ignored.
void vidaroradi_view_open_files(GtkWidget* view, char** paths);

// Platform-service registration: one registrar handle per service name.
VidaroradiRegistrar* vidaroradi_registry_get_registrar(VidaroradiRegistry* registry,
                                                      const char* service);
void vidaroradi_registrar_unref(VidaroradiRegistrar* registrar);

// The GTK implementations of the platform services, registered by the runner.
void vidaroradi_file_chooser_register(VidaroradiRegistrar* registrar);
void vidaroradi_printing_register(VidaroradiRegistrar* registrar);
void vidaroradi_url_opener_register(VidaroradiRegistrar* registrar);

G_END_DECLS
