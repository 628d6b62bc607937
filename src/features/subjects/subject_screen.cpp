#include "features/subjects/subject_screen.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/poor_results_setting.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"
#include "app/views/labels.h"
#include "app/views/screen_scaffold.h"
#include "domain/averages.h"
#include "features/subjects/subject_flows.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The warning icon of an exam with too many poor results; its tooltip (and name) is the line
// the exam's statistics show.
Gtk::Widget* poorResultsMark(const domain::PoorResults& poor) {
  const auto text = appTexts().poorResultsWarning(poor.poor, poor.graded, poor.percent());
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_BUTTON);
  icon->get_style_context()->add_class("warning-text");
  icon->set_tooltip_text(text);
  app::setAccessibleName(*icon, text);
  return icon;
}

// The scaffold, which owns its body.
class SubjectView : public app::ScreenScaffold {
 public:
  SubjectView(const std::string& title, const std::string& subtitle,
              std::vector<Gtk::Widget*> actions, std::unique_ptr<Gtk::Widget> body)
      : app::ScreenScaffold(title, subtitle, std::move(actions), *body), body_(std::move(body)) {}
  ~SubjectView() override { remove(*body_); }

 private:
  std::unique_ptr<Gtk::Widget> body_;
};

}  // namespace

SubjectScreen::SubjectScreen(app::ServiceContainer& services, std::int64_t classId,
                             std::int64_t subjectId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      subjectId_(subjectId),
      view_(services, classId,
            [this](const data::GradebookRef& gradebook) { return build(gradebook); }) {
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

std::unique_ptr<Gtk::Widget> SubjectScreen::build(const data::GradebookRef& gradebook) {
  const auto& texts = appTexts();
  const auto subject = gradebook ? gradebook->subject(subjectId_) : std::nullopt;
  if (!subject) return app::centredMessage(texts.subjectMissing());
  const int decimals = services_.read(app::services::averageDecimals);
  const auto& schoolClass = gradebook->schoolClass();

  auto* back = app::makeButton(schoolClass.name, "go-previous-symbolic", app::ButtonStyle::outline);
  back->signal_clicked().connect([this] {
    services_.read(app::services::router)->go(app::Routes::schoolClass(classId_));
  });

  std::unique_ptr<Gtk::Widget> body;
  const auto tracks = gradebook->tracksOf(*subject);
  if (tracks.empty()) {
    auto* hint = app::makeLabel(texts.createTracksFirst(), "muted");
    hint->set_valign(Gtk::ALIGN_START);
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->pack_start(*hint, Gtk::PACK_SHRINK);
    body = std::move(box);
  } else {
    auto scroller = std::make_unique<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* sections = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    for (const auto& track : tracks) {
      sections->pack_start(*buildSection(*gradebook, *subject, track, decimals), Gtk::PACK_SHRINK);
    }
    scroller->add(*sections);
    body = std::move(scroller);
  }
  auto view = std::make_unique<SubjectView>(subject->name, schoolClass.name,
                                            std::vector<Gtk::Widget*>{back}, std::move(body));
  view->show_all();
  return view;
}

Gtk::Widget* SubjectScreen::buildSection(const data::Gradebook& gradebook,
                                         const data::Subject& subject, const data::Track& track,
                                         int decimals) {
  const auto& texts = appTexts();
  const data::SubjectWithTracks withTracks{subject, gradebook.tracksOf(subject)};
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  card->get_style_context()->add_class("card");
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* headings = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  headings->pack_start(*app::makeLabel(track.name, "card-title"), Gtk::PACK_SHRINK);
  headings->pack_start(
      *app::makeLabel(texts.weightShare(domain::formatWeight(track.weight),
                                        domain::formatShare(withTracks.share(track))),
                      "muted"),
      Gtk::PACK_SHRINK);
  header->pack_start(*headings, Gtk::PACK_EXPAND_WIDGET);
  auto* newExam = app::makeButton(texts.newExam(), "list-add-symbolic", app::ButtonStyle::outline,
                                  true);
  newExam->set_valign(Gtk::ALIGN_CENTER);
  newExam->signal_clicked().connect(
      [this, trackId = track.id] { (void)createExam(*this, services_, classId_, trackId); });
  // Ctrl+N: the first section on screen takes it, so a new exam goes into the first track.
  app::addScreenAction(*card, app::actions::create, [newExam] { newExam->clicked(); });
  header->pack_start(*newExam, Gtk::PACK_SHRINK);
  card->pack_start(*header, Gtk::PACK_SHRINK);

  const auto exams = gradebook.examsOf(track);
  if (exams.empty()) {
    card->pack_start(*app::makeLabel(texts.noExamsYet(), "muted"), Gtk::PACK_SHRINK);
  }
  for (const auto& exam : exams) {
    card->pack_start(*buildExamRow(gradebook, exam, decimals), Gtk::PACK_SHRINK);
  }
  return card;
}

Gtk::Widget* SubjectScreen::buildExamRow(const data::Gradebook& gradebook, const data::Exam& exam,
                                         int decimals) {
  const auto& texts = appTexts();
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("exam-row");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* date = app::makeLabel(l10n::formatDate(exam.date), "muted");
  date->set_size_request(90, -1);
  row->pack_start(*date, Gtk::PACK_SHRINK);
  auto* name = app::makeLabel(exam.name);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  row->pack_start(*name, Gtk::PACK_SHRINK);
  if (exam.mode == domain::GradingMode::points) {
    auto* badge = app::makeLabel(texts.pointsBadge(), "badge");
    badge->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*badge, Gtk::PACK_SHRINK);
  }
  const auto stats = gradebook.examStats(exam);
  if (const auto poor = domain::poorResultsWarning(
          stats, services_.read(app::services::poorResultsRule))) {
    row->pack_start(*poorResultsMark(*poor), Gtk::PACK_SHRINK);
  }
  row->pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);
  auto* graded =
      app::makeLabel(texts.gradedCount(static_cast<long long>(stats.graded()),
                                       static_cast<long long>(gradebook.participants(exam).size())),
                     "muted");
  graded->set_xalign(1);
  graded->set_size_request(150, -1);
  row->pack_start(*graded, Gtk::PACK_SHRINK);
  auto* average = app::makeLabel(domain::formatAverage(stats.average, decimals), "semibold");
  average->set_xalign(1);
  average->set_size_request(60, -1);
  row->pack_start(*average, Gtk::PACK_SHRINK);
  button->add(*row);
  app::setAccessibleName(*button, exam.name);
  button->signal_clicked().connect([this, id = exam.id] {
    services_.read(app::services::router)->go(app::Routes::exam(classId_, id));
  });
  return button;
}

}  // namespace vidaroradi::features
