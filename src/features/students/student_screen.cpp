#include "features/students/student_screen.h"

#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"
#include "app/views/labels.h"
#include "app/views/student_avatar.h"
#include "domain/averages.h"
#include "features/reports/report_actions.h"
#include "features/students/grade_trend_chart.h"
#include "features/students/student_flows.h"
#include "features/students/term_grade_row.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

StudentScreen::StudentScreen(app::ServiceContainer& services, std::int64_t classId,
                             std::int64_t studentId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      studentId_(studentId),
      view_(services, classId,
            [this](const data::GradebookRef& gradebook) { return build(gradebook); }) {
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

std::unique_ptr<Gtk::Widget> StudentScreen::build(const data::GradebookRef& gradebook) {
  const auto& texts = appTexts();
  const auto student = gradebook ? gradebook->student(studentId_) : std::nullopt;
  if (!student) return app::centredMessage(texts.studentMissing());
  const int decimals = services_.read(app::services::averageDecimals);

  auto page = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  page->set_border_width(24);
  page->pack_start(*buildHeader(*gradebook, *student), Gtk::PACK_SHRINK);
  if (gradebook->subjects().empty()) {
    page->pack_start(*app::makeLabel(texts.noSubjectsInClass(), "muted"), Gtk::PACK_SHRINK);
  } else {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* cards = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    for (const auto& subject : gradebook->subjects()) {
      cards->pack_start(*buildSubjectCard(*gradebook, *student, subject, decimals),
                        Gtk::PACK_SHRINK);
    }
    scroller->add(*cards);
    page->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  page->show_all();
  return page;
}

Gtk::Widget* StudentScreen::buildHeader(const data::Gradebook& gradebook,
                                        const data::Student& student) {
  const auto& texts = appTexts();
  const auto& schoolClass = gradebook.schoolClass();
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  header->pack_start(*Gtk::make_managed<app::StudentAvatar>(
                         student.avatarSeed, pictureFileOf(services_, student), 56, !student.active),
                     Gtk::PACK_SHRINK);
  auto* headings = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  headings->set_valign(Gtk::ALIGN_CENTER);
  headings->pack_start(
      *app::makeLabel(texts.studentFullName(student.firstName, student.lastName), "page-title"),
      Gtk::PACK_SHRINK);
  headings->pack_start(
      *app::makeLabel(
          texts.dotJoined(schoolClass.name, l10n::formatSchoolYear(schoolClass.startYear)),
          "page-subtitle"),
      Gtk::PACK_SHRINK);
  header->pack_start(*headings, Gtk::PACK_EXPAND_WIDGET);

  auto* report =
      app::makeButton(texts.report(), "document-print-symbolic", app::ButtonStyle::outline);
  report->signal_clicked().connect([this, student, className = schoolClass.name] {
    (void)showStudentReport(*this, services_, student, className);
  });
  report->set_valign(Gtk::ALIGN_CENTER);
  app::addScreenAction(*header, app::actions::report, [report] { report->clicked(); });
  auto* back = app::makeButton(schoolClass.name, "go-previous-symbolic", app::ButtonStyle::outline);
  back->set_valign(Gtk::ALIGN_CENTER);
  back->signal_clicked().connect([this] {
    services_.read(app::services::router)->go(app::Routes::schoolClass(classId_));
  });
  header->pack_start(*report, Gtk::PACK_SHRINK);
  header->pack_start(*back, Gtk::PACK_SHRINK);
  return header;
}

Gtk::Widget* StudentScreen::buildSubjectCard(const data::Gradebook& gradebook,
                                             const data::Student& student,
                                             const data::Subject& subject, int decimals) {
  const auto& texts = appTexts();
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 24);
  card->get_style_context()->add_class("card");

  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  left->pack_start(*app::makeLabel(subject.name, "card-title"), Gtk::PACK_SHRINK);
  const auto tracks = gradebook.tracksOf(subject);
  if (tracks.empty()) {
    left->pack_start(*app::makeLabel(texts.createTracksFirst(), "muted"), Gtk::PACK_SHRINK);
  }
  for (const auto& track : tracks) {
    left->pack_start(*buildTrackLine(gradebook, student, track, decimals), Gtk::PACK_SHRINK);
  }
  if (const auto trend = gradeTrend(gradebook, student, subject); GradeTrendChart::worthShowing(trend)) {
    left->pack_start(*Gtk::make_managed<GradeTrendChart>(
                         trend, gradebook.schoolClass().secondHalfStart),
                     Gtk::PACK_SHRINK);
  }
  card->pack_start(*left, Gtk::PACK_EXPAND_WIDGET);

  auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  right->set_size_request(300, -1);
  for (auto term : {domain::Term::midterm, domain::Term::finalTerm}) {
    right->pack_start(*Gtk::make_managed<TermGradeRow>(services_, gradebook, student, subject,
                                                       term, decimals),
                      Gtk::PACK_SHRINK);
  }
  card->pack_start(*right, Gtk::PACK_SHRINK);
  return card;
}

Gtk::Widget* StudentScreen::buildTrackLine(const data::Gradebook& gradebook,
                                           const data::Student& student,
                                           const data::Track& track, int decimals) {
  const auto& texts = appTexts();
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* name = app::makeLabel(texts.labelWithDetail(track.name, domain::formatWeight(track.weight)),
                              "muted");
  name->set_size_request(140, -1);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  name->set_valign(Gtk::ALIGN_START);
  line->pack_start(*name, Gtk::PACK_SHRINK);

  auto* badges = Gtk::make_managed<Gtk::FlowBox>();
  badges->set_selection_mode(Gtk::SELECTION_NONE);
  badges->set_column_spacing(4);
  badges->set_row_spacing(4);
  badges->set_homogeneous(false);
  badges->set_max_children_per_line(30);
  bool any = false;
  for (const auto& exam : gradebook.examsOf(track)) {
    const auto entry = gradebook.entry(exam, student);
    if (!entry) continue;
    any = true;
    const auto grade = data::Gradebook::gradeOf(entry);
    auto* badge = app::makeButton(grade ? grade->toString() : texts.absentBadge(),
                                  app::ButtonStyle::outline, true);
    badge->get_style_context()->add_class("grade-badge");
    badge->set_tooltip_text(texts.dotJoined(exam.name, l10n::formatDate(exam.date)));
    const auto examId = exam.id;
    badge->signal_clicked().connect([this, examId] {
      services_.read(app::services::router)->go(app::Routes::exam(classId_, examId));
    });
    badges->add(*badge);
  }
  if (any) {
    line->pack_start(*badges, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* none = app::makeLabel(texts.noGradesYet(), "muted");
    line->pack_start(*none, Gtk::PACK_EXPAND_WIDGET);
  }

  auto* average = Gtk::make_managed<Gtk::Label>(
      texts.trackAverage(domain::formatAverage(gradebook.trackAverage(student, track), decimals)));
  average->set_xalign(1);
  average->set_size_request(70, -1);
  average->set_valign(Gtk::ALIGN_START);
  line->pack_start(*average, Gtk::PACK_SHRINK);
  return line;
}

}  // namespace vidaroradi::features
