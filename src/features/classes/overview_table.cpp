/*
 * Draws a class overview as a custom GTK container: a corner cell, one header label per subject,
 * and for each student a name cell followed by one grade cell per subject. update compares the
 * student and subject ids with the last layout. A change clears the table and rebuilds the header
 * and the first screenful of rows; otherwise cells are refreshed in place, and the remaining rows
 * are added one per time slice. Sizes come from measuring every child on each request, and
 * allocation puts the name column at the horizontal scroll offset, so names stay fixed and are
 * drawn over the grade cells that scroll under them.
 */
#include "features/classes/overview_table.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/tooltip.h>

#include <algorithm>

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
// Floor for each subject column; measure() starts every column at this width and only ever widens
// it.
constexpr int kMinColumnWidth = 88;
// A row's height on screen: two lines of text (or the avatar) with the cell's padding.
constexpr int kRowHeight = 48;
// Period passed to slices_.start when rows beyond the first screen are added in the background.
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
  // The lambda copies the class and student ids instead of keeping the Student, so a click still
  // routes after the gradebook is replaced; services is held by reference and must outlive the
  // button.
  button->signal_clicked().connect(
      [&services, classId = student.classId, id = student.id] {
        services.read(app::services::router)->go(app::Routes::student(classId, id));
      });
  auto* cell = Gtk::make_managed<Gtk::Box>();
  cell->get_style_context()->add_class("overview-cell");
  // The names stay in place over the subjects that scroll under them: the cell has a fill.
  cell->get_style_context()->add_class("overview-name");
  cell->pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  return cell;
}

// Small muted text as the theme draws it, for the second line of the grade cells.
AverageLineLook averageLineLook() {
  // A label that is never shown gets the same classes as muted small text, so the colour and font
  // are read from the current theme.
  Gtk::Label probe;
  auto context = probe.get_style_context();
  context->add_class("muted");
  context->add_class("small-text");
  AverageLineLook look;
  look.colour = context->get_color(context->get_state());
  const auto font = context->get_font(context->get_state());
  look.size = font.get_size();
  // A size of zero or less falls back to 12 points in Pango units. A size in points is turned into
  // device units at 96 dpi because the attribute set later is absolute: 9 pt (9*1024) becomes
  // 12*1024.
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
  // Aligned to the top left, so the grade stays on the first line when the row is taller than this
  // cell.
  set_xalign(0);
  set_yalign(0);
  get_style_context()->add_class("overview-cell");
}

void OverviewGradeCell::update(const data::Gradebook& gradebook, const data::Student& student,
                             const data::Subject& subject, domain::Term term, int decimals) {
  const auto& texts = appTexts();
  const data::TermGradeSummary summary = gradebook.termGradeSummary(student, subject, term);
  // Overridden wins over stored, and a grade that is neither is shown as a suggestion.
  const Look look =
      summary.overridden ? Look::overridden : summary.stored ? Look::stored : Look::suggested;
  // The tooltip mentions a suggestion only when there is an effective grade that is not stored.
  suggestionShown_ = summary.effective && !summary.stored;
  std::string gradeText = summary.effective ? std::to_string(*summary.effective) : texts.noValue();
  std::string averageText = domain::formatAverage(summary.average, decimals);

  // Text and attributes are rebuilt only on the first update or when either line changed, so
  // refreshing with an unchanged gradebook leaves the label alone.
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
    // The label takes its own reference to the list, so the local one is released right after.
    gtk_label_set_attributes(gobj(), attributes);
    pango_attr_list_unref(attributes);
  }
  // Style classes are swapped only when the look changed; stored has no class of its own, so only
  // the other two looks add one.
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

// Built from the texts of the last update: the average always, with the suggestion and
// differs-from-suggestion notes joined on when they apply.
std::string OverviewGradeCell::tooltipText() const {
  const auto& texts = appTexts();
  std::string tooltip = texts.averageWithValue(averageText_);
  if (suggestionShown_) tooltip = texts.dotJoined(tooltip, texts.suggestion());
  if (look_ == Look::overridden) tooltip = texts.dotJoined(tooltip, texts.differsFromSuggestion());
  return tooltip;
}

OverviewTable::OverviewTable(app::ServiceContainer& services)
    : services_(services), averageLook_(averageLineLook()) {
  // Without a window of its own the table draws into its parent's window, and on_draw passes that
  // context to each child through propagate_draw.
  set_has_window(false);
  get_style_context()->add_class("overview-table");
  // One tooltip handler for all grade cells: GTK asks the table when the cell under the
  // pointer has none, with the point in the table's coordinates.
  set_has_tooltip(true);
  signal_query_tooltip().connect(
      [this](int x, int y, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        return queryTooltip(x, y, tooltip);
      });
}

// The scroll handler and the slices are stopped first, so neither calls into the table while it is
// being destroyed; then every child is unparented.
OverviewTable::~OverviewTable() {
  scrolled_.disconnect();
  slices_.stop();
  clear();
}

// An earlier adjustment is disconnected first; a null adjustment leaves the names unpinned, and
// namesOffset() then returns 0.
void OverviewTable::keepNamesIn(const Glib::RefPtr<Gtk::Adjustment>& horizontal) {
  scrolled_.disconnect();
  horizontal_ = horizontal;
  if (!horizontal_) return;
  // Scrolling moves the name column's allocation, so a new allocation and a redraw are queued.
  scrolled_ = horizontal_->signal_value_changed().connect([this] {
    queue_allocate();
    queue_draw();
  });
}

int OverviewTable::Geometry::width() const {
  int width = nameWidth;
  for (int column : columns) width += column;
  return width;
}

int OverviewTable::Geometry::height() const {
  int height = headerHeight;
  for (int row : rows) height += row;
  return height;
}

// Every column starts at kMinColumnWidth and grows to the largest minimum or natural width of its
// header and cells. The name column and each row height take the largest of their cells in the
// same way. A header wanting 120 over cells wanting 70 gives a column of 120.
OverviewTable::Geometry OverviewTable::measure() const {
  Geometry g;
  auto grow = [](int& size, const Gtk::Widget& widget, bool wide) {
    int minimum = 0;
    int natural = 0;
    if (wide) widget.get_preferred_width(minimum, natural);
    else widget.get_preferred_height(minimum, natural);
    size = std::max({size, minimum, natural});
  };
  g.columns.assign(header_.size(), kMinColumnWidth);
  if (corner_) {
    grow(g.nameWidth, *corner_, true);
    grow(g.headerHeight, *corner_, false);
  }
  for (std::size_t c = 0; c < header_.size(); ++c) {
    grow(g.columns[c], *header_[c], true);
    grow(g.headerHeight, *header_[c], false);
  }
  g.rows.reserve(rows_.size());
  for (const auto& row : rows_) {
    grow(g.nameWidth, *row.name, true);
    int height = 0;
    grow(height, *row.name, false);
    // The bound on the column count keeps a row that has more cells than there are headers from
    // indexing past the column widths.
    for (std::size_t c = 0; c < row.cells.size() && c < g.columns.size(); ++c) {
      grow(g.columns[c], *row.cells[c], true);
      grow(height, *row.cells[c], false);
    }
    g.rows.push_back(height);
  }
  return g;
}

int OverviewTable::namesOffset() const {
  if (!horizontal_) return 0;
  // The furthest scroll value is upper minus page size, and the value is clamped to the range 0 to
  // that: upper 900, page 600 and value 350 give 300.
  const double furthest = horizontal_->get_upper() - horizontal_->get_page_size();
  return static_cast<int>(std::clamp(horizontal_->get_value(), 0.0, std::max(0.0, furthest)));
}

Gtk::SizeRequestMode OverviewTable::get_request_mode_vfunc() const {
  // Width and height do not depend on each other, so the for-width and for-height variants return
  // the plain measurements.
  return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

void OverviewTable::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Minimum equals natural, so the table never shrinks below its full size; scrolling is left to
  // the scroller around it.
  minimum = natural = measure().width();
}

void OverviewTable::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = measure().height();
}

void OverviewTable::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

void OverviewTable::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void OverviewTable::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const Geometry g = measure();
  const int left = allocation.get_x();
  // The corner and the names move right by the scroll offset, so they stay at the visible left
  // edge while the grade columns keep their positions.
  const int namesLeft = left + namesOffset();
  int y = allocation.get_y();
  auto place = [](Gtk::Widget& widget, int x, int top, int width, int height) {
    Gtk::Allocation area(x, top, width, height);
    widget.size_allocate(area);
  };
  if (corner_) place(*corner_, namesLeft, y, g.nameWidth, g.headerHeight);
  int x = left + g.nameWidth;
  for (std::size_t c = 0; c < header_.size(); ++c) {
    place(*header_[c], x, y, g.columns[c], g.headerHeight);
    x += g.columns[c];
  }
  y += g.headerHeight;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    place(*row.name, namesLeft, y, g.nameWidth, g.rows[r]);
    x = left + g.nameWidth;
    for (std::size_t c = 0; c < row.cells.size() && c < g.columns.size(); ++c) {
      place(*row.cells[c], x, y, g.columns[c], g.rows[r]);
      x += g.columns[c];
    }
    y += g.rows[r];
  }
}

bool OverviewTable::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The subjects first; the names (with their own fill) over them, where the subjects have
  // scrolled under the name column.
  for (auto* header : header_) propagate_draw(*header, cr);
  for (const auto& row : rows_) {
    for (auto* cell : row.cells) propagate_draw(*cell, cr);
  }
  if (corner_) propagate_draw(*corner_, cr);
  for (const auto& row : rows_) propagate_draw(*row.name, cr);
  return false;
}

void OverviewTable::adopt(Gtk::Widget& child) {
  child.set_parent(*this);
  child.show_all();
}

// Adding from outside does nothing; children join the table only through adopt().
void OverviewTable::on_add(Gtk::Widget*) {
  // The table makes its cells itself.
}

void OverviewTable::on_remove(Gtk::Widget* child) {
  // A cell destroyed from outside: the table forgets it, then lets it go.
  if (child == corner_) corner_ = nullptr;
  header_.erase(std::remove(header_.begin(), header_.end(), child), header_.end());
  for (auto r = rows_.begin(); r != rows_.end(); ++r) {
    if (r->name == child) {
      // A row without its name is no row: its cells go with it.
      for (auto* cell : r->cells) cell->unparent();
      rows_.erase(r);
      break;
    }
    // Rows before the name's row lose only the matching cell; the loop stops once the name's row
    // is erased, since its iterator is then invalid.
    r->cells.erase(std::remove(r->cells.begin(), r->cells.end(), child), r->cells.end());
  }
  // After it leaves the lists the child is unparented, and queue_resize measures the table again
  // without it.
  child->unparent();
  queue_resize();
}

void OverviewTable::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // Reading order. The callback may remove (destroy) the child it is given: the list is
  // taken first.
  std::vector<Gtk::Widget*> children;
  // Room for the corner, each header, and each row's name plus one cell per subject.
  children.reserve(1 + header_.size() + rows_.size() * (1 + header_.size()));
  if (corner_) children.push_back(corner_);
  children.insert(children.end(), header_.begin(), header_.end());
  for (const auto& row : rows_) {
    children.push_back(row.name);
    children.insert(children.end(), row.cells.begin(), row.cells.end());
  }
  for (auto* child : children) callback(child->gobj(), data);
}

// No child type, matching on_add, which takes no children from outside.
GType OverviewTable::child_type_vfunc() const { return G_TYPE_NONE; }

std::vector<OverviewGradeCell*> OverviewTable::gradeCells() const {
  std::vector<OverviewGradeCell*> cells;
  for (const auto& row : rows_) cells.insert(cells.end(), row.cells.begin(), row.cells.end());
  return cells;
}

std::vector<Gtk::Widget*> OverviewTable::nameCells() const {
  std::vector<Gtk::Widget*> names;
  for (const auto& row : rows_) names.push_back(row.name);
  return names;
}

// The gradebook must not be null. When the ids equal the last layout, header_ and rows_ line up
// index by index with subjects and students, which the in-place refresh below relies on.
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
      if (header_[c]->get_text() != subjects[c].name) {
        header_[c]->set_text(subjects[c].name);
        header_[c]->set_tooltip_text(subjects[c].name);
      }
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) showRow(rows_[r], students[r]);
  }
  // Missing rows are added one per slice. A slice series that is already running is left alone,
  // because makeRow reads gradebook_, term_ and decimals_ and so picks up the new values.
  if (rows_.size() < students.size() && !slices_.running()) {
    // Long slices: every frame between them lays out the whole table again.
    slices_.start(
        [this] {
          makeRow();
          // False ends the slices once every student has a row.
          return rows_.size() < studentIds_.size();
        },
        kSlice);
  }
}

// Takes every cell out; the cells are managed and go with it.
void OverviewTable::clear() {
  // Children are collected through forall first, and the lists are emptied before any unparenting,
  // so no pointer to an unparented cell stays in them.
  std::vector<Gtk::Widget*> all;
  forall([&all](Gtk::Widget& child) { all.push_back(&child); });
  corner_ = nullptr;
  header_.clear();
  rows_.clear();
  for (auto* child : all) child->unparent();
  queue_resize();
}

// The header and the first screen of rows for a new set of students or subjects.
void OverviewTable::layOut() {
  // Pending slices stop first, so none adds a row from the old layout after the clear.
  slices_.stop();
  clear();
  studentIds_ = idsOf(gradebook_->students());
  subjectIds_ = idsOf(gradebook_->subjects());
  corner_ = Gtk::make_managed<Gtk::Box>();
  corner_->get_style_context()->add_class("overview-cell");
  corner_->get_style_context()->add_class("overview-name");
  adopt(*corner_);
  const auto& subjects = gradebook_->subjects();
  for (const auto& subject : subjects) {
    auto* name = Gtk::make_managed<Gtk::Label>(subject.name);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->set_max_width_chars(14);
    name->set_xalign(0);
    // A name cut short is read whole in the tooltip.
    name->set_tooltip_text(subject.name);
    name->get_style_context()->add_class("semibold");
    name->get_style_context()->add_class("overview-cell");
    adopt(*name);
    header_.push_back(name);
  }
  // Only the rows that fit on one screen at kRowHeight are made now: if 14 fit and the class has
  // 30 students, 14 are made here and the slices started in update add the other 16.
  const std::size_t first = std::min(app::rowsOnOneScreen(kRowHeight), studentIds_.size());
  while (rows_.size() < first) makeRow();
}

// Makes the row at index rows_.size() from the current gradebook, and does nothing once every
// student has a row.
void OverviewTable::makeRow() {
  const std::size_t r = rows_.size();
  if (r >= gradebook_->students().size()) return;
  const auto& student = gradebook_->students()[r];
  Row row;
  row.student = student;
  row.name = studentCell(services_, student);
  const auto& subjects = gradebook_->subjects();
  row.cells.reserve(subjects.size());
  for (const auto& subject : subjects) {
    auto* cell = Gtk::make_managed<OverviewGradeCell>(averageLook_);
    cell->update(*gradebook_, student, subject, term_, decimals_);
    row.cells.push_back(cell);
  }
  rows_.push_back(std::move(row));
  // Parented in reading order once the row is whole.
  Row& made = rows_.back();
  adopt(*made.name);
  for (auto* cell : made.cells) adopt(*cell);
  queue_resize();
}

void OverviewTable::showRow(Row& row, const data::Student& student) {
  if (!(row.student == student)) {
    // A renamed student or a new picture: the name cell is made again, the grades stay.
    Gtk::Widget* old = row.name;
    row.name = studentCell(services_, student);
    // The old name cell is unparented only after its replacement exists, then the new one is
    // adopted in its place.
    old->unparent();
    adopt(*row.name);
    row.student = student;
    queue_resize();
  }
  const auto& subjects = gradebook_->subjects();
  for (std::size_t c = 0; c < subjects.size(); ++c) {
    row.cells[c]->update(*gradebook_, student, subjects[c], term_, decimals_);
  }
}

// x and y are in the table's coordinates while allocations are in the parent's, so the table's
// origin is subtracted from each allocation.
bool OverviewTable::queryTooltip(int x, int y, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  const auto origin = get_allocation();
  // Grade cells that lie under the name column are hidden there.
  if (!rows_.empty()) {
    const auto names = rows_.front().name->get_allocation();
    // The first name cell's right edge serves for every row, since all names share one width and
    // one offset.
    if (x < names.get_x() - origin.get_x() + names.get_width()) return false;
  }
  for (const auto& row : rows_) {
    const auto line = row.name->get_allocation();
    // Rows are matched by the name cell's vertical span, which is the same height given to every
    // cell in that row.
    if (y < line.get_y() - origin.get_y() || y >= line.get_y() - origin.get_y() + line.get_height()) {
      continue;
    }
    for (auto* cell : row.cells) {
      const auto area = cell->get_allocation();
      const int left = area.get_x() - origin.get_x();
      const int top = area.get_y() - origin.get_y();
      if (x >= left && x < left + area.get_width()) {
        tooltip->set_text(cell->tooltipText());
        // The tooltip stands by its cell, not below the whole table.
        tooltip->set_tip_area(Gdk::Rectangle(left, top, area.get_width(), area.get_height()));
        return true;
      }
    }
  }
  // No tooltip outside the grade cells.
  return false;
}

}  // namespace vidaroradi::features
