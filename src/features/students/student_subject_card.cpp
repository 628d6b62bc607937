/*
 * Builds one subject's card on a student's page. Each StudentTrackLine shows a track's name and
 * weight, one badge per exam entry of the student, and the track's average. showBadges rebuilds
 * the flow box only when the list of badges changes. StudentSubjectCard keeps its track lines
 * keyed by track id, makes its two term rows (midterm, then final term) once and updates them, and
 * replaces its trend chart on every update. Both constructors end by calling update(), so a new
 * line or card shows data at once.
 */
#include "features/students/student_subject_card.h"

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "domain/averages.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

StudentTrackLine::StudentTrackLine(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), services_(services), classId_(classId) {
  name_.set_xalign(0);
  name_.get_style_context()->add_class("muted");
  // The fixed name width makes the badges of every track line start at the same horizontal
  // position.
  name_.set_size_request(140, -1);
  name_.set_ellipsize(Pango::ELLIPSIZE_END);
  name_.set_valign(Gtk::ALIGN_START);
  pack_start(name_, Gtk::PACK_SHRINK);

  badges_.set_selection_mode(Gtk::SELECTION_NONE);
  badges_.set_column_spacing(4);
  badges_.set_row_spacing(4);
  badges_.set_homogeneous(false);
  badges_.set_max_children_per_line(30);
  // The badges and the "none yet" label are excluded from show_all, so showBadges alone decides
  // which of the two is visible.
  badges_.set_no_show_all(true);
  pack_start(badges_, Gtk::PACK_EXPAND_WIDGET);
  none_.set_text(appTexts().noGradesYet());
  none_.set_xalign(0);
  none_.get_style_context()->add_class("muted");
  none_.set_no_show_all(true);
  pack_start(none_, Gtk::PACK_EXPAND_WIDGET);

  average_.set_xalign(1);
  average_.set_size_request(70, -1);
  average_.set_valign(Gtk::ALIGN_START);
  pack_start(average_, Gtk::PACK_SHRINK);
}

void StudentTrackLine::update(const data::Gradebook& gradebook, const data::Student& student,
                              const data::Track& track, int decimals) {
  const auto& texts = appTexts();
  name_.set_text(texts.labelWithDetail(track.name, domain::formatWeight(track.weight)));
  std::vector<Badge> badges;
  // An exam without an entry for this student gives no badge, and an entry without a grade shows
  // the absent text. For example, three exams where the first has no entry, the second a grade and
  // the third an entry without a grade give two badges: the grade, then the absent text.
  for (const auto& exam : gradebook.examsOf(track)) {
    const auto entry = gradebook.entry(exam, student);
    if (!entry) continue;
    const auto grade = data::Gradebook::gradeOf(entry);
    badges.push_back({exam.id, grade ? grade->toString() : texts.absentBadge(),
                      texts.dotJoined(exam.name, l10n::formatDate(exam.date))});
  }
  showBadges(badges);
  average_.set_text(
      texts.trackAverage(domain::formatAverage(gradebook.trackAverage(student, track), decimals)));
}

void StudentTrackLine::showBadges(const std::vector<Badge>& badges) {
  // The visibility is set before the early return, so it is correct even when the badges
  // themselves stay the same.
  badges_.set_visible(!badges.empty());
  none_.set_visible(badges.empty());
  // Unchanged badges stay as they are, with the keyboard focus on one of them.
  if (badgesMade_ && badges == shown_) return;
  // The first call always builds the badges, even for an empty list that equals the initially
  // empty shown_.
  badgesMade_ = true;
  shown_ = badges;
  // The flow box made a child around each badge; destroying it takes the badge with it.
  for (auto* child : badges_.get_children()) gtk_widget_destroy(child->gobj());
  for (const auto& b : badges) {
    auto* badge = app::makeButton(b.text, app::ButtonStyle::outline, true);
    badge->get_style_context()->add_class("grade-badge");
    badge->set_tooltip_text(b.tooltip);
    // The exam id is copied into each handler; the class id is read through this when the badge is
    // clicked.
    badge->signal_clicked().connect([this, examId = b.examId] {
      services_.read(app::services::router)->go(app::Routes::exam(classId_, examId));
    });
    badge->show_all();  // the flow box is left out of the card's show_all
    badges_.add(*badge);
  }
}

StudentSubjectCard::StudentSubjectCard(app::ServiceContainer& services,
                                       const data::Gradebook& gradebook,
                                       const data::Student& student, const data::Subject& subject,
                                       int decimals)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 24),
      services_(services),
      classId_(gradebook.schoolClass().id) {
  get_style_context()->add_class("card");
  title_.set_xalign(0);
  title_.get_style_context()->add_class("card-title");
  left_.pack_start(title_, Gtk::PACK_SHRINK);
  noTracks_.set_text(appTexts().createTracksFirst());
  noTracks_.set_xalign(0);
  noTracks_.get_style_context()->add_class("muted");
  noTracks_.set_no_show_all(true);
  left_.pack_start(noTracks_, Gtk::PACK_SHRINK);
  left_.pack_start(tracks_, Gtk::PACK_SHRINK);
  pack_start(left_, Gtk::PACK_EXPAND_WIDGET);

  right_.set_size_request(300, -1);
  std::size_t i = 0;
  // terms_[0] is the midterm row and terms_[1] the final-term row; right_ owns the managed rows,
  // and terms_ only points at them for later updates.
  for (auto term : {domain::Term::midterm, domain::Term::finalTerm}) {
    terms_[i] =
        Gtk::make_managed<TermGradeRow>(services_, gradebook, student, subject, term, decimals);
    right_.pack_start(*terms_[i++], Gtk::PACK_SHRINK);
  }
  pack_start(right_, Gtk::PACK_SHRINK);
  // This one update call fills the title, makes the track lines and the chart, and refreshes the
  // term rows that were just made.
  update(gradebook, student, subject, decimals);
}

void StudentSubjectCard::update(const data::Gradebook& gradebook, const data::Student& student,
                                const data::Subject& subject, int decimals) {
  title_.set_text(subject.name);
  const auto tracks = gradebook.tracksOf(subject);
  noTracks_.set_visible(tracks.empty());
  std::vector<std::int64_t> ids;
  for (const auto& track : tracks) ids.push_back(track.id);
  trackLines_.update(
      ids,
      [&](std::size_t i) {
        // A new line is filled straight away, because its constructor builds only empty widgets.
        auto line = std::make_unique<StudentTrackLine>(services_, classId_);
        line->update(gradebook, student, tracks[i], decimals);
        return line;
      },
      [&](std::size_t i, StudentTrackLine& line) {
        line.update(gradebook, student, tracks[i], decimals);
      });
  // Each term row reads its own term's grade, suggestion and average from the same gradebook.
  for (auto* row : terms_) row->update(gradebook, student, subject, decimals);

  // The chart draws what it was made with: a new one for every change of the grades.
  if (trend_) left_.remove(*trend_);
  trend_.reset();
  // The old chart is gone by now, so when the trend is not worth showing, the card has no chart.
  const auto trend = gradeTrend(gradebook, student, subject);
  if (GradeTrendChart::worthShowing(trend)) {
    // The chart also gets the class's second-half start together with the trend.
    trend_ = std::make_unique<GradeTrendChart>(trend, gradebook.schoolClass().secondHalfStart);
    left_.pack_start(*trend_, Gtk::PACK_SHRINK);
    trend_->show();
  }
}

}  // namespace vidaroradi::features
