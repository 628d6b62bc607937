#include "features/classes/overview_tab.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/views/accessible.h"

namespace vidaroradi::features {

using app::appTexts;

std::unique_ptr<OverviewTable> makeOverviewTable(app::ServiceContainer& services,
                                                 const data::GradebookRef& gradebook,
                                                 domain::Term term, int decimals) {
  auto table = std::make_unique<OverviewTable>(services);
  table->update(gradebook, term, decimals);
  return table;
}

// The loaded tab: the term choice above the table, or the text that says what is missing.
// It stays while the gradebook comes again, and so does the table: its cells change in
// place, so the scroll position, the term choice and the cells' widgets remain.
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
    const int decimals = owner_.services_.read(app::services::averageDecimals);
    if (!table_) {
      table_ = std::make_unique<OverviewTable>(owner_.services_);
      viewport_.add(*table_);
      // The names stay at the tab's left edge while the subjects scroll sideways.
      table_->keepNamesIn(scroller_.get_hadjustment());
      table_->show();
    }
    table_->update(gradebook_, owner_.term_, decimals);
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
  std::unique_ptr<OverviewTable> table_;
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
