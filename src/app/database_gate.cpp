#include "app/database_gate.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <utility>
#include <variant>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/error_text.h"

namespace vidaroradi::app {

namespace {

// A progress bar 160 pixels wide in the centre: it pulses while shown, and shows how much is
// done once a long replacement of the data (a large import) reports it.
class CentredProgress : public Gtk::Box {
 public:
  explicit CentredProgress(const std::shared_ptr<data::DatabaseSession>& session) {
    bar_.set_size_request(160, -1);
    bar_.set_halign(Gtk::ALIGN_CENTER);
    bar_.set_valign(Gtk::ALIGN_CENTER);
    pack_start(bar_, Gtk::PACK_EXPAND_WIDGET);
    pulse_ = Glib::signal_timeout().connect(
        [this] {
          bar_.pulse();
          return true;
        },
        100);
    if (session) {
      progress_ = session->subscribeReplaceProgress([this](const std::optional<double>& share) {
        if (!share) return;
        pulse_.disconnect();
        bar_.set_fraction(*share);
      });
    }
    show_all();
  }
  ~CentredProgress() override { pulse_.disconnect(); }

 private:
  Gtk::ProgressBar bar_;
  sigc::connection pulse_;
  Subscription progress_;
};

std::unique_ptr<Gtk::Widget> centredError(const std::string& message) {
  auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* text = Gtk::make_managed<ErrorText>(appTexts().databaseError(message));
  text->set_line_wrap(true);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_halign(Gtk::ALIGN_CENTER);
  text->set_valign(Gtk::ALIGN_CENTER);
  text->set_margin_top(24);
  text->set_margin_bottom(24);
  text->set_margin_start(24);
  text->set_margin_end(24);
  box->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  box->show_all();
  return box;
}

}  // namespace

DatabaseGate::DatabaseGate(ServiceContainer& services, Make shell, Make unlockScreen,
                           MakeError errorScreen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      makeShell_(std::move(shell)),
      makeUnlockScreen_(std::move(unlockScreen)),
      makeErrorScreen_(std::move(errorScreen)) {
  subscription_ = services_.listen<SessionState>(
      services::databaseSession, [this](const SessionState&) { follow(); },
      [this](std::exception_ptr) { follow(); });
  follow();
}

DatabaseGate::~DatabaseGate() {
  openingFile_.reset();
  pendingPreparation_.disconnect();
  subscription_.reset();
  dropPreparedShell();
  if (child_) remove(*child_);
}

void DatabaseGate::follow() {
  const SessionState* state = nullptr;
  std::string failure;
  try {
    state = &services_.read(services::databaseSession);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!state) return show(Showing::error, centredError(failure));
  if (state->isData()) {
    if (std::holds_alternative<data::DatabaseOpen>(*state->value())) {
      // A new state on the same open data (a password change) keeps the shell as it is.
      if (showing_ != Showing::shell) show(Showing::shell, takePreparedShell());
    } else if (showing_ != Showing::unlock) {
      dropPreparedShell();
      show(Showing::unlock, makeUnlockScreen_());
    }
    return;
  }
  if (state->hasError()) {
    dropPreparedShell();
    return show(Showing::error, makeErrorScreen_ ? makeErrorScreen_(state->error())
                                                 : centredError(state->errorMessage()));
  }
  if (showing_ != Showing::progress) {
    show(Showing::progress, std::make_unique<CentredProgress>(
                                services_.notifier(services::databaseSession).session()));
  }
  if (!settledOnce_) prepareShellWhileOpening();
}

void DatabaseGate::prepareShellWhileOpening() {
  // The session exists once the data directory is known, which may be a later state.
  auto session = services_.notifier(services::databaseSession).session();
  if (!session || openingFile_.active() || prepared_) return;
  // Once the engine has the file: the steps before it each wait for the main loop. Below
  // every other priority, so the shell only fills the time the main loop waits for the
  // database.
  openingFile_ = session->subscribeOpeningFile([this](const bool& opening) {
    if (!opening || prepared_ || pendingPreparation_.connected()) return;
    pendingPreparation_ = Glib::signal_idle().connect(
        [this] {
          prepareShell();
          return false;
        },
        Glib::PRIORITY_LOW);
  });
}

void DatabaseGate::prepareShell() {
  if (showing_ != Showing::progress || prepared_) return;
  prepared_ = makeShell_();
  // Measuring works out the styles, fonts and text sizes of every widget, which the widgets
  // keep for the first frame. Only a shown widget is measured; one that is not child-visible
  // is not mapped with a shown window (a slow opening shows the progress bar). Hidden again
  // before anything could lay it out beside the progress bar.
  prepared_->show();
  prepared_->set_child_visible(false);
  pack_start(*prepared_, Gtk::PACK_EXPAND_WIDGET);
  int minimum = 0;
  int natural = 0;
  prepared_->get_preferred_width(minimum, natural);
  prepared_->get_preferred_height_for_width(natural, minimum, natural);
  prepared_->hide();
  prepared_->set_child_visible(true);
}

std::unique_ptr<Gtk::Widget> DatabaseGate::takePreparedShell() {
  openingFile_.reset();
  pendingPreparation_.disconnect();
  return prepared_ ? std::move(prepared_) : makeShell_();
}

void DatabaseGate::dropPreparedShell() {
  openingFile_.reset();
  pendingPreparation_.disconnect();
  if (!prepared_) return;
  remove(*prepared_);
  prepared_.reset();
}

void DatabaseGate::show(Showing what, std::unique_ptr<Gtk::Widget> child) {
  if (child_) remove(*child_);
  child_ = std::move(child);
  showing_ = what;
  // The prepared shell is a child already.
  if (child_->get_parent() != this) pack_start(*child_, Gtk::PACK_EXPAND_WIDGET);
  child_->show();
  if (what == Showing::progress) return;
  settledOnce_ = true;
  for (auto& done : std::exchange(settledWaiters_, {})) done();
}

void DatabaseGate::whenSettled(std::function<void()> done) {
  if (showing_ == Showing::nothing || showing_ == Showing::progress) {
    settledWaiters_.push_back(std::move(done));
  } else {
    done();
  }
}

}  // namespace vidaroradi::app
