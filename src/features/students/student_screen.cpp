/*
 * Shows one student's page inside a gradebook view: for each gradebook the view gets, the factory
 * in the StudentScreen constructor makes either a centred message, when the gradebook or the
 * student is missing, or a StudentPage. The page stacks a header, a "no subjects" label and a
 * scrolled column that holds the subject cards above a record section made once for the class and
 * student ids. StudentPage::update rebuilds the header only when the shown student or class
 * changed, and it keeps the subject cards keyed by subject id, so existing cards are updated in
 * place and cards are made only for new ids.
 */
#include "features/students/student_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"
#include "app/views/keyed_rows.h"
#include "app/views/labels.h"
#include "app/views/operation.h"
#include "app/views/student_avatar.h"
#include "app/views/wrapping_row.h"
#include "features/lessons/student_record_section.h"
#include "features/reports/report_actions.h"
#include "features/students/student_flows.h"
#include "features/students/student_subject_card.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

// The page of a student who exists. The header is made again only when the student or the
// class changed; the cards are kept by subject and updated in place.
class StudentPage : public Gtk::Box {
 public:
  // Builds the widgets first and then calls update(), so the first header and cards exist before
  // show_all.
  StudentPage(app::ServiceContainer& services, std::int64_t classId, std::int64_t studentId,
              const data::GradebookRef& gradebook)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
        services_(services),
        classId_(classId),
        studentId_(studentId) {
    set_border_width(24);
    pack_start(header_, Gtk::PACK_SHRINK);
    noSubjects_.set_text(appTexts().noSubjectsInClass());
    noSubjects_.set_xalign(0);
    noSubjects_.get_style_context()->add_class("muted");
    // The label and the scroller are excluded from show_all, so only update() decides which of the
    // two is visible.
    noSubjects_.set_no_show_all(true);
    pack_start(noSubjects_, Gtk::PACK_SHRINK);
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    content_.pack_start(cards_, Gtk::PACK_SHRINK);
    record_ = std::make_unique<StudentRecordSection>(services_, classId_, studentId_);
    content_.pack_start(*record_, Gtk::PACK_SHRINK);
    scroller_.add(content_);
    // Because the scroller is excluded from show_all, show_all does not reach the widgets inside
    // it, so content_ and cards_ have to be shown by hand.
    content_.show();
    scroller_.set_no_show_all(true);
    cards_.show();
    pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    // The result can be ignored here: the screen's factory makes a page only after it has checked
    // that the student exists.
    update(gradebook);
    show_all();
  }

  // False once the student is gone: the page then gives way to the text that says so.
  bool update(const data::GradebookRef& gradebook) {
    // A null gradebook counts as a missing student, so the call returns false without touching any
    // widget.
    const auto student = gradebook ? gradebook->student(studentId_) : std::nullopt;
    if (!student) return false;
    // The decimals setting is read on every update, so a change to it reaches every card the next
    // time the gradebook comes.
    const int decimals = services_.read(app::services::averageDecimals);
    // The header is rebuilt on the first call, when any field of the student differs, or when the
    // class differs, because the class's name and school year appear in the subtitle and on the
    // back button. Renaming the class therefore rebuilds the header even when the student is
    // unchanged.
    if (!shownStudent_ || *shownStudent_ != *student ||
        shownClass_ != gradebook->schoolClass()) {
      // Both values are stored before makeHeader runs, because the subtitle and the back button
      // read shownClass_, and the report button reads both when it is clicked.
      shownStudent_ = *student;
      shownClass_ = gradebook->schoolClass();
      makeHeader(*student);
    }
    const auto& subjects = gradebook->subjects();
    noSubjects_.set_visible(subjects.empty());
    scroller_.set_visible(!subjects.empty());
    std::vector<std::int64_t> ids;
    for (const auto& subject : subjects) ids.push_back(subject.id);
    // Cards are matched by subject id: an id without a card gets a new card built from
    // subjects[i], and an existing card is updated with the subject now at position i.
    cardRows_.update(
        ids,
        [&](std::size_t i) {
          return std::make_unique<StudentSubjectCard>(services_, *gradebook, *student,
                                                      subjects[i], decimals);
        },
        [&](std::size_t i, StudentSubjectCard& card) {
          card.update(*gradebook, *student, subjects[i], decimals);
        });
    return true;
  }

 private:
  void makeHeader(const data::Student& student) {
    const auto& texts = appTexts();
    // The old children are destroyed rather than only removed, so each rebuild starts from an
    // empty header.
    for (auto* child : header_.get_children()) gtk_widget_destroy(child->gobj());
    header_.pack_start(*Gtk::make_managed<app::StudentAvatar>(
                           student.avatarSeed, pictureFileOf(services_, student), 56,
                           !student.active),
                       Gtk::PACK_SHRINK);
    auto* headings = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    headings->set_valign(Gtk::ALIGN_CENTER);
    auto* title =
        app::makeLabel(texts.studentFullName(student.firstName, student.lastName), "page-title");
    // A long name is shortened rather than widening the page.
    title->set_ellipsize(Pango::ELLIPSIZE_END);
    headings->pack_start(*title, Gtk::PACK_SHRINK);
    headings->pack_start(
        *app::makeLabel(texts.dotJoined(shownClass_.name,
                                        l10n::formatSchoolYear(shownClass_.startYear)),
                        "page-subtitle"),
        Gtk::PACK_SHRINK);
    header_.pack_start(*headings, Gtk::PACK_EXPAND_WIDGET);

    auto* report =
        app::makeButton(texts.report(), "document-print-symbolic", app::ButtonStyle::outline);
    // The report uses the student and class shown at click time, not the ones shown when the
    // button was made.
    app::onOperation(*report, [this] {
      return showStudentReport(*this, services_, *shownStudent_, shownClass_.name);
    });
    report->set_valign(Gtk::ALIGN_CENTER);
    // The shortcut clicks the button, so it goes through the same operation handler as a click
    // with the mouse.
    app::addScreenAction(header_, app::actions::report, [report] { report->clicked(); });
    auto* back =
        app::makeButton(shownClass_.name, "go-previous-symbolic", app::ButtonStyle::outline);
    back->set_valign(Gtk::ALIGN_CENTER);
    // The back button goes to the class route with the class id given at construction.
    back->signal_clicked().connect([this] {
      services_.read(app::services::router)->go(app::Routes::schoolClass(classId_));
    });
    // The page frame's way with header actions: right-aligned, wrapping in a narrow window.
    auto* actions = Gtk::make_managed<app::WrappingRow>(8, Gtk::ALIGN_END);
    actions->get_style_context()->add_class("screen-actions");
    actions->set_valign(Gtk::ALIGN_CENTER);
    actions->add(*report);
    actions->add(*back);
    header_.pack_start(*actions, Gtk::PACK_SHRINK);
    header_.show_all();
  }

  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t studentId_;
  std::optional<data::Student> shownStudent_;
  data::SchoolClass shownClass_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 16};
  Gtk::Label noSubjects_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 16};
  Gtk::Box cards_{Gtk::ORIENTATION_VERTICAL, 12};
  app::KeyedRows<StudentSubjectCard> cardRows_{cards_};
  std::unique_ptr<StudentRecordSection> record_;
};

StudentScreen::StudentScreen(app::ServiceContainer& services, std::int64_t classId,
                             std::int64_t studentId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      view_(services, classId,
            [&services, classId, studentId](
                const data::GradebookRef& gradebook) -> std::unique_ptr<Gtk::Widget> {
              // The same check that update() makes: without the student, the page would have
              // nothing to show.
              if (!gradebook || !gradebook->student(studentId)) {
                return app::centredMessage(appTexts().studentMissing());
              }
              return std::make_unique<StudentPage>(services, classId, studentId, gradebook);
            }) {
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace vidaroradi::features
