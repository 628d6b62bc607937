/*
 * Shows every row of a student list as the import would treat it. refresh recomputes the rows
 * through data::previewStudents whenever the column choice or the swap box changes. The column
 * choosers exist only for lists without a header row; mapping() reads them, or otherwise takes the
 * list's own columns. refresh keeps preview_, the table and the confirm button in step. result()
 * reads preview_ after a confirmed response.
 */
#include "features/exchange/student_import_dialog.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <memory>
#include <string>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/form_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The sample a column choice shows beside its number: the first filled cell below the titles.
std::string sampleOf(const data::StudentList& list, std::size_t column) {
  // The search starts at firstDataRow and skips rows too short for the column and empty cells. For
  // column 2 with rows ["A","B"] and ["C","D","Eva"], the sample is "Eva". When no row has a
  // value, the result is empty and the label shows just the number.
  for (std::size_t r = list.firstDataRow(); r < list.rows.size(); ++r) {
    if (column < list.rows[r].size() && !list.rows[r][column].empty()) return list.rows[r][column];
  }
  return {};
}

std::string reasonText(data::SkipReason reason) {
  const auto& t = appTexts();
  switch (reason) {
    case data::SkipReason::empty: return t.skipEmpty();
    case data::SkipReason::incomplete: return t.skipIncomplete();
    case data::SkipReason::tooLong: return t.skipTooLong();
    case data::SkipReason::alreadyInClass: return t.skipAlreadyInClass();
    case data::SkipReason::duplicate: return t.skipDuplicate();
  }
  // Reached only for a value outside the listed cases, which gives an empty reason.
  return {};
}

// Column record of the preview store. skipped is not displayed; it drives the grey text in every
// visible column.
class PreviewColumns : public Gtk::TreeModelColumnRecord {
 public:
  PreviewColumns() {
    add(line);
    add(firstName);
    add(lastName);
    add(reason);
    add(skipped);
  }
  Gtk::TreeModelColumn<Glib::ustring> line;
  Gtk::TreeModelColumn<Glib::ustring> firstName;
  Gtk::TreeModelColumn<Glib::ustring> lastName;
  Gtk::TreeModelColumn<Glib::ustring> reason;
  Gtk::TreeModelColumn<bool> skipped;
};

class StudentImportDialog : public app::FormDialog {
 public:
  StudentImportDialog(Gtk::Widget& view, data::StudentList list,
                      std::vector<data::ExistingName> existing)
      : app::FormDialog(view, appTexts().importStudents(), appTexts().importAction(),
                        app::ButtonStyle::primary),
        list_(std::move(list)),
        existing_(std::move(existing)),
        store_(Gtk::ListStore::create(columns_)) {
    const auto& t = appTexts();
    set_default_size(640, 560);
    set_resizable(true);

    // Column choosers only for lists without titles; with a header row the mapping is fixed by the
    // list.
    if (!list_.headerRow) {
      for (std::size_t c = 0; c < list_.columnCount; ++c) {
        const std::string sample = sampleOf(list_, c);
        // Labels count from 1 while the ids stay 0-based indices. Index 0 with sample "Meier" gets
        // the column-1 label with that detail and the id "0".
        const std::string label = sample.empty() ? t.columnNumber(static_cast<long long>(c + 1))
                                                 : t.labelWithDetail(t.columnNumber(static_cast<long long>(c + 1)), sample);
        lastColumn_.append(std::to_string(c), label);
        firstColumn_.append(std::to_string(c), label);
      }
      // "none" is offered only for the first name and is placed at the top. Choosing it leaves
      // firstName unset in mapping(), meaning the name column is split.
      firstColumn_.prepend("none", t.nameIsSplit());
      // The list's detected columns become the starting choice.
      lastColumn_.set_active_id(std::to_string(list_.columns.lastName));
      firstColumn_.set_active_id(list_.columns.firstName ? std::to_string(*list_.columns.firstName)
                                                         : "none");
      nameAfterChoice(lastColumn_);
      nameAfterChoice(firstColumn_);
      // Each change renames the chooser for screen readers and rebuilds the whole preview.
      lastColumn_.signal_changed().connect([this] { nameAfterChoice(lastColumn_); refresh(); });
      firstColumn_.signal_changed().connect([this] { nameAfterChoice(firstColumn_); refresh(); });
      fields().pack_start(*app::labelledField(t.lastNameColumnLabel(), lastColumn_), Gtk::PACK_SHRINK);
      fields().pack_start(*app::labelledField(t.firstNameColumnLabel(), firstColumn_), Gtk::PACK_SHRINK);
    }

    swap_.set_label(t.swapNames());
    app::setAccessibleName(swap_, t.swapNames());
    swap_.signal_toggled().connect([this] { refresh(); });
    fields().pack_start(swap_, Gtk::PACK_SHRINK);

    summary_.set_xalign(0);
    summary_.get_style_context()->add_class("muted");
    fields().pack_start(summary_, Gtk::PACK_SHRINK);

    table_.set_model(store_);
    addColumn(t.lineColumn(), columns_.line);
    addColumn(t.firstNameLabel(), columns_.firstName);
    addColumn(t.lastNameLabel(), columns_.lastName);
    addColumn(t.skipColumn(), columns_.reason);
    table_.set_enable_search(false);
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.set_shadow_type(Gtk::SHADOW_IN);
    scroller_.set_min_content_height(320);
    scroller_.add(table_);
    fields().pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    // The first refresh fills the table and sets the confirm button's state before the dialog is
    // shown.
    refresh();
  }

  // The students of the rows that are not skipped.
  std::vector<data::StudentRepository::NewStudent> result() const {
    std::vector<data::StudentRepository::NewStudent> students;
    for (const auto& row : preview_) {
      // Rows with any skip reason are left out; the order follows preview_.
      if (!row.skip) students.push_back({row.firstName, row.lastName});
    }
    return students;
  }

 private:
  template <class T>
  void addColumn(const std::string& title, const Gtk::TreeModelColumn<T>& column) {
    auto* renderer = Gtk::make_managed<Gtk::CellRendererText>();
    // append_column returns the new column count, so count - 1 is the index of the column just
    // added.
    const int count = table_.append_column(title, *renderer);
    auto* viewColumn = table_.get_column(count - 1);
    viewColumn->add_attribute(renderer->property_text(), column);
    // Skipped rows in grey, so that what will be stored stands out.
    viewColumn->set_cell_data_func(*renderer, [this, renderer](Gtk::CellRenderer*,
                                                              const Gtk::TreeModel::iterator& it) {
      // Runs for each rendered cell, after the attribute has set its text, and colours the cell by
      // its row's skipped flag.
      const bool skipped = (*it)[columns_.skipped];
      renderer->property_foreground_rgba() = skipped ? muted_ : Gdk::RGBA();
      // Renderers are reused from row to row, so kept rows must unset the foreground, or the grey
      // of an earlier skipped row would carry over.
      renderer->property_foreground_set() = skipped;
    });
    viewColumn->set_resizable(true);
  }

  static void nameAfterChoice(Gtk::ComboBoxText& choice) {
    app::setAccessibleName(choice, choice.get_active_text());
  }

  data::ColumnMapping mapping() const {
    if (list_.headerRow) return list_.columns;
    data::ColumnMapping columns;
    // The active ids are the decimal indices appended in the constructor, so stoul parses them
    // back.
    columns.lastName = std::stoul(lastColumn_.get_active_id());
    const std::string first = firstColumn_.get_active_id();
    if (first != "none") columns.firstName = std::stoul(first);
    return columns;
  }

  void refresh() {
    // previewStudents decides the line numbers, names and skip reasons; existing_ lets it mark
    // names already in the class.
    preview_ = data::previewStudents(list_, mapping(), swap_.get_active(), existing_);
    // The store is cleared and refilled in full on every change.
    store_->clear();
    long long imported = 0;
    for (const auto& row : preview_) {
      auto item = *store_->append();
      item[columns_.line] = std::to_string(row.line);
      item[columns_.firstName] = row.firstName;
      item[columns_.lastName] = row.lastName;
      item[columns_.reason] = row.skip ? reasonText(*row.skip) : std::string();
      item[columns_.skipped] = row.skip.has_value();
      if (!row.skip) ++imported;
    }
    summary_.set_text(appTexts().importSummary(
        imported, static_cast<long long>(preview_.size()) - imported));
    // With nothing to import, the confirm button is greyed out.
    confirmButton().set_sensitive(imported > 0);
  }

  data::StudentList list_;
  std::vector<data::ExistingName> existing_;
  std::vector<data::PreviewRow> preview_;
  PreviewColumns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::ComboBoxText lastColumn_;
  Gtk::ComboBoxText firstColumn_;
  Gtk::CheckButton swap_;
  Gtk::Label summary_;
  Gtk::ScrolledWindow scroller_;
  Gtk::TreeView table_;
  Gdk::RGBA muted_{"#7a7f87"};
};

}  // namespace

Task<std::optional<std::vector<data::StudentRepository::NewStudent>>> showStudentImportDialog(
    Gtk::Widget& view, data::StudentList list, std::vector<data::ExistingName> existing) {
  // Heap-owned so the dialog lives across the wait; it is destroyed when the coroutine ends.
  auto dialog = std::make_unique<StudentImportDialog>(view, std::move(list), std::move(existing));
  dialog->show_all();
  auto waiting = app::awaitResponse(*dialog);
  const int response = co_await waiting;
  // Every response other than kConfirm gives none; result() is read only after a confirmation.
  if (response != app::FormDialog::kConfirm) co_return std::nullopt;
  co_return dialog->result();
}

}  // namespace vidaroradi::features
