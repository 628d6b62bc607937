/*
 * Builds and refreshes the page of one exam. ExamScreen subscribes to the class's gradebook and to
 * two display settings. Each gradebook value goes through set, which shows a loading, error or
 * missing-exam page, or builds one ExamView and afterwards updates it in place. ExamView wires the
 * header buttons to the exam flows and the report actions, and gives its entry list row writes
 * guarded on the screen. Its update brings the titles, the hidden-participants notice, the list,
 * the points-only grading key panel and the statistics in line with the gradebook; the settings
 * only restyle the stored statistics.
 */
#include "features/exams/exam_screen.h"

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/poor_results_setting.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "app/views/run_guarded.h"
#include "features/exams/absent_undo.h"
#include "features/exams/exam_flows.h"
#include "features/reports/report_actions.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

std::filesystem::path picturesOf(app::ServiceContainer& services) {
  const auto& paths = services.read(app::services::appPaths);
  // Without an app paths value the list gets an empty pictures path.
  return paths.value() ? paths.value()->pictures() : std::filesystem::path();
}

// Plain coroutines with their arguments by value: GCC 12 destroys the captures of coroutine
// lambdas and temporaries inside an awaited expression twice.
Task<void> writeGrade(std::shared_ptr<data::ExamRepository> repository, std::int64_t examId,
                      std::int64_t studentId, std::optional<domain::Grade> grade) {
  auto task = repository->setGrade(examId, studentId, grade);
  co_await task;
}

Task<void> writePoints(std::shared_ptr<data::ExamRepository> repository, std::int64_t examId,
                       std::int64_t studentId, std::optional<double> points) {
  auto task = repository->setPoints(examId, studentId, points);
  co_await task;
}

Task<void> writeAbsent(std::shared_ptr<data::ExamRepository> repository, std::int64_t examId,
                       std::int64_t studentId, bool absent) {
  auto task = repository->setAbsent(examId, studentId, absent);
  co_await task;
}

// The row writes, guarded on the screen (which outlives the rows) and without a success
// message.
EntryWrites entryWrites(app::ServiceContainer& services, Gtk::Widget& screen,
                        std::int64_t examId) {
  EntryWrites writes;
  // examId is captured by value, while services and screen are captured by reference, so these
  // writes must not outlive either of them.
  writes.setGrade = [&services, &screen, examId](std::int64_t studentId,
                                                 std::optional<domain::Grade> grade) {
    auto repository = services.read(app::services::examRepository);
    std::function<Task<void>()> action = [repository, examId, studentId, grade] {
      return writeGrade(repository, examId, studentId, grade);
    };
    return app::runGuarded(screen, action, std::nullopt, appTexts().resultNotSaved());
  };
  writes.setPoints = [&services, &screen, examId](std::int64_t studentId,
                                                  std::optional<double> points) {
    auto repository = services.read(app::services::examRepository);
    std::function<Task<void>()> action = [repository, examId, studentId, points] {
      return writePoints(repository, examId, studentId, points);
    };
    return app::runGuarded(screen, action, std::nullopt, appTexts().resultNotSaved());
  };
  writes.setAbsent = [&services, &screen, examId](const data::Exam& exam,
                                                  const data::Student& student, bool absent) {
    // Marking a student absent goes through the undo flow; clearing the mark is a plain write of
    // false.
    if (absent) return markAbsentWithUndo(screen, services, exam, student);
    auto repository = services.read(app::services::examRepository);
    std::function<Task<void>()> action = [repository, examId, studentId = student.id] {
      return writeAbsent(repository, examId, studentId, false);
    };
    return app::runGuarded(screen, action, std::nullopt, appTexts().resultNotSaved());
  };
  return writes;
}

std::string subtitleOf(const data::Gradebook& gradebook, const data::Exam& exam) {
  const auto subject = gradebook.subjectOf(exam);
  // An exam whose track is not found gets an empty track name in its subtitle.
  const auto track = gradebook.track(exam.trackId);
  return appTexts().examSubtitle(subject.name, track ? track->name : std::string(),
                                 l10n::formatDate(exam.date));
}

}  // namespace

ExamView::ExamView(app::ServiceContainer& services, Gtk::Widget& screen, std::int64_t classId,
                   const data::Gradebook& gradebook, const data::Exam& exam)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      screen_(screen),
      classId_(classId),
      exam_(exam),
      list_(picturesOf(services), entryWrites(services, screen, exam.id)),
      toggle_(exam.mode, [this](domain::GradingMode requested) {
        // The lambda reads exam_ when the toggle asks, so it always passes the exam from the
        // latest update.
        return switchGradingMode(screen_, services_, exam_, requested);
      }) {
  const auto& texts = appTexts();
  const auto subject = gradebook.subjectOf(exam_);
  subjectId_ = subject.id;
  subjectName_ = subject.name;

  back_ = app::makeButton(subject.name, "go-previous-symbolic", app::ButtonStyle::outline);
  back_->signal_clicked().connect([this] {
    // The router and subjectId_ are read at click time, so a later update's subject is used.
    services_.read(app::services::router)->go(app::Routes::subject(classId_, subjectId_));
  });
  auto* report =
      app::makeButton(texts.report(), "document-print-symbolic", app::ButtonStyle::outline);
  app::onOperation(*report, [this] {
    return showExamReport(screen_, services_, classId_, exam_, subjectName_);
  });
  // The report shortcut clicks the button, so it runs through the same operation handler.
  app::addScreenAction(*this, app::actions::report, [report] { report->clicked(); });
  auto* slips =
      app::makeButton(texts.resultSlips(), "edit-cut-symbolic", app::ButtonStyle::outline);
  slips->signal_clicked().connect([this] {
    (void)showResultSlips(screen_, services_, classId_, exam_, subjectName_);
  });
  auto* edit = app::makeIconButton("document-edit-symbolic", texts.editExam());
  app::onOperation(*edit, [this] { return editExam(screen_, services_, exam_); });
  auto* remove = app::makeIconButton("user-trash-symbolic", texts.deleteExam());
  app::onOperation(*remove, [this] {
    return deleteExam(screen_, services_, exam_, classId_, subjectId_);
  });

  notice_.set_xalign(0);
  notice_.set_line_wrap(true);
  notice_.get_style_context()->add_class("muted");
  // no_show_all keeps show_all from revealing the notice; only update sets its visibility.
  notice_.set_no_show_all(true);
  left_.pack_start(notice_, Gtk::PACK_SHRINK);
  left_.pack_start(list_, Gtk::PACK_EXPAND_WIDGET);
  // The rows' full width (whole names) counts as the list's natural width, and their whole
  // height as its natural height, for when the column stands below the list.
  list_.set_propagate_natural_width(true);
  list_.set_propagate_natural_height(true);

  // The statistics head the column; in points grading the grading key goes above them.
  right_.pack_start(stats_, Gtk::PACK_SHRINK);
  rightScroll_.add(right_);
  rightScroll_.set_propagate_natural_height(true);

  viewport_.set_shadow_type(Gtk::SHADOW_NONE);
  viewport_.add(columns_);
  body_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  body_.add(viewport_);

  scaffold_ = std::make_unique<app::ScreenScaffold>(
      exam_.name, subtitleOf(gradebook, exam_),
      std::vector<Gtk::Widget*>{back_, &toggle_, report, slips, edit, remove}, body_);
  pack_start(*scaffold_, Gtk::PACK_EXPAND_WIDGET);
  // Both settings are read before the first update, so the first statistics already use them.
  decimals_ = services_.read(app::services::averageDecimals);
  poorResultsRule_ = services_.read(app::services::poorResultsRule);
  show_all();
  update(gradebook, exam);
}

ExamView::~ExamView() {
  // The list and the panel are dropped before any widget leaves its holder.
  list_.drop();
  if (panel_) panel_->drop();
  // The scaffold holds members of this view (the body, the toggle); they leave it before it
  // goes, so that it does not destroy them.
  for (Gtk::Widget* own : {static_cast<Gtk::Widget*>(&body_), static_cast<Gtk::Widget*>(&toggle_)}) {
    if (auto* parent = dynamic_cast<Gtk::Container*>(own->get_parent())) parent->remove(*own);
  }
  // The scaffold is taken out of this box before it is destroyed.
  if (scaffold_) remove(*scaffold_);
  scaffold_.reset();
  // The layout and the viewport are members too: each leaves its holder before it goes.
  viewport_.remove();
  body_.remove();
  if (panel_) {
    panel_->drop();
    right_.remove(*panel_);
  }
}

void ExamView::update(const data::Gradebook& gradebook, const data::Exam& exam) {
  exam_ = exam;
  const auto subject = gradebook.subjectOf(exam_);
  subjectId_ = subject.id;
  subjectName_ = subject.name;
  app::setButtonText(*back_, subject.name);
  scaffold_->setTitle(exam_.name);
  scaffold_->setSubtitle(subtitleOf(gradebook, exam_));
  toggle_.setMode(exam_.mode);

  const auto participants = gradebook.participants(exam_);
  // Hidden counts students who are not participants, computed signed: 28 students and 25
  // participants give 3 and show the notice. A result of zero or less gives empty text and hides
  // the notice.
  const auto hidden = static_cast<long long>(gradebook.students().size()) -
                      static_cast<long long>(participants.size());
  notice_.set_text(hidden > 0 ? appTexts().participantsHidden(hidden) : std::string());
  notice_.set_visible(hidden > 0);
  list_.update(gradebook, exam_);

  // In points mode the panel is created once and put at index 0, above the statistics; later
  // updates reuse it. In direct mode an existing panel is dropped, removed and destroyed.
  if (exam_.mode == domain::GradingMode::points) {
    if (!panel_) {
      panel_ = std::make_unique<DistributionPanel>(services_, exam_);
      right_.pack_start(*panel_, Gtk::PACK_SHRINK);
      right_.reorder_child(*panel_, 0);
      panel_->show_all();
    } else {
      panel_->update(exam_);
    }
  } else if (panel_) {
    panel_->drop();
    right_.remove(*panel_);
    panel_.reset();
  }
  // The statistics are kept so that a settings change can restyle them without a gradebook.
  stats_value_ = gradebook.examStats(exam_);
  stats_.update(stats_value_, decimals_, poorResultsRule_);
}

void ExamView::setAverageDecimals(int decimals) {
  decimals_ = decimals;
  stats_.update(stats_value_, decimals_, poorResultsRule_);
}

void ExamView::setPoorResultsRule(domain::PoorResultsRule rule) {
  poorResultsRule_ = rule;
  stats_.update(stats_value_, decimals_, poorResultsRule_);
}

std::optional<std::string> ExamView::hiddenNotice() const {
  // A hidden notice reports none, so its empty text is never returned.
  if (!notice_.get_visible()) return std::nullopt;
  return notice_.get_text();
}

ExamScreen::ExamScreen(app::ServiceContainer& services, std::int64_t classId,
                       std::int64_t examId)
    : services_(services), classId_(classId), examId_(examId) {
  const auto& key = app::services::gradebook(classId_);
  // Each subscription is kept in a member field, and its callback forwards to set or to the view.
  gradebook_ = services_.listen<app::AsyncValue<data::GradebookRef>>(
      key, [this](const auto& value) { set(value); });
  decimals_ = services_.listen<int>(app::services::averageDecimals, [this](const int& decimals) {
    if (view_) view_->setAverageDecimals(decimals);
  });
  poorResultsRule_ = services_.listen<domain::PoorResultsRule>(
      app::services::poorResultsRule, [this](const domain::PoorResultsRule& rule) {
        if (view_) view_->setPoorResultsRule(rule);
      });
  set(services_.read(key));
  show_all();
}

// view_ does not own the view, because showContent took it; the pointer is only cleared here.
ExamScreen::~ExamScreen() { view_ = nullptr; }

void ExamScreen::set(const app::AsyncValue<data::GradebookRef>& value) {
  const data::GradebookRef* gradebook = value.value();
  if (!value.isData()) {
    // A reload keeps the exam on screen; only the first load shows the loading view.
    if (view_ && gradebook && value.isLoading()) return;
    view_ = nullptr;
    if (value.hasError()) showError(value.errorMessage());
    else showLoading();
    return;
  }
  // A null gradebook reference is treated like a missing exam.
  const auto exam = *gradebook ? (*gradebook)->exam(examId_) : std::nullopt;
  if (!exam) {
    view_ = nullptr;
    auto text = std::make_unique<Gtk::Label>(appTexts().examMissing());
    text->set_halign(Gtk::ALIGN_CENTER);
    text->set_valign(Gtk::ALIGN_CENTER);
    text->set_vexpand(true);
    // Any earlier view was released before this, so nothing dangles from view_.
    showContent(std::move(text));
    return;
  }
  // A failure while building shows as the error text rather than an empty page.
  try {
    if (view_) {
      // An existing view is updated in place, keeping the rows and any input in them.
      view_->update(**gradebook, *exam);
      return;
    }
    auto view = std::make_unique<ExamView>(services_, *this, classId_, **gradebook, *exam);
    view_ = view.get();
    // The decimals are applied right after construction, in addition to those the view read
    // itself.
    view_->setAverageDecimals(services_.read(app::services::averageDecimals));
    showContent(std::move(view));
  } catch (const std::exception& error) {
    // A failed build or update forgets the view and shows the exception's text.
    view_ = nullptr;
    showError(error.what());
  }
}

}  // namespace vidaroradi::features
