#include "app/embedding.h"

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/embedding_internal.h"
#include "app/font_registration.h"
#include "app/platform_services.h"

struct _VidaroradiProject {
  int refCount = 1;
  std::vector<std::string> arguments;
  // Started with the project, which the runner makes before its window: the fonts are
  // registered while the toolkit makes the window (loading its theme takes longer).
  std::shared_ptr<vidaroradi::app::FontRegistration> fonts;
};

struct _VidaroradiRegistry {
  std::shared_ptr<vidaroradi::app::PlatformServices> services;
};

struct _VidaroradiRegistrar {
  std::shared_ptr<vidaroradi::app::PlatformServices> services;
  std::string service;
};

namespace {

// The view: a container that hosts the application's root widget and announces its first
// drawn frame, so the runner can show the window without an empty flash.
struct ViewState {
  VidaroradiRegistry registry{std::make_shared<vidaroradi::app::PlatformServices>()};
  std::unique_ptr<vidaroradi::app::Application> application;
  bool firstFrameSent = false;
};

constexpr const char* kStateKey = "vidaroradi-view-state";
guint firstFrameSignal = 0;

GType viewType() {
  static GType type = 0;
  if (type == 0) {
    GTypeInfo info{};
    info.class_size = sizeof(GtkEventBoxClass);
    info.instance_size = sizeof(GtkEventBox);
    info.class_init = [](gpointer klass, gpointer) {
      firstFrameSignal = g_signal_new("first-frame", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
                                      0, nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
    };
    type = g_type_register_static(GTK_TYPE_EVENT_BOX, "VidaroradiView", &info, GTypeFlags(0));
  }
  return type;
}

ViewState* stateOf(GtkWidget* view) {
  return static_cast<ViewState*>(g_object_get_data(G_OBJECT(view), kStateKey));
}

// How long the window may stay hidden while the data open: a quick opening shows its result
// in the first frame; a slow one (a large file, a slow disk) shows the progress bar.
constexpr guint kHiddenWhileOpeningMs = 150;

// The runner keeps the window hidden until "first-frame", so the frame cannot wait for a
// real draw of the hidden window: it is announced (in an idle, once the main loop has laid
// the content out) when the application shows its first content, at the latest after
// kHiddenWhileOpeningMs. Announcing it with the progress bar instead cost a whole frame
// interval before the class list appeared.
void announceFirstFrame(GtkWidget* view) {
  ViewState* state = stateOf(view);
  if (state->firstFrameSent || !state->application) return;
  state->firstFrameSent = true;
  g_object_ref(view);
  g_idle_add(
      [](gpointer data) -> gboolean {
        g_signal_emit(data, firstFrameSignal, 0);
        g_object_unref(data);
        return G_SOURCE_REMOVE;
      },
      view);
}

void afterRealize(GtkWidget* view, gpointer) {
  ViewState* state = stateOf(view);
  // The application and its gate go with the view, and with them this callback.
  state->application->whenFirstContentShown([view] { announceFirstFrame(view); });
  g_object_ref(view);
  g_timeout_add(kHiddenWhileOpeningMs,
                [](gpointer data) -> gboolean {
                  announceFirstFrame(GTK_WIDGET(data));
                  g_object_unref(data);
                  return G_SOURCE_REMOVE;
                },
                view);
}

// The application goes while its widgets are still whole: a container's destroy handler
// takes its children apart only after the handlers connected here have run.
void onDestroy(GtkWidget* view, gpointer) { stateOf(view)->application.reset(); }

gboolean afterDraw(GtkWidget* view, cairo_t*, gpointer) {
  announceFirstFrame(view);
  return FALSE;
}

}  // namespace

extern "C" {

VidaroradiProject* vidaroradi_project_new(void) {
  auto* project = new _VidaroradiProject();  // freed by its last unref
  project->fonts = vidaroradi::app::startFontRegistration();
  return project;
}

void vidaroradi_project_set_arguments(VidaroradiProject* project, char** arguments) {
  project->arguments.clear();
  for (char** a = arguments; a && *a; ++a) project->arguments.emplace_back(*a);
}

void vidaroradi_project_unref(VidaroradiProject* project) {
  if (--project->refCount == 0) delete project;
}

GtkWidget* vidaroradi_view_new(VidaroradiProject* project) {
  GtkWidget* view = GTK_WIDGET(g_object_new(viewType(), nullptr));
  auto* state = new ViewState();  // freed with the view
  g_object_set_data_full(G_OBJECT(view), kStateKey, state,
                         [](gpointer data) { delete static_cast<ViewState*>(data); });
  // The arguments are kept for the runner's contract; files reach the application through
  // vidaroradi_view_open_files, as the runner receives them with its "open" signal.
  (void)project->arguments;
  state->application =
      vidaroradi::app::Application::create(state->registry.services, project->fonts);
  gtk_container_add(GTK_CONTAINER(view), GTK_WIDGET(state->application->rootWidget().gobj()));
  g_signal_connect_after(view, "realize", G_CALLBACK(afterRealize), nullptr);
  g_signal_connect(view, "destroy", G_CALLBACK(onDestroy), nullptr);
  g_signal_connect_after(view, "draw", G_CALLBACK(afterDraw), nullptr);
  return view;
}

VidaroradiRegistry* vidaroradi_view_get_registry(GtkWidget* view) {
  return &stateOf(view)->registry;
}

void vidaroradi_view_open_files(GtkWidget* view, char** paths) {
  std::vector<std::string> files;
  for (char** p = paths; p && *p; ++p) files.emplace_back(*p);
  stateOf(view)->application->openFiles(files);
}

VidaroradiRegistrar* vidaroradi_registry_get_registrar(VidaroradiRegistry* registry,
                                                      const char* service) {
  return new _VidaroradiRegistrar{registry->services, service};
}

void vidaroradi_registrar_unref(VidaroradiRegistrar* registrar) { delete registrar; }

}  // extern "C"

namespace vidaroradi::app {

PlatformServices& servicesOf(VidaroradiRegistrar* registrar) { return *registrar->services; }

PlatformServices& servicesOf(VidaroradiRegistry* registry) { return *registry->services; }

Application& applicationOf(GtkWidget* view) { return *stateOf(view)->application; }

}  // namespace vidaroradi::app
