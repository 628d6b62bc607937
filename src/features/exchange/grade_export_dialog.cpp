/*
 * Asks for the term and the file format in a form dialog, with the final term and XLSX
 * preselected, and turns a confirmed response into a GradeExportChoice. The dialog is heap-owned
 * by the coroutine while it waits, and choice() is read only after kConfirm. Nothing is written
 * here.
 */
#include "features/exchange/grade_export_dialog.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/radiobutton.h>

#include <memory>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/form_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

class GradeExportDialog : public app::FormDialog {
 public:
  explicit GradeExportDialog(Gtk::Widget& view)
      : app::FormDialog(view, appTexts().exportTitle(), appTexts().exportLabel(),
                        app::ButtonStyle::primary, appTexts().exportDescription()) {
    const auto& t = appTexts();
    // Entries are keyed by the enum's name, so choice() can compare the active id against
    // enumName.
    term_.append(domain::enumName(domain::Term::midterm).data(), t.midtermGrade());
    term_.append(domain::enumName(domain::Term::finalTerm).data(), t.finalTermGrade());
    term_.set_active_id(domain::enumName(domain::Term::finalTerm).data());
    // Named by the option it shows, like a button by its text.
    const auto nameAfterChoice = [this] { app::setAccessibleName(term_, term_.get_active_text()); };
    // Called once for the preselected entry and then on every change, so the accessible name
    // always matches the visible option.
    nameAfterChoice();
    term_.signal_changed().connect(nameAfterChoice);
    fields().pack_start(term_, Gtk::PACK_SHRINK);

    // Joining the group makes the two buttons exclusive, which lets choice() look at csv_ alone.
    csv_.join_group(xlsx_);
    xlsx_.set_label(t.xlsxFormat());
    csv_.set_label(t.csvFormat());
    app::setAccessibleName(xlsx_, t.xlsxFormat());
    app::setAccessibleName(csv_, t.csvFormat());
    xlsx_.set_active(true);
    fields().pack_start(xlsx_, Gtk::PACK_SHRINK);
    fields().pack_start(csv_, Gtk::PACK_SHRINK);
  }

  GradeExportChoice choice() const {
    GradeExportChoice choice;
    // Any id other than the midterm one keeps the struct's default, finalTerm.
    if (term_.get_active_id() == domain::enumName(domain::Term::midterm).data()) {
      choice.term = domain::Term::midterm;
    }
    choice.format = csv_.get_active() ? ExportFormat::csv : ExportFormat::xlsx;
    return choice;
  }

 private:
  Gtk::ComboBoxText term_;
  Gtk::RadioButton xlsx_;
  Gtk::RadioButton csv_;
};

}  // namespace

Task<std::optional<GradeExportChoice>> showGradeExportDialog(Gtk::Widget& view) {
  // Heap-owned so the dialog outlives each suspension; it is destroyed when the coroutine
  // finishes.
  auto dialog = std::make_unique<GradeExportDialog>(view);
  dialog->show_all();
  auto waiting = app::awaitResponse(*dialog);
  const int response = co_await waiting;
  // Every response other than kConfirm gives none.
  if (response != app::FormDialog::kConfirm) co_return std::nullopt;
  co_return dialog->choice();
}

}  // namespace vidaroradi::features
