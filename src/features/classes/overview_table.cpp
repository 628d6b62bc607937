#include "features/classes/overview_table.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/tooltip.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/progressive_rows.h"
#include "app/views/student_avatar.h"
#include "domain/averages.h"
#include "features/students/name_link.h"
#include "features/students/student_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

constexpr double kAvatarSize = 28;
constexpr int kMinColumnWidth = 88;
// A row's height on screen: two lines of text (or the avatar) with the cell's padding.
constexpr int kRowHeight = 48;
constexpr std::chrono::milliseconds kSlice{60};

// The first cell of a student's row: avatar and name, a link to the student screen.
Gtk::Widget* studentCell(app::ServiceContainer& services, const data::Student& student) {
  const auto& texts = appTexts();
  const std::string name = texts.studentListName(student.lastName, student.firstName);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("name-link");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  box->pack_start(*Gtk::make_managed<app::StudentAvatar>(student.avatarSeed,
                                                         pictureFileOf(services, student),
                                                         kAvatarSize, !student.active),
                  Gtk::PACK_SHRINK);
  auto* label = Gtk::make_managed<Gtk::Label>(name);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_max_width_chars(24);
  label->set_xalign(0);
  box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  button->add(*box);
  app::setAccessibleName(*button, name);
  showHandPointer(*button);
  button->signal_clicked().connect(
      [&services, classId = student.classId, id = student.id] {
        services.read(app::services::router)->go(app::Routes::student(classId, id));
      });
  auto* cell = Gtk::make_managed<Gtk::Box>();
  cell->get_style_context()->add_class("overview-cell");
  cell->pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  return cell;
}

// Small muted text as the theme draws it, for the second line of the grade cells.
AverageLineLook averageLineLook() {
  Gtk::Label probe;
  auto context = probe.get_style_context();
  context->add_class("muted");
  context->add_class("small-text");
  AverageLineLook look;
  look.colour = context->get_color(context->get_state());
  const auto font = context->get_font(context->get_state());
  look.size = font.get_size();
  if (look.size <= 0) look.size = 12 * PANGO_SCALE;
  else if (!font.get_size_is_absolute()) look.size = static_cast<int>(look.size * 96.0 / 72.0);
  return look;
}

template <class Row>
std::vector<std::int64_t> idsOf(const std::vector<Row>& rows) {
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  for (const auto& row : rows) ids.push_back(row.id);
  return ids;
}

}  // namespace

OverviewGradeCell::OverviewGradeCell(const AverageLineLook& averageLook)
    : averageLook_(averageLook) {
  set_xalign(0);
  set_yalign(0);
  get_style_context()->add_class("overview-cell");
}

void OverviewGradeCell::update(const data::Gradebook& gradebook, const data::Student& student,
                             const data::Subject& subject, domain::Term term, int decimals) {
  const auto& texts = appTexts();
  const data::TermGradeSummary summary = gradebook.termGradeSummary(student, subject, term);
  const Look look =
      summary.overridden ? Look::overridden : summary.stored ? Look::stored : Look::suggested;
  suggestionShown_ = summary.effective && !summary.stored;
  std::string gradeText = summary.effective ? std::to_string(*summary.effective) : texts.noValue();
  std::string averageText = domain::formatAverage(summary.average, decimals);

  if (!shown_ || gradeText != gradeText_ || averageText != averageText_) {
    gradeText_ = std::move(gradeText);
    averageText_ = std::move(averageText);
    const std::string text = gradeText_ + "\n" + averageText_;
    set_text(text);
    // The first line takes its colour from the style class; the second is small and muted.
    const auto start = static_cast<guint>(gradeText_.size() + 1);
    const auto end = static_cast<guint>(text.size());
    PangoAttrList* attributes = pango_attr_list_new();
    for (PangoAttribute* attribute :
         {pango_attr_foreground_new(static_cast<guint16>(averageLook_.colour.get_red_u()),
                                    static_cast<guint16>(averageLook_.colour.get_green_u()),
                                    static_cast<guint16>(averageLook_.colour.get_blue_u())),
          pango_attr_size_new_absolute(averageLook_.size),
          pango_attr_weight_new(PANGO_WEIGHT_NORMAL)}) {
      attribute->start_index = start;
      attribute->end_index = end;
      pango_attr_list_insert(attributes, attribute);
    }
    gtk_label_set_attributes(gobj(), attributes);
    pango_attr_list_unref(attributes);
  }
  if (!shown_ || look != look_) {
    auto context = get_style_context();
    context->remove_class("grade-overridden");
    context->remove_class("grade-suggested");
    if (look == Look::overridden) context->add_class("grade-overridden");
    else if (look == Look::suggested) context->add_class("grade-suggested");
    look_ = look;
  }
  shown_ = true;
}

std::string OverviewGradeCell::tooltipText() const {
  const auto& texts = appTexts();
  std::string tooltip = texts.averageWithValue(averageText_);
  if (suggestionShown_) tooltip = texts.dotJoined(tooltip, texts.suggestion());
  if (look_ == Look::overridden) tooltip = texts.dotJoined(tooltip, texts.differsFromSuggestion());
  return tooltip;
}

OverviewTable::OverviewTable(app::ServiceContainer& services)
    : services_(services), averageLook_(averageLineLook()) {
  get_style_context()->add_class("overview-table");
  set_column_spacing(0);
  set_row_spacing(0);
  // One tooltip handler for all cells: GTK asks the grid when the cell under the pointer has
  // none, with the point in the grid's coordinates.
  set_has_tooltip(true);
  signal_query_tooltip().connect(
      [this](int x, int y, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        return queryTooltip(x, y, tooltip);
      });
}

void OverviewTable::update(const data::GradebookRef& gradebook, domain::Term term, int decimals) {
  gradebook_ = gradebook;
  term_ = term;
  decimals_ = decimals;
  const auto& subjects = gradebook_->subjects();
  const auto& students = gradebook_->students();
  if (idsOf(students) != studentIds_ || idsOf(subjects) != subjectIds_) {
    layOut();
  } else {
    for (std::size_t c = 0; c < subjects.size(); ++c) {
      if (header_[c]->get_text() != subjects[c].name) header_[c]->set_text(subjects[c].name);
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) showRow(rows_[r], students[r]);
  }
  if (rows_.size() < students.size() && !slices_.running()) {
    // Long slices: every frame between them lays out the whole grid again.
    slices_.start(
        [this] {
          makeRow();
          return rows_.size() < studentIds_.size();
        },
        kSlice);
  }
}

// The header and the first screen of rows for a new set of students or subjects.
void OverviewTable::layOut() {
  slices_.stop();
  for (auto* child : get_children()) remove(*child);
  rows_.clear();
  header_.clear();
  studentIds_ = idsOf(gradebook_->students());
  subjectIds_ = idsOf(gradebook_->subjects());
  auto* corner = Gtk::make_managed<Gtk::Box>();
  corner->get_style_context()->add_class("overview-cell");
  attach(*corner, 0, 0);
  corner->show();
  const auto& subjects = gradebook_->subjects();
  for (std::size_t c = 0; c < subjects.size(); ++c) {
    auto* name = Gtk::make_managed<Gtk::Label>(subjects[c].name);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->set_max_width_chars(14);
    // Short subject names still get a column wide enough to read the grades apart.
    name->set_size_request(kMinColumnWidth, -1);
    name->set_xalign(0);
    name->get_style_context()->add_class("semibold");
    name->get_style_context()->add_class("overview-cell");
    attach(*name, static_cast<int>(c) + 1, 0);
    name->show();
    header_.push_back(name);
  }
  const std::size_t first = std::min(app::rowsOnOneScreen(kRowHeight), studentIds_.size());
  while (rows_.size() < first) makeRow();
}

void OverviewTable::makeRow() {
  const std::size_t r = rows_.size();
  if (r >= gradebook_->students().size()) return;
  const auto& student = gradebook_->students()[r];
  Row row;
  row.student = student;
  row.name = studentCell(services_, student);
  attach(*row.name, 0, static_cast<int>(r) + 1);
  row.name->show_all();
  const auto& subjects = gradebook_->subjects();
  for (std::size_t c = 0; c < subjects.size(); ++c) {
    auto* cell = Gtk::make_managed<OverviewGradeCell>(averageLook_);
    cell->update(*gradebook_, student, subjects[c], term_, decimals_);
    attach(*cell, static_cast<int>(c) + 1, static_cast<int>(r) + 1);
    cell->show();
    row.cells.push_back(cell);
  }
  rows_.push_back(std::move(row));
}

void OverviewTable::showRow(Row& row, const data::Student& student) {
  if (!(row.student == student)) {
    // A renamed student or a new picture: the name cell is made again, the grades stay.
    const int top = child_property_top_attach(*row.name);
    remove(*row.name);
    row.name = studentCell(services_, student);
    attach(*row.name, 0, top);
    row.name->show_all();
    row.student = student;
  }
  const auto& subjects = gradebook_->subjects();
  for (std::size_t c = 0; c < subjects.size(); ++c) {
    row.cells[c]->update(*gradebook_, student, subjects[c], term_, decimals_);
  }
}

bool OverviewTable::queryTooltip(int x, int y, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  const auto origin = get_allocation();
  for (const auto& row : rows_) {
    for (auto* cell : row.cells) {
      const auto area = cell->get_allocation();
      const int left = area.get_x() - origin.get_x();
      const int top = area.get_y() - origin.get_y();
      if (x >= left && x < left + area.get_width() && y >= top && y < top + area.get_height()) {
        tooltip->set_text(cell->tooltipText());
        // The tooltip stands by its cell, not below the whole table.
        tooltip->set_tip_area(Gdk::Rectangle(left, top, area.get_width(), area.get_height()));
        return true;
      }
    }
  }
  return false;
}

}  // namespace vidaroradi::features
