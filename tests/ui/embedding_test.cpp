// The C entry the runner uses: the window stays hidden until the view announces its first
// frame, so that announcement must come without the window ever being shown.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "app/embedding.h"
#include "support/temp_dir.h"
#include "ui/support/gtk_session.h"
#include "ui/support/wait.h"

namespace vidaroradi::testing::ui {
namespace {

TEST(Embedding, AHiddenWindowGetsItsFirstFrameAndIsShownThen) {
  ensureGtk();
  TempDir home;
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  VidaroradiProject* project = vidaroradi_project_new();
  char* arguments[] = {const_cast<char*>("--ignored"), nullptr};
  vidaroradi_project_set_arguments(project, arguments);
  GtkWidget* view = vidaroradi_view_new(project);
  gtk_widget_show(view);
  gtk_container_add(GTK_CONTAINER(window), view);
  int frames = 0;
  g_signal_connect(view, "first-frame", G_CALLBACK(+[](GtkWidget* v, gpointer count) {
                     ++*static_cast<int*>(count);
                     gtk_widget_show(gtk_widget_get_toplevel(v));
                   }),
                   &frames);
  gtk_widget_realize(view);
  vidaroradi_project_unref(project);

  EXPECT_FALSE(gtk_widget_get_visible(window));
  ASSERT_TRUE(waitUntil([&] { return frames > 0; }, std::chrono::seconds(10)));
  EXPECT_TRUE(gtk_widget_get_visible(window));
  EXPECT_TRUE(waitUntil([&] { return gtk_widget_get_mapped(window) != 0; },
                        std::chrono::seconds(10)));
  EXPECT_EQ(frames, 1);  // announced once, also after the real draws that follow
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
