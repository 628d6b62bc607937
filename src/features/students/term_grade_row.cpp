#include "features/students/term_grade_row.h"

#include <string>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/run_guarded.h"
#include "domain/averages.h"

namespace vidaroradi::features {

using app::appTexts;

TermGradeRow::TermGradeRow(app::ServiceContainer& services, const data::Gradebook& gradebook,
                           const data::Student& student, const data::Subject& subject,
                           domain::Term term, int averageDecimals)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      services_(services),
      classId_(gradebook.schoolClass().id),
      studentId_(student.id),
      subjectId_(subject.id),
      term_(term) {
  const auto& texts = appTexts();
  const std::string title =
      term == domain::Term::midterm ? texts.midtermGrade() : texts.finalTermGrade();

  auto* labels = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = Gtk::make_managed<Gtk::Label>(title);
  name->set_xalign(0);
  auto* average = Gtk::make_managed<Gtk::Label>(texts.averageWithValue(domain::formatAverage(
      gradebook.subjectAverage(student, subject, term), averageDecimals)));
  average->set_xalign(0);
  average->get_style_context()->add_class("muted");
  labels->pack_start(*name, Gtk::PACK_SHRINK);
  labels->pack_start(*average, Gtk::PACK_SHRINK);
  pack_start(*labels, Gtk::PACK_EXPAND_WIDGET);

  const auto stored = gradebook.termGrade(student, subject, term);
  const auto suggested = gradebook.suggestedTermGrade(student, subject, term);
  auto valueStyle = valueLabel_.get_style_context();
  if (stored) {
    look_ = gradebook.isOverridden(student, subject, term) ? Look::overridden : Look::storedEqual;
    valueLabel_.set_text(std::to_string(stored->grade));
    if (look_ == Look::overridden) valueStyle->add_class("grade-overridden");
  } else if (suggested) {
    look_ = Look::suggested;
    valueLabel_.set_text(texts.suggestedValue(std::to_string(*suggested)));
    valueStyle->add_class("muted");
  } else {
    valueLabel_.set_text(texts.noValue());
    valueStyle->add_class("muted");
  }
  valueLabel_.set_xalign(0);
  dropDown_.add(valueLabel_);
  dropDown_.set_size_request(110, -1);
  dropDown_.get_style_context()->add_class("outline");
  dropDown_.set_valign(Gtk::ALIGN_CENTER);
  app::setAccessibleName(dropDown_, title);
  for (int grade = 1; grade <= 6; ++grade) {
    auto* option = app::makeButton(std::to_string(grade), app::ButtonStyle::ghost);
    option->signal_clicked().connect([this, grade] {
      popover_.popdown();
      choose(grade);
    });
    options_.pack_start(*option, Gtk::PACK_SHRINK);
  }
  options_.set_border_width(4);
  options_.show_all();
  popover_.add(options_);
  dropDown_.set_popover(popover_);
  pack_start(dropDown_, Gtk::PACK_SHRINK);

  auto* resetSlot = Gtk::make_managed<Gtk::Box>();
  resetSlot->set_size_request(36, -1);
  if (stored) {
    const bool overridden = look_ == Look::overridden;
    reset_ = app::makeIconButton(overridden ? "dialog-warning-symbolic" : "edit-undo-symbolic",
                                 overridden ? texts.differsFromSuggestion()
                                            : texts.resetToSuggestion());
    reset_->set_valign(Gtk::ALIGN_CENTER);
    reset_->signal_clicked().connect([this] { resetToSuggestion(); });
    resetSlot->pack_start(*reset_, Gtk::PACK_SHRINK);
  }
  pack_start(*resetSlot, Gtk::PACK_SHRINK);
}

void TermGradeRow::choose(int grade) { (void)store(grade); }

void TermGradeRow::resetToSuggestion() { (void)store(std::nullopt); }

Task<void> TermGradeRow::store(std::optional<int> grade) {
  auto repository = services_.read(app::services::examRepository);
  const auto classId = classId_;
  const auto studentId = studentId_;
  const auto subjectId = subjectId_;
  const auto term = term_;
  std::function<Task<void>()> action = [=] {
    return repository->setTermGrade(classId, studentId, subjectId, term, grade);
  };
  (void)co_await app::runGuarded(*this, std::move(action));
}

}  // namespace vidaroradi::features
