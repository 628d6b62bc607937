/*
 * Draws one track of a subject page as a card. A header shows the track's name, its weight and
 * share, and a button that runs createExam for this track, followed by the no-exams text or one
 * SubjectExamRow per exam, matched by exam id. Each row is a flat button that routes to its exam
 * and shows its date, name, a points badge, a warning icon when the poor-results rule applies,
 * graded over participants and the average. Every update recomputes all row texts from the
 * gradebook.
 */
#include "features/subjects/track_section.h"

#include <atkmm/object.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/poor_results_setting.h"
#include "app/shortcuts/screen_actions.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "domain/averages.h"
#include "domain/poor_results.h"
#include "features/subjects/subject_flows.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

// services_ is kept as a pointer so that update can read the poor-results rule later.
SubjectExamRow::SubjectExamRow(app::ServiceContainer& services, std::int64_t classId) {
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("exam-row");
  date_.get_style_context()->add_class("muted");
  date_.set_xalign(0);
  // The date, the graded count and the average get the same minimum width in every row.
  date_.set_size_request(90, -1);
  row_.pack_start(date_, Gtk::PACK_SHRINK);
  name_.set_xalign(0);
  name_.set_ellipsize(Pango::ELLIPSIZE_END);
  row_.pack_start(name_, Gtk::PACK_SHRINK);
  pointsBadge_.set_text(appTexts().pointsBadge());
  pointsBadge_.get_style_context()->add_class("badge");
  pointsBadge_.set_valign(Gtk::ALIGN_CENTER);
  pointsBadge_.set_no_show_all(true);
  row_.pack_start(pointsBadge_, Gtk::PACK_SHRINK);
  poorResults_.set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_BUTTON);
  poorResults_.get_style_context()->add_class("warning-text");
  poorResults_.set_no_show_all(true);
  row_.pack_start(poorResults_, Gtk::PACK_SHRINK);
  // An expanding empty box pushes the count and the average to the right end of the row.
  row_.pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);
  graded_.get_style_context()->add_class("muted");
  graded_.set_xalign(1);
  graded_.set_size_request(150, -1);
  row_.pack_start(graded_, Gtk::PACK_SHRINK);
  average_.get_style_context()->add_class("semibold");
  average_.set_xalign(1);
  average_.set_size_request(60, -1);
  row_.pack_start(average_, Gtk::PACK_SHRINK);
  add(row_);
  services_ = &services;
  // examId_ is read at click time, so the row opens the exam of its latest update.
  signal_clicked().connect([this, &services, classId] {
    services.read(app::services::router)->go(app::Routes::exam(classId, examId_));
  });
}

void SubjectExamRow::update(const data::Gradebook& gradebook, const data::Exam& exam,
                            int decimals) {
  const auto& texts = appTexts();
  examId_ = exam.id;
  const bool points = exam.mode == domain::GradingMode::points;
  const auto stats = gradebook.examStats(exam);
  date_.set_text(l10n::formatDate(exam.date));
  name_.set_text(exam.name);
  pointsBadge_.set_visible(points);
  // The same line as the exam's statistics, as the mark's tooltip and name.
  const auto poor =
      domain::poorResultsWarning(stats, services_->read(app::services::poorResultsRule));
  // poorResultsWarning returns nothing when the rule is not met. The tooltip is refreshed only
  // when it is met, and the icon is hidden otherwise.
  if (poor) {
    const auto text = texts.poorResultsWarning(poor->poor, poor->graded, poor->percent());
    poorResults_.set_tooltip_text(text);
    app::setAccessibleName(poorResults_, text);
  }
  poorResults_.set_visible(poor.has_value());
  // Both counts are cast to long long to match gradedCount's parameters; participants are all the
  // exam's participants, not only those graded.
  graded_.set_text(
      texts.gradedCount(static_cast<long long>(stats.graded()),
                        static_cast<long long>(gradebook.participants(exam).size())));
  average_.set_text(domain::formatAverage(stats.average, decimals));
  // The row is one button named after its exam; assistive technology also hears what the
  // row shows beside the name: date, grading mode and how many are graded.
  app::setAccessibleName(*this, exam.name);
  // The description is built from the labels just set, so it matches what the row shows.
  if (auto accessible = get_accessible()) {
    accessible->set_description(texts.dotJoined(
        texts.dotJoined(date_.get_text().raw(), points ? texts.modePoints() : texts.modeDirect()),
        graded_.get_text().raw()));
  }
}

TrackSection::TrackSection(Gtk::Widget& screen, app::ServiceContainer& services,
                           std::int64_t classId, std::int64_t trackId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), services_(services), classId_(classId) {
  const auto& texts = appTexts();
  get_style_context()->add_class("card");
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* headings = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  name_.set_xalign(0);
  name_.get_style_context()->add_class("card-title");
  share_.set_xalign(0);
  share_.get_style_context()->add_class("muted");
  headings->pack_start(name_, Gtk::PACK_SHRINK);
  headings->pack_start(share_, Gtk::PACK_SHRINK);
  header->pack_start(*headings, Gtk::PACK_EXPAND_WIDGET);
  auto* newExam =
      app::makeButton(texts.newExam(), "list-add-symbolic", app::ButtonStyle::outline, true);
  newExam->set_valign(Gtk::ALIGN_CENTER);
  // screen and services are captured by reference and must outlive this section; classId and
  // trackId are copied.
  app::onOperation(*newExam, [&screen, &services, classId, trackId] {
    return createExam(screen, services, classId, trackId);
  });
  header->pack_start(*newExam, Gtk::PACK_SHRINK);
  // Ctrl+N: the first section on screen takes it, so a new exam goes into the first track.
  app::addScreenAction(*this, app::actions::create, [newExam] { newExam->clicked(); });
  pack_start(*header, Gtk::PACK_SHRINK);
  noExams_.set_text(texts.noExamsYet());
  noExams_.set_xalign(0);
  noExams_.get_style_context()->add_class("muted");
  noExams_.set_no_show_all(true);
  pack_start(noExams_, Gtk::PACK_SHRINK);
  pack_start(exams_, Gtk::PACK_SHRINK);
}

void TrackSection::update(const data::Gradebook& gradebook,
                          const data::SubjectWithTracks& subject, const data::Track& track,
                          int decimals) {
  const auto& texts = appTexts();
  name_.set_text(track.name);
  share_.set_text(texts.weightShare(domain::formatWeight(track.weight),
                                    domain::formatShare(subject.share(track))));
  // Exams come from the gradebook in its order; their ids are the keys that match existing rows.
  const auto exams = gradebook.examsOf(track);
  noExams_.set_visible(exams.empty());
  std::vector<std::int64_t> ids;
  for (const auto& exam : exams) ids.push_back(exam.id);
  // New ids get a new row, filled at once; known ids get their row updated with the same gradebook
  // and decimals.
  examRows_.update(
      ids,
      [&](std::size_t i) {
        auto row = std::make_unique<SubjectExamRow>(services_, classId_);
        row->update(gradebook, exams[i], decimals);
        return row;
      },
      [&](std::size_t i, SubjectExamRow& row) { row.update(gradebook, exams[i], decimals); });
}

}  // namespace vidaroradi::features
