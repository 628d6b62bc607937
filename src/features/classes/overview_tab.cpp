#include "features/classes/overview_tab.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <string>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/student_avatar.h"
#include "domain/averages.h"
#include "features/students/name_link.h"
#include "features/students/student_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

constexpr double kAvatarSize = 28;
constexpr int kMinColumnWidth = 88;

// The first cell of a student's row: avatar and name, a link to the student screen.
Gtk::Widget* studentCell(app::ServiceContainer& services, const data::Student& student,
                         std::int64_t classId) {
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
  button->signal_clicked().connect([&services, classId, id = student.id] {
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

}  // namespace

OverviewGradeCell::OverviewGradeCell(const data::Gradebook& gradebook,
                                     const data::Student& student, const data::Subject& subject,
                                     domain::Term term, int decimals,
                                     const AverageLineLook& averageLook) {
  const auto& texts = appTexts();
  const data::TermGradeSummary summary = gradebook.termGradeSummary(student, subject, term);
  const auto& average = summary.average;
  const auto& stored = summary.stored;
  const auto& effective = summary.effective;
  look_ = summary.overridden ? Look::overridden : stored ? Look::stored : Look::suggested;
  suggestionShown_ = effective && !stored;

  gradeText_ = effective ? std::to_string(*effective) : texts.noValue();
  averageText_ = domain::formatAverage(average, decimals);
  const std::string text = gradeText_ + "\n" + averageText_;
  set_text(text);
  set_xalign(0);
  set_yalign(0);

  // The first line takes its colour from the style class; the second is small and muted.
  const auto start = static_cast<guint>(gradeText_.size() + 1);
  const auto end = static_cast<guint>(text.size());
  PangoAttrList* attributes = pango_attr_list_new();
  for (PangoAttribute* attribute :
       {pango_attr_foreground_new(static_cast<guint16>(averageLook.colour.get_red_u()),
                                  static_cast<guint16>(averageLook.colour.get_green_u()),
                                  static_cast<guint16>(averageLook.colour.get_blue_u())),
        pango_attr_size_new_absolute(averageLook.size), pango_attr_weight_new(PANGO_WEIGHT_NORMAL)}) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(attributes, attribute);
  }
  gtk_label_set_attributes(gobj(), attributes);
  pango_attr_list_unref(attributes);

  auto context = get_style_context();
  context->add_class("overview-cell");
  if (look_ == Look::overridden) context->add_class("grade-overridden");
  else if (look_ == Look::suggested) context->add_class("grade-suggested");
}

std::string OverviewGradeCell::tooltipText() const {
  const auto& texts = appTexts();
  std::string tooltip = texts.averageWithValue(averageText_);
  if (suggestionShown_) tooltip = texts.dotJoined(tooltip, texts.suggestion());
  if (look_ == Look::overridden) tooltip = texts.dotJoined(tooltip, texts.differsFromSuggestion());
  return tooltip;
}

std::unique_ptr<Gtk::Widget> makeOverviewTable(app::ServiceContainer& services,
                                               const data::Gradebook& gradebook,
                                               domain::Term term, int decimals) {
  auto grid = std::make_unique<Gtk::Grid>();
  grid->get_style_context()->add_class("overview-table");
  grid->set_column_spacing(0);
  grid->set_row_spacing(0);
  auto* corner = Gtk::make_managed<Gtk::Box>();
  corner->get_style_context()->add_class("overview-cell");
  grid->attach(*corner, 0, 0);
  const auto& subjects = gradebook.subjects();
  for (std::size_t c = 0; c < subjects.size(); ++c) {
    auto* name = Gtk::make_managed<Gtk::Label>(subjects[c].name);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->set_max_width_chars(14);
    // Short subject names still get a column wide enough to read the grades apart.
    name->set_size_request(kMinColumnWidth, -1);
    name->set_xalign(0);
    name->get_style_context()->add_class("semibold");
    name->get_style_context()->add_class("overview-cell");
    grid->attach(*name, static_cast<int>(c) + 1, 0);
  }
  const AverageLineLook averageLook = averageLineLook();
  const auto classId = gradebook.schoolClass().id;
  int row = 1;
  for (const auto& student : gradebook.students()) {
    grid->attach(*studentCell(services, student, classId), 0, row);
    for (std::size_t c = 0; c < subjects.size(); ++c) {
      grid->attach(*Gtk::make_managed<OverviewGradeCell>(gradebook, student, subjects[c], term,
                                                         decimals, averageLook),
                   static_cast<int>(c) + 1, row);
    }
    ++row;
  }
  // One tooltip handler for all cells: GTK asks the grid when the cell under the pointer has
  // none, with the point in the grid's coordinates.
  grid->set_has_tooltip(true);
  grid->signal_query_tooltip().connect(
      [grid = grid.get()](int x, int y, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        const auto origin = grid->get_allocation();
        for (auto* child : grid->get_children()) {
          auto* cell = dynamic_cast<OverviewGradeCell*>(child);
          if (!cell) continue;
          const auto area = cell->get_allocation();
          const int left = area.get_x() - origin.get_x();
          const int top = area.get_y() - origin.get_y();
          if (x >= left && x < left + area.get_width() && y >= top &&
              y < top + area.get_height()) {
            tooltip->set_text(cell->tooltipText());
            return true;
          }
        }
        return false;
      });
  grid->show_all();
  return grid;
}

// The loaded tab: the term choice above the table, or the text that says what is missing.
// It stays while the gradebook comes again; only the table is built anew, inside the same
// scrolled window, so the scroll position and the term choice remain.
class OverviewTab::Content : public Gtk::Box {
 public:
  Content(OverviewTab& owner, const data::GradebookRef& gradebook)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), owner_(owner) {
    const auto& texts = appTexts();
    set_margin_top(12);
    message_.get_style_context()->add_class("muted");
    message_.set_xalign(0);
    message_.set_no_show_all(true);
    pack_start(message_, Gtk::PACK_SHRINK);
    terms_.append(texts.midtermOption());
    terms_.append(texts.finalTermOption());
    terms_.set_active(owner_.term_ == domain::Term::midterm ? 0 : 1);
    terms_.set_size_request(200, -1);
    terms_.set_halign(Gtk::ALIGN_START);
    app::setAccessibleName(terms_, texts.overviewTab());
    terms_.signal_changed().connect([this] {
      const int row = terms_.get_active_row_number();
      if (row < 0) return;  // an empty choice changes nothing
      owner_.chooseTerm(row == 0 ? domain::Term::midterm : domain::Term::finalTerm);
    });
    area_.set_no_show_all(true);
    area_.pack_start(terms_, Gtk::PACK_SHRINK);
    // A scroll bar only when the table is wider or taller than the tab.
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.set_overlay_scrolling(false);
    scroller_.add(viewport_);
    area_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    // show_all() stops at the area (it is shown only with a table), so its own parts are
    // shown here once.
    terms_.show();
    scroller_.show_all();
    pack_start(area_, Gtk::PACK_EXPAND_WIDGET);
    update(gradebook);
    show_all();
  }
  ~Content() override {
    if (table_) viewport_.remove();
  }

  void update(const data::GradebookRef& gradebook) {
    const auto& texts = appTexts();
    gradebook_ = gradebook;
    const bool complete =
        gradebook_ && !gradebook_->students().empty() && !gradebook_->subjects().empty();
    if (gradebook_ && !complete) {
      message_.set_text(gradebook_->students().empty() ? texts.noStudentsInClass()
                                                       : texts.noSubjectsInClass());
    }
    message_.set_visible(gradebook_ && !complete);
    if (!complete && table_) {
      viewport_.remove();
      table_.reset();
    }
    if (complete) showTable();
    area_.set_visible(complete);
  }

  void showTable() {
    if (!gradebook_ || gradebook_->students().empty() || gradebook_->subjects().empty()) return;
    if (table_) viewport_.remove();
    const int decimals = owner_.services_.read(app::services::averageDecimals);
    table_ = makeOverviewTable(owner_.services_, *gradebook_, owner_.term_, decimals);
    viewport_.add(*table_);
    table_->show();
    terms_.set_active(owner_.term_ == domain::Term::midterm ? 0 : 1);
  }

 private:
  OverviewTab& owner_;
  data::GradebookRef gradebook_;
  Gtk::Label message_;
  Gtk::Box area_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::ComboBoxText terms_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Viewport viewport_{Gtk::Adjustment::create(0, 0, 0), Gtk::Adjustment::create(0, 0, 0)};
  std::unique_ptr<Gtk::Widget> table_;
};

OverviewTab::OverviewTab(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      view_([this](const data::GradebookRef& gradebook) {
        return std::make_unique<Content>(*this, gradebook);
      }) {
  const auto& key = app::services::gradebook(classId_);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  subscription_ = services_.listen<app::AsyncValue<data::GradebookRef>>(
      key, [this](const auto& value) { view_.set(value); });
  decimals_ = services_.listen<int>(app::services::averageDecimals, [this](const int&) {
    if (auto* content = view_.content()) content->showTable();
  });
  view_.set(services_.read(key));
  show_all();
}

void OverviewTab::chooseTerm(domain::Term term) {
  if (term == term_) return;
  term_ = term;
  if (auto* content = view_.content()) content->showTable();
}

}  // namespace vidaroradi::features
