/*
 * Shows one term grade of a student in a subject and lets the user set or reset it. The
 * constructor builds a label with the term's average, a menu button whose face shows the value and
 * an arrow and whose popover lists the grades 1 to 6, and a reset button in a fixed-width slot.
 * update() chooses the Look from the stored grade and the suggestion, then sets the text, the
 * style, the accessible description and the reset button to match. choose and resetToSuggestion
 * both go through store, which writes through the exam repository under runGuarded. The row does
 * not change itself after a write: it shows the new value when the next update comes.
 */
#include "features/students/term_grade_row.h"

#include <atkmm/object.h>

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
  average_.set_xalign(0);
  average_.get_style_context()->add_class("muted");
  labels->pack_start(*name, Gtk::PACK_SHRINK);
  labels->pack_start(average_, Gtk::PACK_SHRINK);
  pack_start(*labels, Gtk::PACK_EXPAND_WIDGET);

  // The closed drop-down looks like the other drop-downs: the value, then the arrow.
  valueLabel_.set_xalign(0);
  dropDownFace_.pack_start(valueLabel_, Gtk::PACK_EXPAND_WIDGET);
  arrow_.set_from_icon_name("pan-down-symbolic", Gtk::ICON_SIZE_MENU);
  dropDownFace_.pack_end(arrow_, Gtk::PACK_SHRINK);
  dropDown_.add(dropDownFace_);
  dropDown_.set_size_request(110, -1);
  dropDown_.get_style_context()->add_class("outline");
  dropDown_.set_valign(Gtk::ALIGN_CENTER);
  app::setAccessibleName(dropDown_, title);
  // Each option closes the popover before it stores the grade, so the popover is already closed
  // when the write starts.
  for (int grade = 1; grade <= 6; ++grade) {
    auto* option = app::makeButton(std::to_string(grade), app::ButtonStyle::ghost);
    option->signal_clicked().connect([this, grade] {
      popover_.popdown();
      choose(grade);
    });
    options_.pack_start(*option, Gtk::PACK_SHRINK);
  }
  options_.set_border_width(4);
  // The options are shown here so they are visible once the popover opens.
  options_.show_all();
  popover_.add(options_);
  dropDown_.set_popover(popover_);
  pack_start(dropDown_, Gtk::PACK_SHRINK);

  // The slot keeps its 36-pixel width while the reset button is hidden, so the drop-down does not
  // move when a grade is stored or reset.
  resetSlot_.set_size_request(36, -1);
  resetIcon_.set_pixel_size(16);
  reset_.add(resetIcon_);
  reset_.get_style_context()->add_class("icon");
  app::setButtonStyle(reset_, app::ButtonStyle::ghost);
  reset_.set_valign(Gtk::ALIGN_CENTER);
  // Excluded from show_all, so the reset button is visible only when update() says so.
  reset_.set_no_show_all(true);
  reset_.signal_clicked().connect([this] { resetToSuggestion(); });
  resetIcon_.show();
  resetSlot_.pack_start(reset_, Gtk::PACK_SHRINK);
  pack_start(resetSlot_, Gtk::PACK_SHRINK);
  update(gradebook, student, subject, averageDecimals);
}

void TermGradeRow::update(const data::Gradebook& gradebook, const data::Student& student,
                          const data::Subject& subject, int averageDecimals) {
  const auto& texts = appTexts();
  average_.set_text(texts.averageWithValue(
      domain::formatAverage(gradebook.subjectAverage(student, subject, term_), averageDecimals)));

  const auto stored = gradebook.termGrade(student, subject, term_);
  const auto suggested = gradebook.suggestedTermGrade(student, subject, term_);
  // A stored grade is shown as overridden or as equal, depending on isOverridden; without a stored
  // grade, a suggestion is shown in its marked form; with neither, the empty value is shown.
  if (stored) {
    look_ = gradebook.isOverridden(student, subject, term_) ? Look::overridden : Look::storedEqual;
    valueLabel_.set_text(std::to_string(stored->grade));
  } else if (suggested) {
    look_ = Look::suggested;
    valueLabel_.set_text(texts.suggestedValue(std::to_string(*suggested)));
  } else {
    look_ = Look::none;
    valueLabel_.set_text(texts.noValue());
  }
  auto valueStyle = valueLabel_.get_style_context();
  if (look_ == Look::overridden) valueStyle->add_class("grade-overridden");
  else valueStyle->remove_class("grade-overridden");
  // Only a stored grade is shown in full colour; a suggestion or the empty value is muted.
  if (stored) valueStyle->remove_class("muted");
  else valueStyle->add_class("muted");
  // Assistive technology reads the shown value beside the drop-down's name.
  if (auto accessible = dropDown_.get_accessible()) accessible->set_description(shownText());

  if (stored) {
    // A stored grade that differs from the suggestion gets the warning icon, and one that matches
    // gets the undo icon, each with its own tooltip and name.
    const bool overridden = look_ == Look::overridden;
    resetIcon_.set_from_icon_name(overridden ? "dialog-warning-symbolic" : "edit-undo-symbolic",
                                  Gtk::ICON_SIZE_MENU);
    app::setTooltipAndName(reset_, overridden ? texts.differsFromSuggestion()
                                              : texts.resetToSuggestion());
  }
  // The reset button leaves with the stored grade; its focus goes to the drop-down beside it.
  if (!stored && reset_.has_focus()) dropDown_.grab_focus();
  reset_.set_visible(stored.has_value());
}

// The task is dropped; any failure is handled inside runGuarded.
void TermGradeRow::choose(int grade) { (void)store(grade); }

// An empty grade asks the repository to remove the stored grade, so the suggestion applies again.
void TermGradeRow::resetToSuggestion() { (void)store(std::nullopt); }

Task<void> TermGradeRow::store(std::optional<int> grade) {
  auto repository = services_.read(app::services::examRepository);
  // The ids are copied into locals, so the action captures values and not this.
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
