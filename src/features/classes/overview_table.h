#pragma once

// The table of the class overview: one row per student, one column per subject, each cell
// the term grade (stored or suggested) over the subject average. It is made once for a set
// of students and subjects; a new gradebook, term or number of decimals updates its cells in
// place. A long class makes the rows of one screen at once and the rest while idle.

#include <gdkmm/rgba.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/idle_slices.h"
#include "data/gradebook.h"
#include "domain/enums.h"

namespace vidaroradi::features {

// How the second line of every grade cell looks (small, muted), read once per table from
// the theme.
struct AverageLineLook {
  Gdk::RGBA colour;
  int size = 0;  // Pango units, absolute
};

// One cell of the table: a single label of two lines, the grade over the average. The
// grade's colour tells where it comes from. The tooltip is composed only when asked for (the
// table answers for its cells).
class OverviewGradeCell : public Gtk::Label {
 public:
  enum class Look { overridden, stored, suggested };

  explicit OverviewGradeCell(const AverageLineLook& averageLook);

  // Shows the student's grade and average in the subject; changes nothing that stays.
  void update(const data::Gradebook& gradebook, const data::Student& student,
            const data::Subject& subject, domain::Term term, int decimals);

  Look look() const { return look_; }
  const std::string& gradeText() const { return gradeText_; }
  const std::string& averageText() const { return averageText_; }
  std::string tooltipText() const;
  Gtk::Label& gradeLabel() { return *this; }

 private:
  AverageLineLook averageLook_;
  Look look_ = Look::suggested;
  bool suggestionShown_ = false;
  bool shown_ = false;
  std::string gradeText_;
  std::string averageText_;
};

// The table: the students' names in a column of their own, which stays in place while the
// subjects scroll sideways under it (given the horizontal adjustment of the scrolled window
// around), and the grade cells in fixed columns, one per subject. It lays out its cells
// itself, in rows and columns of the sizes their cells ask for, and keeps them in reading
// order (header, then each student's row from the top), which is also the order assistive
// technology meets them in.
class OverviewTable : public Gtk::Container {
 public:
  explicit OverviewTable(app::ServiceContainer& services);
  ~OverviewTable() override;

  // Shows the gradebook for the term: a new set of students or subjects lays the table out
  // anew, anything else changes the cells in place.
  void update(const data::GradebookRef& gradebook, domain::Term term, int decimals);
  // Every student's row is made.
  bool complete() const { return !slices_.running(); }
  // The names stay at the left edge of what the adjustment shows.
  void keepNamesIn(const Glib::RefPtr<Gtk::Adjustment>& horizontal);

  // The grade cells in reading order: row by row, subjects in order.
  std::vector<OverviewGradeCell*> gradeCells() const;
  // The first cell of each student's row (avatar and name), from the top.
  std::vector<Gtk::Widget*> nameCells() const;
  std::vector<Gtk::Label*> subjectHeaders() const { return header_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  GType child_type_vfunc() const override;

 private:
  struct Row {
    data::Student student;
    Gtk::Widget* name = nullptr;
    std::vector<OverviewGradeCell*> cells;
  };
  // The sizes of the columns and rows as the cells ask for them now.
  struct Geometry {
    int nameWidth = 0;
    std::vector<int> columns;
    int headerHeight = 0;
    std::vector<int> rows;
    int width() const;
    int height() const;
  };
  Geometry measure() const;
  // How far the names are moved to stay in view.
  int namesOffset() const;

  void adopt(Gtk::Widget& child);
  void clear();
  void layOut();
  void makeRow();
  void showRow(Row& row, const data::Student& student);
  bool queryTooltip(int x, int y, const Glib::RefPtr<Gtk::Tooltip>& tooltip);

  app::ServiceContainer& services_;
  AverageLineLook averageLook_;
  data::GradebookRef gradebook_;
  domain::Term term_ = domain::Term::finalTerm;
  int decimals_ = 1;
  std::vector<std::int64_t> studentIds_;
  std::vector<std::int64_t> subjectIds_;
  Gtk::Widget* corner_ = nullptr;
  std::vector<Gtk::Label*> header_;
  // The students' rows made so far, in the gradebook's order from the top.
  std::vector<Row> rows_;
  Glib::RefPtr<Gtk::Adjustment> horizontal_;
  sigc::connection scrolled_;
  app::IdleSlices slices_;
};

}  // namespace vidaroradi::features
