/*
 * Holds back the toplevel window's delete event while the backup notifier reports a backup
 * pending. When it is, a modal progress window is shown and runBeforeClose is awaited, then the
 * window is closed again with closing_ set, so that this second close goes through. SIGTERM enters
 * through a GLib signal source and takes the same path, with a timeout that forces the close.
 * alive_ keeps the waiting coroutine from calling a destroyed guard.
 */
#include "app/close_guard.h"

#include <glib-unix.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <csignal>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/app_texts.h"
#include "app/auto_backup_services.h"
#include "app/views/accessible.h"

namespace vidaroradi::app {

namespace {

Task<void> backUpBeforeClose(ServiceContainer& services) {
  return services.notifier(services::autoBackup).runBeforeClose();
}

// The window cannot be deleted, so it ends only through the button or the end of the backup;
// closeNow drops it by resetting progress_.
std::unique_ptr<Gtk::Window> makeProgressWindow(Gtk::Window& parent,
                                                std::function<void()> closeAnyway) {
  const auto& texts = appTexts();
  auto window = std::make_unique<Gtk::Window>();
  window->set_title(texts.autoBackupTitle());
  window->set_transient_for(parent);
  window->set_modal(true);
  window->set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  window->set_resizable(false);
  window->set_deletable(false);
  window->get_style_context()->add_class("app-root");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_border_width(20);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->start();
  row->pack_start(*spinner, Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>(texts.autoBackupRunning()), Gtk::PACK_SHRINK);
  box->pack_start(*row, Gtk::PACK_SHRINK);
  auto* button = makeButton(texts.autoBackupCloseAnyway(), ButtonStyle::outline);
  button->set_halign(Gtk::ALIGN_END);
  button->signal_clicked().connect(std::move(closeAnyway));
  box->pack_start(*button, Gtk::PACK_SHRINK);
  window->add(*box);
  window->show_all();
  return window;
}

}  // namespace

CloseGuard::CloseGuard(Gtk::Widget& root, ServiceContainer& services)
    : root_(root), services_(services) {
  // Attached now and on every hierarchy change, because root may be placed in a window only later.
  hierarchy_ = root_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { attach(); });
  attach();
  // Returning G_SOURCE_CONTINUE keeps the source alive, so that a second SIGTERM reaches
  // onTerminate too.
  termination_ = g_unix_signal_add(
      SIGTERM,
      [](gpointer self) -> gboolean {
        static_cast<CloseGuard*>(self)->onTerminate();
        return G_SOURCE_CONTINUE;
      },
      this);
}

CloseGuard::~CloseGuard() {
  // The source is removed so that a later SIGTERM cannot call into a destroyed guard.
  if (termination_) g_source_remove(termination_);
  terminationDeadline_.disconnect();
  hierarchy_.disconnect();
  delete_.disconnect();
}

void CloseGuard::onTerminate() {
  if (!window_) {
    // No window to close: end as the signal would have ended the program.
    if (GApplication* application = g_application_get_default()) g_application_quit(application);
    return;
  }
  // The second signal, like the deadline, closes without waiting any longer.
  if (terminating_) {
    closeNow();
    return;
  }
  terminating_ = true;
  terminationDeadline_ = Glib::signal_timeout().connect(
      [this] {
        closeNow();
        return false;
      },
      static_cast<unsigned>(kTerminationGrace.count()));
  // Like the close button: onDelete starts the backup of changes that none holds yet.
  if (!progress_) window_->close();
}

void CloseGuard::attach() {
  auto* window = dynamic_cast<Gtk::Window*>(root_.get_toplevel());
  // Same toplevel as before: the existing handler stays.
  if (window == window_) return;
  delete_.disconnect();
  window_ = window;
  if (!window_) return;
  // Connected before the default handler; returning true from onDelete keeps the window open.
  delete_ = window_->signal_delete_event().connect([this](GdkEventAny*) { return onDelete(); },
                                                   false);
}

bool CloseGuard::onDelete() {
  // Set by closeNow, so the close it starts itself passes through.
  if (closing_) return false;
  if (progress_) return true;  // already waiting for the backup
  if (!services_.notifier(services::autoBackup).backupPendingOnClose()) return false;

  progress_ = makeProgressWindow(*window_, [this] { closeNow(); });
  (void)closeAfterBackup(alive_);
  return true;
}

// alive is a by-value parameter, so the check after the await still works once the guard is gone.
Task<void> CloseGuard::closeAfterBackup(std::weak_ptr<bool> alive) {
  try {
    Task<void> backingUp = backUpBeforeClose(services_);
    // Any exception is swallowed, so the window closes after a failed backup as well.
    co_await backingUp;
  } catch (...) {
    // A failed backup does not keep the program open: the card says so next time.
  }
  if (!alive.expired()) closeNow();
}

void CloseGuard::closeNow() {
  // Set before close() so that onDelete lets this close through.
  closing_ = true;
  progress_.reset();
  if (window_) window_->close();
}

}  // namespace vidaroradi::app
