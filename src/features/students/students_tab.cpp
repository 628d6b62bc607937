#include "features/students/students_tab.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/student_avatar.h"
#include "features/students/name_link.h"
#include "features/students/student_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

constexpr double kAvatarSize = 36;

Gtk::Label* mutedLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class("muted");
  label->set_xalign(0);
  return label;
}

}  // namespace

StudentsTab::StudentsTab(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      view_([this](const std::vector<data::Student>& students) { return build(students); }) {
  const auto& key = app::services::students(classId_);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  subscription_ = services_.listen<app::AsyncValue<std::vector<data::Student>>>(
      key, [this](const auto& value) { view_.set(value); });
  view_.set(services_.read(key));
  show_all();
}

std::unique_ptr<Gtk::Widget> StudentsTab::build(const std::vector<data::Student>& students) {
  const auto& texts = appTexts();
  auto content = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_margin_top(12);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*mutedLabel(texts.studentCount(static_cast<long long>(students.size()))),
                     Gtk::PACK_EXPAND_WIDGET);
  auto* add = app::makeButton(texts.addStudent(), "list-add-symbolic", app::ButtonStyle::primary);
  add->signal_clicked().connect([this] { (void)addStudent(*this, services_, classId_); });
  header->pack_end(*add, Gtk::PACK_SHRINK);
  content->pack_start(*header, Gtk::PACK_SHRINK);

  if (students.empty()) {
    content->pack_start(*mutedLabel(texts.noStudentsInClass()), Gtk::PACK_SHRINK);
  } else {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    for (const auto& student : students) list->pack_start(*buildRow(student), Gtk::PACK_SHRINK);
    scroller->add(*list);
    content->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  content->show_all();
  return content;
}

Gtk::Widget* StudentsTab::buildRow(const data::Student& student) {
  const auto& texts = appTexts();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->get_style_context()->add_class("row-card");
  if (!student.active) row->get_style_context()->add_class("inactive");

  auto* avatar = Gtk::make_managed<app::StudentAvatar>(
      student.avatarSeed, pictureFileOf(services_, student), kAvatarSize, !student.active);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*avatar, Gtk::PACK_SHRINK);

  const std::int64_t classId = classId_;
  const std::int64_t studentId = student.id;
  auto* name = makeNameLink(texts.studentListName(student.lastName, student.firstName),
                            student.active, [this, classId, studentId] {
                              services_.read(app::services::router)
                                  ->go(app::Routes::student(classId, studentId));
                            });
  name->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*name, Gtk::PACK_SHRINK);
  if (!student.active) {
    auto* badge = Gtk::make_managed<Gtk::Label>(texts.inactiveBadge());
    badge->get_style_context()->add_class("badge");
    badge->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*badge, Gtk::PACK_SHRINK);
  }
  row->pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);

  const bool active = student.active;
  auto* toggle = app::makeButton(active ? texts.deactivate() : texts.reactivate(),
                                 app::ButtonStyle::ghost, true);
  toggle->set_valign(Gtk::ALIGN_CENTER);
  toggle->signal_clicked().connect([this, studentId, active] {
    (void)setStudentActive(*this, services_, studentId, !active);
  });
  row->pack_start(*toggle, Gtk::PACK_SHRINK);

  auto* edit = app::makeIconButton("document-edit-symbolic", texts.edit());
  edit->set_valign(Gtk::ALIGN_CENTER);
  edit->signal_clicked().connect([this, student] { (void)editStudent(*this, services_, student); });
  row->pack_start(*edit, Gtk::PACK_SHRINK);

  auto* remove = app::makeIconButton("user-trash-symbolic", texts.deleteLabel());
  remove->set_valign(Gtk::ALIGN_CENTER);
  remove->signal_clicked().connect(
      [this, student] { (void)deleteStudent(*this, services_, student); });
  row->pack_start(*remove, Gtk::PACK_SHRINK);
  return row;
}

}  // namespace vidaroradi::features
