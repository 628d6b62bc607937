#pragma once

#include <gtkmm/box.h>
#include <sigc++/connection.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "app/services/subscription.h"

namespace vidaroradi::app {

class ServiceContainer;

// Chooses what the window shows from the database session: the shell while the database is
// open, the unlock screen while it is locked, the error text when it cannot be opened, and a
// progress bar otherwise. While the engine opens the file at start-up, the shell is built and
// measured ahead (hidden, when the main loop is otherwise idle), so that the first frame need
// not wait for it after the database; it goes again if the opening fails.
class DatabaseGate : public Gtk::Box {
 public:
  using Make = std::function<std::unique_ptr<Gtk::Widget>()>;
  using MakeError = std::function<std::unique_ptr<Gtk::Widget>(std::exception_ptr)>;

  // Without `errorScreen` the error state is the database error text alone.
  DatabaseGate(ServiceContainer& services, Make shell, Make unlockScreen,
               MakeError errorScreen = {});
  ~DatabaseGate() override;

  // Calls `done` once the gate shows more than its progress bar (the shell, the unlock screen
  // or an error), at once when it does already. Not called after the gate is gone.
  void whenSettled(std::function<void()> done);

 private:
  enum class Showing { nothing, progress, unlock, error, shell };
  void follow();
  void show(Showing what, std::unique_ptr<Gtk::Widget> child);
  void prepareShellWhileOpening();
  void prepareShell();
  std::unique_ptr<Gtk::Widget> takePreparedShell();
  void dropPreparedShell();

  ServiceContainer& services_;
  Make makeShell_;
  Make makeUnlockScreen_;
  MakeError makeErrorScreen_;
  Showing showing_ = Showing::nothing;
  bool settledOnce_ = false;  // the shell is prepared ahead for the first opening only
  std::unique_ptr<Gtk::Widget> child_;
  // The shell built ahead: a hidden child beside the progress bar.
  std::unique_ptr<Gtk::Widget> prepared_;
  sigc::connection pendingPreparation_;
  Subscription openingFile_;
  std::vector<std::function<void()>> settledWaiters_;
  Subscription subscription_;
};

}  // namespace vidaroradi::app
