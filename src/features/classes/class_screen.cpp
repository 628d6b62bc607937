#include "features/classes/class_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/screen_scaffold.h"
#include "features/classes/class_flows.h"
#include "features/classes/class_tabs.h"
#include "features/exchange/grade_export_flow.h"
#include "features/reports/report_actions.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The scaffold of the class view, which owns the notebook below it and the tabs' contents.
// Nothing of them is left to the notebook's own destruction: the tabs come out of the
// notebook while it is alive and die as widgets without a parent, so no widget is removed
// from a container that is already being torn down.
class ClassView : public app::ScreenScaffold {
 public:
  ClassView(const data::SchoolClass& schoolClass, std::vector<Gtk::Widget*> actions,
            std::unique_ptr<Gtk::Notebook> tabs, std::vector<std::unique_ptr<Gtk::Widget>> pages)
      : app::ScreenScaffold(schoolClass.name,
                            appTexts().schoolYearSubtitle(l10n::formatSchoolYear(schoolClass.startYear)),
                            std::move(actions), *tabs),
        tabs_(std::move(tabs)),
        pages_(std::move(pages)) {}
  ~ClassView() override {
    if (auto* parent = tabs_->get_parent()) parent->remove(*tabs_);
    for (auto& page : pages_) tabs_->remove_page(*page);
  }

 private:
  std::unique_ptr<Gtk::Notebook> tabs_;
  std::vector<std::unique_ptr<Gtk::Widget>> pages_;
};

}  // namespace

ClassScreen::ClassScreen(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      view_([this](const std::optional<data::SchoolClass>& c) { return build(c); }) {
  const auto& key = app::services::schoolClass(classId_);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  subscription_ = services_.listen<app::AsyncValue<std::optional<data::SchoolClass>>>(
      key, [this](const auto& value) { view_.set(value); });
  view_.set(services_.read(key));
  show_all();
}

std::unique_ptr<Gtk::Widget> ClassScreen::build(
    const std::optional<data::SchoolClass>& schoolClass) {
  if (schoolClass) return buildClassView(*schoolClass);
  auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* text = Gtk::make_managed<Gtk::Label>(appTexts().classMissing());
  text->set_halign(Gtk::ALIGN_CENTER);
  text->set_valign(Gtk::ALIGN_CENTER);
  box->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  box->show_all();
  return box;
}

std::unique_ptr<Gtk::Widget> ClassScreen::buildClassView(const data::SchoolClass& schoolClass) {
  const auto& texts = appTexts();
  // The flows get this screen as their view, not the class view: deleting the class replaces
  // the class view, and the flow must still show its toast.
  auto* edit = app::makeButton(texts.edit(), "document-edit-symbolic", app::ButtonStyle::outline);
  edit->signal_clicked().connect(
      [this, schoolClass] { (void)editClass(*this, services_, schoolClass); });
  auto* report = app::makeButton(texts.report(), "document-print-symbolic", app::ButtonStyle::outline);
  report->signal_clicked().connect(
      [this, schoolClass] { (void)showClassReport(*this, services_, schoolClass); });
  auto* exportButton =
      app::makeButton(texts.exportLabel(), "document-save-as-symbolic", app::ButtonStyle::outline);
  exportButton->signal_clicked().connect(
      [this, schoolClass] { (void)exportGrades(*this, services_, schoolClass); });
  auto* copy = app::makeButton(texts.newSchoolYear(), "edit-copy-symbolic", app::ButtonStyle::outline);
  copy->signal_clicked().connect(
      [this, schoolClass] { (void)duplicateClass(*this, services_, schoolClass); });
  auto* checkpoints =
      app::makeButton(texts.checkpoints(), "document-open-recent-symbolic", app::ButtonStyle::outline);
  checkpoints->signal_clicked().connect([this] {
    services_.read(app::services::router)->go(app::Routes::checkpoints(classId_));
  });
  auto* remove = app::makeIconButton("user-trash-symbolic", texts.deleteClass());
  remove->signal_clicked().connect(
      [this, schoolClass] { (void)deleteClass(*this, services_, schoolClass); });

  auto tabs = std::make_unique<Gtk::Notebook>();
  tabs->set_show_border(false);
  std::vector<std::unique_ptr<Gtk::Widget>> pages;
  auto addTab = [&](std::unique_ptr<Gtk::Widget> content, const std::string& label) {
    auto* tabLabel = Gtk::make_managed<Gtk::Label>(label);
    tabs->append_page(*content, *tabLabel);
    content->show_all();
    pages.push_back(std::move(content));
  };
  addTab(makeStudentsTab(services_, classId_), texts.studentsTab());
  addTab(makeSubjectsTab(services_, classId_), texts.subjectsTab());
  addTab(makeOverviewTab(services_, classId_), texts.overviewTab());
  tabs->set_current_page(0);

  auto view = std::make_unique<ClassView>(
      schoolClass, std::vector<Gtk::Widget*>{edit, report, exportButton, copy, checkpoints, remove},
      std::move(tabs), std::move(pages));
  view->show_all();
  return view;
}

}  // namespace vidaroradi::features
