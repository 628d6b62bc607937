#pragma once

#include <gtk/gtk.h>

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// Creates the application: non-unique, so every start opens a window of its own; it handles
// "open", so that the desktop can start it with a backup file (and open one while it runs).
MyApplication* my_application_new();
