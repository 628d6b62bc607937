/*
 * Shows one subject of a class. SubjectScreen gives its GradebookView a builder that returns
 * either a centred message, when the gradebook or the subject is missing, or a SubjectPage. The
 * page puts a back button to the class, buttons to record a lesson and take over marks, the
 * no-tracks hint or a scrolled column of TrackSections, and the lesson list into one
 * ScreenScaffold. Each update copies the class and the tracks out of the gradebook, so the button
 * callbacks act on the latest values.
 */
#include "features/subjects/subject_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/keyed_rows.h"
#include "app/views/labels.h"
#include "app/views/screen_scaffold.h"
#include "app/views/operation.h"
#include "features/lessons/lesson_flows.h"
#include "features/lessons/lesson_list_section.h"
#include "features/subjects/track_section.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::features {

using app::appTexts;

// The page of a subject that exists: the hint while it has no tracks, else a section per
// track, kept by track id.
class SubjectPage : public Gtk::Box {
 public:
  SubjectPage(Gtk::Widget& screen, app::ServiceContainer& services, std::int64_t classId,
              std::int64_t subjectId, const data::GradebookRef& gradebook)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        screen_(screen),
        services_(services),
        classId_(classId),
        subjectId_(subjectId) {
    // The back button starts with no text; update puts the class name on it.
    back_ = app::makeButton(std::string(), "go-previous-symbolic", app::ButtonStyle::outline);
    // classId_ is read at click time through this; the page must outlive the button, which it owns
    // through the scaffold.
    back_->signal_clicked().connect([this] {
      services_.read(app::services::router)->go(app::Routes::schoolClass(classId_));
    });
    const auto& lessonTexts = l10n::lessonTexts();
    auto* recordLesson = app::makeButton(lessonTexts.recordLesson(), "list-add-symbolic",
                                         app::ButtonStyle::outline);
    // recordLesson and takeOverMarks receive the schoolClass_ and tracks_ stored by the latest
    // update, not values from construction time.
    app::onOperation(*recordLesson, [this] {
      return features::recordLesson(screen_, services_, schoolClass_, subjectId_);
    });
    auto* takeOver = app::makeButton(lessonTexts.takeOver(), app::ButtonStyle::outline);
    app::onOperation(*takeOver, [this] {
      return takeOverMarks(screen_, services_, schoolClass_, subjectId_, tracks_);
    });
    noTracks_.set_text(appTexts().createTracksFirst());
    noTracks_.set_xalign(0);
    noTracks_.set_valign(Gtk::ALIGN_START);
    noTracks_.get_style_context()->add_class("muted");
    // no_show_all keeps show_all from revealing the hint and the scroller; only update decides
    // which of the two is visible.
    noTracks_.set_no_show_all(true);
    body_.pack_start(noTracks_, Gtk::PACK_SHRINK);
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.add(sections_);
    scroller_.set_no_show_all(true);
    sections_.show();
    body_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    // The lesson list is packed below the track scroller into the same body.
    lessons_ = std::make_unique<LessonListSection>(screen_, services_, classId_, subjectId_);
    body_.pack_start(*lessons_, Gtk::PACK_SHRINK);
    // Title and subtitle start empty, and update fills them. The three buttons and the body are
    // handed to the scaffold.
    scaffold_ = std::make_unique<app::ScreenScaffold>(
        std::string(), std::string(), std::vector<Gtk::Widget*>{back_, recordLesson, takeOver},
        body_);
    pack_start(*scaffold_, Gtk::PACK_EXPAND_WIDGET);
    // update runs before show_all. Its return value is ignored here because the builder creates a
    // page only when the subject exists.
    update(gradebook);
    show_all();
  }
  ~SubjectPage() override {
    // The body is this page's own member: it leaves the scaffold before the scaffold goes.
    if (auto* parent = body_.get_parent()) parent->remove(body_);
    // The lesson section leaves the body before its unique_ptr member destroys it.
    if (lessons_) body_.remove(*lessons_);
    // scaffold_ is the last member declared, so it is the first destroyed; it is taken out of this
    // box before that happens.
    remove(*scaffold_);
  }

  // False once the subject is gone: the page then gives way to the text that says so.
  bool update(const data::GradebookRef& gradebook) {
    // A null gradebook is handled like a missing subject, so the caller replaces the page in both
    // cases.
    const auto subject = gradebook ? gradebook->subject(subjectId_) : std::nullopt;
    if (!subject) return false;
    // The number of decimals for averages is read again on each update and passed to every
    // section.
    const int decimals = services_.read(app::services::averageDecimals);
    const auto& schoolClass = gradebook->schoolClass();
    schoolClass_ = schoolClass;
    scaffold_->setTitle(subject->name);
    scaffold_->setSubtitle(schoolClass.name);
    app::setButtonText(*back_, schoolClass.name);

    // TrackSection::update needs the subject together with all its tracks in order to compute each
    // track's share.
    const data::SubjectWithTracks withTracks{*subject, gradebook->tracksOf(*subject)};
    const auto& tracks = withTracks.tracks;
    // Stored so that the take-over button reads the current tracks when it is clicked.
    tracks_ = tracks;
    noTracks_.set_visible(tracks.empty());
    scroller_.set_visible(!tracks.empty());
    std::vector<std::int64_t> ids;
    for (const auto& track : tracks) ids.push_back(track.id);
    // Sections are matched by track id. The first callback builds a section for an id without one,
    // the second refreshes an existing section; in both, i indexes tracks.
    sectionRows_.update(
        ids,
        [&](std::size_t i) {
          auto section = std::make_unique<TrackSection>(screen_, services_, classId_, tracks[i].id);
          section->update(*gradebook, withTracks, tracks[i], decimals);
          return section;
        },
        [&](std::size_t i, TrackSection& section) {
          section.update(*gradebook, withTracks, tracks[i], decimals);
        });
    return true;
  }

 private:
  Gtk::Widget& screen_;
  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t subjectId_;
  Gtk::Button* back_ = nullptr;
  data::SchoolClass schoolClass_;
  std::vector<data::Track> tracks_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL};
  std::unique_ptr<LessonListSection> lessons_;
  Gtk::Label noTracks_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box sections_{Gtk::ORIENTATION_VERTICAL, 12};
  app::KeyedRows<TrackSection> sectionRows_{sections_};
  std::unique_ptr<app::ScreenScaffold> scaffold_;
};

// GradebookView calls the builder with each gradebook. The page gets *this as the widget that its
// flows open their dialogs over.
SubjectScreen::SubjectScreen(app::ServiceContainer& services, std::int64_t classId,
                             std::int64_t subjectId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      view_(services, classId,
            [this, &services, classId, subjectId](
                const data::GradebookRef& gradebook) -> std::unique_ptr<Gtk::Widget> {
              if (!gradebook || !gradebook->subject(subjectId)) {
                return app::centredMessage(appTexts().subjectMissing());
              }
              return std::make_unique<SubjectPage>(*this, services, classId, subjectId,
                                                   gradebook);
            }) {
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace vidaroradi::features
