/*
 * Shows a class's student list: StudentsTab listens for the class's student list and passes each
 * value to a live view, which builds a Content from it. Content holds a header with the count, a
 * filter field and buttons to paste, import and add students, then either the empty text or a
 * scrolled list of StudentRows. The rows are made progressively: one screen's worth at once and
 * the rest while the program is idle. Each update stores the new list, updates the existing rows
 * matched by student id and applies the filter again. A StudentRow keeps a copy of its student,
 * which its buttons read when clicked.
 */
#include "features/students/students_tab.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <optional>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"
#include "app/views/progressive_rows.h"
#include "app/views/operation.h"
#include "app/views/student_avatar.h"
#include "app/views/wrapping_row.h"
#include "features/exchange/student_import_flow.h"
#include "features/students/name_link.h"
#include "features/students/student_filter.h"
#include "features/students/student_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The avatar size in a row, which the 56-pixel row height below includes.
constexpr double kAvatarSize = 36;

Gtk::Label* mutedLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class("muted");
  label->set_xalign(0);
  return label;
}

// One student's row. Its actions read the student it shows now, so a row kept across an
// update acts on the current data.
class StudentRow : public Gtk::Box {
 public:
  // The owner widget is passed to the student flows as their view, so a flow goes on only while
  // the tab is on screen.
  StudentRow(Gtk::Widget& owner, app::ServiceContainer& services, const data::Student& student)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10), services_(services), student_(student) {
    const auto& texts = appTexts();
    get_style_context()->add_class("row-card");
    pack_start(avatarSlot_, Gtk::PACK_SHRINK);

    const std::int64_t classId = student.classId;
    const std::int64_t studentId = student.id;
    // The link starts without text, and show() sets it; the ids are copied, because a kept row
    // always belongs to the same student id.
    name_ = makeNameLink({}, true, [&services, classId, studentId] {
      services.read(app::services::router)->go(app::Routes::student(classId, studentId));
    });
    name_->set_valign(Gtk::ALIGN_CENTER);
    pack_start(*name_, Gtk::PACK_SHRINK);
    badge_.set_text(texts.inactiveBadge());
    badge_.get_style_context()->add_class("badge");
    badge_.set_valign(Gtk::ALIGN_CENTER);
    badge_.set_no_show_all(true);
    pack_start(badge_, Gtk::PACK_SHRINK);
    // The empty box that expands pushes the buttons after it to the right edge of the row.
    pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);

    toggle_ = app::makeButton({}, app::ButtonStyle::ghost, true);
    toggle_->set_valign(Gtk::ALIGN_CENTER);
    // The new state is worked out from student_ at click time, so a row that was updated since it
    // was made toggles from the current state.
    app::onOperation(*toggle_, [this, &owner] {
      return setStudentActive(owner, services_, student_.id, !student_.active);
    });
    pack_start(*toggle_, Gtk::PACK_SHRINK);

    auto* edit = app::makeIconButton("document-edit-symbolic", texts.edit());
    edit->set_valign(Gtk::ALIGN_CENTER);
    app::onOperation(*edit, [this, &owner] { return editStudent(owner, services_, student_); });
    pack_start(*edit, Gtk::PACK_SHRINK);

    auto* remove = app::makeIconButton("user-trash-symbolic", texts.deleteLabel());
    remove->set_valign(Gtk::ALIGN_CENTER);
    app::onOperation(*remove, [this, &owner] { return deleteStudent(owner, services_, student_); });
    pack_start(*remove, Gtk::PACK_SHRINK);
    // On the first call the avatar is always made, because there is none yet.
    show(student, true);
  }

  void update(const data::Student& student) {
    // An unchanged student leaves the row untouched, so focus and avatar stay as they are.
    if (student == student_) return;
    const data::Student before = student_;
    student_ = student;
    // The avatar is rebuilt only when its seed, picture or active flag changed, since those are
    // what it is built from. Renaming a student, for example, changes only the name link.
    show(student, student.avatarSeed != before.avatarSeed || student.picture != before.picture ||
                      student.active != before.active);
  }

 private:
  void show(const data::Student& student, bool newAvatar) {
    const auto& texts = appTexts();
    auto context = get_style_context();
    if (student.active) context->remove_class("inactive");
    else context->add_class("inactive");
    if (newAvatar) {
      // The old avatar leaves the slot before the unique_ptr replaces it, so the box never holds a
      // destroyed widget.
      if (avatar_) avatarSlot_.remove(*avatar_);
      avatar_ = std::make_unique<app::StudentAvatar>(
          student.avatarSeed, pictureFileOf(services_, student), kAvatarSize, !student.active);
      avatar_->set_valign(Gtk::ALIGN_CENTER);
      avatarSlot_.pack_start(*avatar_, Gtk::PACK_SHRINK);
      avatar_->show();
    }
    setNameLink(*name_, texts.studentListName(student.lastName, student.firstName),
                student.active);
    badge_.set_visible(!student.active);
    // One button does both jobs; its label names the action that a click would take now.
    app::setButtonText(*toggle_, student.active ? texts.deactivate() : texts.reactivate());
  }

  app::ServiceContainer& services_;
  data::Student student_;
  Gtk::Box avatarSlot_;
  std::unique_ptr<app::StudentAvatar> avatar_;
  Gtk::Button* name_ = nullptr;
  Gtk::Label badge_;
  Gtk::Button* toggle_ = nullptr;
};

}  // namespace

// The header with the count and the add button above either the empty text or the rows.
class StudentsTab::Content : public Gtk::Box {
 public:
  Content(StudentsTab& owner, const std::vector<data::Student>& students)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), owner_(owner) {
    const auto& texts = appTexts();
    set_margin_top(12);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    count_.get_style_context()->add_class("muted");
    count_.set_xalign(0);
    count_.set_valign(Gtk::ALIGN_START);
    header->pack_start(count_, Gtk::PACK_EXPAND_WIDGET);
    // The filter and the actions wrap onto a second line in a narrow window instead of
    // widening the page.
    auto* actions = Gtk::make_managed<app::WrappingRow>(8, Gtk::ALIGN_END);
    // Narrows the list at every keystroke, not after the search entry's pause.
    filter_.signal_changed().connect([this] { applyFilter(); });
    actions->add(filter_);
    app::addScreenAction(*this, app::actions::find, [this] { filter_.grab_focus(); });
    auto* paste = app::makeButton(texts.pasteStudents(), "edit-paste-symbolic", app::ButtonStyle::ghost);
    paste->signal_clicked().connect(
        [this] { (void)importStudentsFromClipboard(owner_, owner_.services_, owner_.classId_); });
    actions->add(*paste);
    auto* importFile =
        app::makeButton(texts.importStudents(), "document-open-symbolic", app::ButtonStyle::outline);
    importFile->signal_clicked().connect(
        [this] { (void)importStudentsFromFile(owner_, owner_.services_, owner_.classId_); });
    actions->add(*importFile);
    auto* add = app::makeButton(texts.addStudent(), "list-add-symbolic", app::ButtonStyle::primary);
    app::onOperation(*add, [this] {
      return addStudent(owner_, owner_.services_, owner_.classId_);
    });
    actions->add(*add);
    header->pack_start(*actions, Gtk::PACK_SHRINK);
    pack_start(*header, Gtk::PACK_SHRINK);

    auto* empty = mutedLabel(texts.noStudentsInClass());
    empty_ = empty;
    // The empty text and the scroller are excluded from show_all, so update() alone decides which
    // of them is visible.
    empty_->set_no_show_all(true);
    pack_start(*empty_, Gtk::PACK_SHRINK);
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.set_no_show_all(true);
    scroller_.add(list_);
    pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    // The list is shown by hand, because show_all does not reach past the excluded scroller.
    list_.show();
    // A row made later follows the filter typed meanwhile.
    rows_.onMadeLater([this](std::size_t i, StudentRow& row) {
      // The row is checked against the list and filter text current when it is made, not those
      // current when the list came.
      row.set_visible(matchesStudentFilter(students_[i], std::string(filter_.get_text())));
    });
    update(students);
    show_all();
  }

  void update(const std::vector<data::Student>& students) {
    count_.set_text(appTexts().studentCount(static_cast<long long>(students.size())));
    empty_->set_visible(students.empty());
    scroller_.set_visible(!students.empty());
    std::vector<std::int64_t> ids;
    ids.reserve(students.size());
    for (const auto& student : students) ids.push_back(student.id);
    // The list is stored before the rows are updated, because the row factory and the update
    // callback both index students_.
    students_ = students;
    rows_.update(ids, [&](std::size_t i, StudentRow& row) { row.update(students_[i]); });
    // The filter is applied again after every update, because rows may have been made, moved or
    // changed.
    applyFilter();
  }

  StudentFilterField& filter() { return filter_; }

 private:
  void applyFilter() {
    const std::string text = filter_.get_text();
    const auto& rows = rows_.rows();
    // Rows that are not made yet are null and are skipped here; they get the filter through the
    // onMadeLater callback.
    for (std::size_t i = 0; i < rows.size() && i < students_.size(); ++i) {
      if (rows[i]) rows[i]->set_visible(matchesStudentFilter(students_[i], text));
    }
  }

  StudentsTab& owner_;
  Gtk::Label count_;
  StudentFilterField filter_;
  std::vector<data::Student> students_;
  Gtk::Label* empty_ = nullptr;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 6};
  // A row's height on screen: the 36-pixel avatar in its card, and the space between rows.
  static constexpr int kRowHeight = 56;
  // The rows of one screen at once, the rest while the program is idle.
  app::ProgressiveRows<StudentRow> rows_{list_, kRowHeight, [this](std::size_t i) {
    // The factory reads students_ when it is called, so rows made while idle use the latest list.
    return std::make_unique<StudentRow>(owner_, owner_.services_, students_[i]);
  }};
};

StudentsTab::StudentsTab(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      view_([this](const std::vector<data::Student>& students) {
        return std::make_unique<Content>(*this, students);
      }) {
  // The students' key belongs to this tab's class id.
  const auto& key = app::services::students(classId_);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  // The subscription is kept as a member, so it lasts only as long as the tab, and each new value
  // replaces the view's contents.
  subscription_ = services_.listen<app::AsyncValue<std::vector<data::Student>>>(
      key, [this](const auto& value) { view_.set(value); });
  // The current value is set at once, so the tab does not wait for the first change.
  view_.set(services_.read(key));
  // The keyboard shortcut starts the add flow directly and drops the task, instead of going
  // through the add button's operation handler.
  app::addScreenAction(*this, app::actions::create,
                       [this] { (void)addStudent(*this, services_, classId_); });
  show_all();
}

}  // namespace vidaroradi::features
