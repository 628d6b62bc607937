#include "features/classes/class_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"
#include "app/views/labels.h"
#include "app/views/lazy_page.h"
#include "app/views/operation.h"
#include "app/views/screen_scaffold.h"
#include "features/classes/class_flows.h"
#include "features/classes/class_tabs.h"
#include "features/exchange/grade_export_flow.h"
#include "features/reports/report_actions.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

// The class view: the scaffold with the actions and the three tabs. It is updated in place
// when the class row changes (a rename, a new school year), so the chosen tab and what each
// tab shows (the overview's term, scroll positions) stay. It owns the notebook below it and
// the tabs' contents. Nothing of them is left to the notebook's own destruction: the tabs
// come out of the notebook while it is alive and die as widgets without a parent, so no
// widget is removed from a container that is already being torn down.
class ClassView : public Gtk::Box {
 public:
  ClassView(ClassScreen& screen, app::ServiceContainer& services,
            const data::SchoolClass& schoolClass)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        screen_(screen),
        services_(services),
        schoolClass_(schoolClass) {
    const auto& texts = appTexts();
    // The flows get the screen as their view, not this class view: deleting the class
    // replaces the class view, and the flow must still show its toast.
    auto* edit = app::makeButton(texts.edit(), "document-edit-symbolic", app::ButtonStyle::outline);
    app::onOperation(*edit, [this] { return editClass(screen_, services_, schoolClass_); });
    auto* report =
        app::makeButton(texts.report(), "document-print-symbolic", app::ButtonStyle::outline);
    app::onOperation(*report,
                     [this] { return showClassReport(screen_, services_, schoolClass_); });
    auto* exportButton = app::makeButton(texts.exportLabel(), "document-save-as-symbolic",
                                         app::ButtonStyle::outline);
    app::onOperation(*exportButton,
                     [this] { return exportGrades(screen_, services_, schoolClass_); });
    auto* copy =
        app::makeButton(texts.newSchoolYear(), "edit-copy-symbolic", app::ButtonStyle::outline);
    app::onOperation(*copy, [this] { return duplicateClass(screen_, services_, schoolClass_); });
    auto* checkpoints = app::makeButton(texts.checkpoints(), "document-open-recent-symbolic",
                                        app::ButtonStyle::outline);
    checkpoints->signal_clicked().connect([this] {
      services_.read(app::services::router)->go(app::Routes::checkpoints(schoolClass_.id));
    });
    auto* remove = app::makeIconButton("user-trash-symbolic", texts.deleteClass());
    app::onOperation(*remove, [this] { return deleteClass(screen_, services_, schoolClass_); });
    tabs_.set_show_border(false);
    // Each tab is made when it is first shown: opening the class costs only the students.
    const std::int64_t classId = schoolClass_.id;
    using MakeTab = std::unique_ptr<Gtk::Widget> (*)(app::ServiceContainer&, std::int64_t);
    auto addTab = [&](MakeTab make, const std::string& label) {
      auto page = std::make_unique<app::LazyPage>(
          [this, make, classId] { return make(services_, classId); });
      tabs_.append_page(*page, *Gtk::make_managed<Gtk::Label>(label));
      page->show();
      pages_.push_back(std::move(page));
    };
    addTab(&makeStudentsTab, texts.studentsTab());
    addTab(&makeSubjectsTab, texts.subjectsTab());
    addTab(&makeOverviewTab, texts.overviewTab());
    tabs_.signal_switch_page().connect([this](Gtk::Widget*, guint page) {
      if (page < pages_.size()) pages_[page]->build();
    });
    tabs_.set_current_page(0);
    pages_.front()->build();
    scaffold_ = std::make_unique<app::ScreenScaffold>(
        schoolClass.name, std::nullopt,
        std::vector<Gtk::Widget*>{edit, report, exportButton, copy, checkpoints, remove}, tabs_);
    pack_start(*scaffold_, Gtk::PACK_EXPAND_WIDGET);
    app::addScreenAction(*this, app::actions::report, [report] { report->clicked(); });
    app::addScreenAction(*this, app::actions::exportGrades,
                         [exportButton] { exportButton->clicked(); });
    int page = 0;
    for (const char* action :
         {app::actions::firstTab, app::actions::secondTab, app::actions::thirdTab}) {
      app::addScreenAction(*this, action, [this, page] { tabs_.set_current_page(page); });
      ++page;
    }
    update(schoolClass);
    show_all();
  }
  ~ClassView() override {
    if (auto* parent = tabs_.get_parent()) parent->remove(tabs_);
    // The notebook's accessible tells the accessibility bus about each page it loses only
    // once the page is gone from the notebook, and with the tabs shown it then asks the
    // notebook for that page's tab label, which it no longer holds (a toolkit CRITICAL on
    // every desktop). Without tabs it asks for none.
    tabs_.set_show_tabs(false);
    for (auto& page : pages_) tabs_.remove_page(*page);
    remove(*scaffold_);
  }

  // False once the class is gone: the view then gives way to the text that says so.
  bool update(const std::optional<data::SchoolClass>& schoolClass) {
    if (!schoolClass) return false;
    schoolClass_ = *schoolClass;
    scaffold_->setTitle(schoolClass_.name);
    scaffold_->setSubtitle(
        appTexts().schoolYearSubtitle(l10n::formatSchoolYear(schoolClass_.startYear)));
    return true;
  }

 private:
  ClassScreen& screen_;
  app::ServiceContainer& services_;
  data::SchoolClass schoolClass_;
  Gtk::Notebook tabs_;
  std::vector<std::unique_ptr<app::LazyPage>> pages_;
  std::unique_ptr<app::ScreenScaffold> scaffold_;
};

ClassScreen::ClassScreen(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      view_([this, &services](const std::optional<data::SchoolClass>& schoolClass)
                -> std::unique_ptr<Gtk::Widget> {
        if (!schoolClass) return app::centredMessage(appTexts().classMissing());
        return std::make_unique<ClassView>(*this, services, *schoolClass);
      }) {
  const auto& key = app::services::schoolClass(classId);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  subscription_ = services.listen<app::AsyncValue<std::optional<data::SchoolClass>>>(
      key, [this](const auto& value) { view_.set(value); });
  view_.set(services.read(key));
  show_all();
}

}  // namespace vidaroradi::features
