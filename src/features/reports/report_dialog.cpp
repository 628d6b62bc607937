/*
 * Builds the report dialog and the coroutines behind its print and save actions. showReportDialog
 * creates a ReportDialog that its own coroutine frame owns, and waits for closed(); the dialog is
 * destroyed when that wait ends. Print and save copy the sources, the report function and the
 * choices, then run a guarded task. That task renders through renderReport, which reads the
 * gradebook and fonts afresh and builds a new ReportBuilder. It then either hands the PDF to the
 * platform printer or writes it to the chosen path on a background thread. Because an action can
 * outlive the dialog, each action holds the shared alive flag and checks it after every await.
 */
#include "features/reports/report_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/views/accessible.h"
#include "app/views/form_dialog.h"
#include "app/views/run_guarded.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "data/async/main_loop.h"
#include "data/storage/atomic_file.h"
#include "features/reports/report_fonts.h"
#include "l10n/app_localizations.h"

namespace vidaroradi::features {
namespace {

// Dialog and report texts always come from the catalogue looked up for "de".
const l10n::AppLocalizations& texts() { return l10n::lookupAppLocalizations("de"); }

// Renders the report from the class's current gradebook, with the fonts read afresh.
//
// Every coroutine here awaits only named tasks: GCC 12 destroys some temporaries of a
// co_await expression twice.
Task<PdfBytes> renderReport(ReportSources sources, ReportFunction report, ReportChoices choices) {
  auto reading = sources.readGradebook();
  const data::GradebookRef gradebook = co_await reading;
  // A null gradebook from the source is reported as a missing class.
  if (!gradebook) throw std::runtime_error("Class not found");
  auto loading = ReportFonts::load();
  const ReportFonts fonts = co_await loading;
  // The poor-results rule is optional in the sources; without it the default rule applies.
  const ReportBuilder builder(
      gradebook, fonts, texts(), sources.averageDecimals(), ReportBuilder::now(),
      sources.poorResultsRule ? sources.poorResultsRule() : domain::defaultPoorResultsRule);
  // Awaited inside this frame, so the builder and the gradebook it holds stay alive until the
  // rendering finishes.
  auto rendering = report(builder, choices);
  co_return co_await rendering;
}

app::FileType pdfFileType() { return {texts().pdfDocument(), {"pdf"}}; }

Task<void> printReport(ReportSources sources, ReportFunction report, ReportChoices choices,
                       std::string jobName) {
  // The printer is checked before anything is rendered, so a missing printer fails at once instead
  // of after a full render.
  if (!sources.printing) throw std::runtime_error("Printing is not available");
  app::Printing* printer = sources.printing;
  auto rendering = renderReport(std::move(sources), std::move(report), choices);
  PdfBytes pdf = co_await rendering;
  auto printing = printer->printPdf(std::move(pdf), std::move(jobName));
  co_await printing;
}

Task<void> saveReport(ReportSources sources, ReportFunction report, ReportChoices choices,
                      std::string path) {
  auto rendering = renderReport(std::move(sources), std::move(report), choices);
  // Held in a shared_ptr so the background lambda can copy it without copying the PDF bytes.
  auto pdf = std::make_shared<PdfBytes>(co_await rendering);
  auto writing = runInBackground<void>(
      [pdf, path] { data::writeFileAtomically(path, std::string(pdf->begin(), pdf->end())); });
  co_await writing;
}

class ReportDialog : public Gtk::Dialog {
 public:
  ReportDialog(Gtk::Widget& view, ReportSources sources, ReportFunction report,
               std::string fileName, ReportQuestions questions, const ReportHeading& heading)
      : origin_(std::make_unique<app::ViewLifetime>(view)),
        sources_(std::move(sources)),
        report_(std::move(report)),
        fileName_(std::move(fileName)) {
    const auto& t = texts();
    set_title(heading.title);
    set_resizable(false);
    set_default_size(420, -1);
    get_style_context()->add_class("app-dialog");
    app::placeDialogOver(*this, view);

    auto* body = get_content_area();
    body->set_spacing(8);
    body->set_border_width(20);
    auto* title = Gtk::make_managed<Gtk::Label>(heading.title);
    title->get_style_context()->add_class("dialog-title");
    title->set_xalign(0);
    body->pack_start(*title, Gtk::PACK_SHRINK);
    auto* description = Gtk::make_managed<Gtk::Label>(heading.description);
    description->get_style_context()->add_class("dialog-message");
    description->set_xalign(0);
    description->set_line_wrap(true);
    description->set_max_width_chars(50);
    body->pack_start(*description, Gtk::PACK_SHRINK);

    // The term choice starts on the final term; choices() maps only the midterm id to
    // Term::midterm.
    if (questions.term) {
      termChoice_ = Gtk::make_managed<Gtk::ComboBoxText>();
      termChoice_->append(domain::enumName(domain::Term::midterm).data(), t.midtermGrade());
      termChoice_->append(domain::enumName(domain::Term::finalTerm).data(), t.finalTermGrade());
      termChoice_->set_active_id(domain::enumName(domain::Term::finalTerm).data());
      // Named by the option it shows, like a button by its text.
      const auto nameAfterChoice = [this] {
        app::setAccessibleName(*termChoice_, termChoice_->get_active_text());
      };
      nameAfterChoice();
      // Keeps the accessible name in step with the shown option after each change.
      termChoice_->signal_changed().connect(nameAfterChoice);
      body->pack_start(*termChoice_, Gtk::PACK_SHRINK);
    }
    if (questions.includeAbsent) {
      includeAbsent_ = Gtk::make_managed<Gtk::CheckButton>(t.includeAbsentStudents());
      // Absent students are included unless the user clears the box.
      includeAbsent_->set_active(true);
      body->pack_start(*includeAbsent_, Gtk::PACK_SHRINK);
    }

    cancel_ = app::makeButton(t.cancel(), app::ButtonStyle::outline);
    print_ = app::makeButton(t.print(), app::ButtonStyle::outline);
    save_ = app::makeButton(t.saveAsPdf(), app::ButtonStyle::primary);
    // Not response buttons: an action runs while the dialog stays open. "Abbrechen" leaves
    // a running action to finish on its own, as closing the window does.
    get_action_area()->pack_end(*cancel_, Gtk::PACK_SHRINK);
    get_action_area()->pack_end(*print_, Gtk::PACK_SHRINK);
    get_action_area()->pack_end(*save_, Gtk::PACK_SHRINK);
    // Cancel only closes. A print or save already running continues, and its alive and open checks
    // stop it from touching the dialog afterwards.
    cancel_->signal_clicked().connect([this] { close(); });
    get_action_area()->set_border_width(12);
    print_->signal_clicked().connect([this] { (void)print(); });
    save_->signal_clicked().connect([this] { (void)save(); });
  }

  // Clears the flag that running actions hold a copy of, so their checks after each await see the
  // dialog is gone.
  ~ReportDialog() override { *alive_ = false; }

  // Finishes when the user closes the dialog or a save closes it.
  Task<void> closed() { return closed_.task(); }

 private:
  // Every response, including the one sent when the window itself is closed, goes through close().
  void on_response(int) override { close(); }

  void close() {
    hide();
    // Hiding is repeated each time, but the closed task is completed only once.
    if (closedSet_) return;
    closedSet_ = true;
    // Later, not here: whoever awaits the closing destroys the dialog, and this may run in
    // one of its own signal handlers.
    postToMainLoop([closed = closed_]() mutable { closed.setValue(); });
  }

  // Fields whose widget was not created keep ReportChoices' defaults.
  ReportChoices choices() const {
    ReportChoices chosen;
    if (termChoice_ &&
        termChoice_->get_active_id() == domain::enumName(domain::Term::midterm).data()) {
      chosen.term = domain::Term::midterm;
    }
    if (includeAbsent_) chosen.includeAbsent = includeAbsent_->get_active();
    return chosen;
  }

  // Reads a member, so callers in coroutines check their own copy of alive first, while the dialog
  // still exists.
  bool open() const { return *alive_ && !closedSet_; }

  // Where the guarded actions show their toasts: the view the dialog was opened from, which
  // sits in the main window with its toaster (the dialog's own window has none).
  Gtk::Widget& toastView() { return origin_->alive() ? *origin_->get() : *this; }

  // Only the two actions are disabled; Cancel stays usable while an action runs.
  void setBusy(bool busy) {
    print_->set_sensitive(!busy);
    save_->set_sensitive(!busy);
  }

  Task<void> print() {
    // Copied so the flag stays readable after the await even if the dialog has been destroyed.
    const auto alive = alive_;
    setBusy(true);
    auto printing = app::runGuarded(
        toastView(), [sources = sources_, report = report_, chosen = choices(),
                      name = withPdfExtension(fileName_)] {
          return printReport(sources, report, chosen, name);
        });
    co_await printing;
    // Re-enabled only when the dialog still exists and is still open.
    if (*alive && open()) setBusy(false);
  }

  Task<void> save() {
    const auto alive = alive_;
    setBusy(true);
    // Copies taken before the first await, so the rest of the coroutine does not read members of a
    // dialog that may be gone.
    const auto sources = sources_;
    const auto report = report_;
    const auto chosen = choices();
    // Without a file chooser, the failure is raised through the guarded run so it shows as a toast
    // like any other error.
    if (!sources.fileChooser) {
      auto failing = app::runGuardedNow(
          toastView(), [] { throw std::runtime_error("Saving is not available"); });
      co_await failing;
      if (*alive && open()) setBusy(false);
      co_return;
    }
    // The file name plus ".pdf" is offered as the suggested name.
    auto choosing = sources.fileChooser->saveFile(fileName_ + ".pdf", pdfFileType());
    const auto path = co_await choosing;
    // Nothing more happens if the dialog was closed or destroyed while the chooser was open.
    if (!*alive || !open()) co_return;
    // No path means the user dismissed the chooser; the dialog simply becomes usable again.
    if (!path) {
      setBusy(false);
      co_return;
    }
    auto saving = app::runGuarded(
        toastView(), [sources, report, chosen, target = withPdfExtension(*path)] {
          return saveReport(sources, report, chosen, target);
        });
    const bool saved = co_await saving;
    // The success is told only to a teacher still waiting in the dialog.
    if (!*alive || !open()) co_return;
    // On success the toast goes to the originating view and the dialog closes. On failure the
    // dialog stays open with its buttons enabled again.
    if (saved) {
      app::showToast(toastView(), texts().pdfSaved());
      close();
    } else {
      setBusy(false);
    }
  }

  // Tracks the view the dialog was opened from, so toastView can fall back to the dialog once that
  // view is gone.
  std::unique_ptr<app::ViewLifetime> origin_;
  ReportSources sources_;
  ReportFunction report_;
  std::string fileName_;
  Gtk::ComboBoxText* termChoice_ = nullptr;
  Gtk::CheckButton* includeAbsent_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  Gtk::Button* print_ = nullptr;
  Gtk::Button* save_ = nullptr;
  TaskSource<void> closed_;
  bool closedSet_ = false;
  // Shared with running actions; it turns false in the destructor.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

// Appends ".pdf" unless the path already ends with it in any letter case. For example,
// "Bericht.PDF" stays as it is, while "abc" is shorter than four characters, gets an empty ending
// and becomes "abc.pdf".
std::string withPdfExtension(std::string path) {
  // ASCII only: the C library's lower-casing follows the locale that GTK sets.
  std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : ending) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ending != ".pdf") path += ".pdf";
  return path;
}

Task<void> showReportDialog(Gtk::Widget& view, ReportSources sources, ReportFunction report,
                            std::string fileName, ReportQuestions questions,
                            std::optional<ReportHeading> heading) {
  // Reports without their own heading get the generic dialog title and description.
  if (!heading) heading = ReportHeading{texts().reportDialogTitle(), texts().reportDialogDescription()};
  auto dialog = std::make_unique<ReportDialog>(view, std::move(sources), std::move(report),
                                               std::move(fileName), questions, *heading);
  dialog->show_all();
  auto closing = dialog->closed();
  // The unique_ptr lives in this frame, so the dialog is destroyed when the closed task completes
  // and the coroutine returns.
  co_await closing;
}

}  // namespace vidaroradi::features
