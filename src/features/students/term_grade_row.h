#pragma once

// One term grade of a student in a subject: the label with the term's average, a drop-down
// of the grades 1 to 6 showing the stored grade or the suggestion, and the reset button
// while a grade is stored. It is updated in place with every gradebook, so it always shows
// the current effective value and keeps the keyboard focus across its own write.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <optional>

#include "app/services/service_container.h"
#include "data/gradebook.h"
#include "domain/enums.h"

namespace vidaroradi::features {

class TermGradeRow : public Gtk::Box {
 public:
  // How the closed drop-down shows its value.
  enum class Look { none, suggested, storedEqual, overridden };

  TermGradeRow(app::ServiceContainer& services, const data::Gradebook& gradebook,
               const data::Student& student, const data::Subject& subject, domain::Term term,
               int averageDecimals);

  void update(const data::Gradebook& gradebook, const data::Student& student,
              const data::Subject& subject, int averageDecimals);

  Look look() const { return look_; }
  // The text of the closed drop-down.
  std::string shownText() const { return valueLabel_.get_text(); }
  // The reset button while a grade is stored, else null.
  Gtk::Button* resetButton() const { return reset_.get_visible() ? &reset_ : nullptr; }
  Gtk::MenuButton& dropDown() { return dropDown_; }

  // Stores the grade as the drop-down's option does.
  void choose(int grade);
  void resetToSuggestion();

 private:
  Task<void> store(std::optional<int> grade);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t studentId_;
  std::int64_t subjectId_;
  domain::Term term_;
  Look look_ = Look::none;
  Gtk::Label average_;
  Gtk::MenuButton dropDown_;
  Gtk::Box dropDownFace_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label valueLabel_;
  Gtk::Image arrow_;
  Gtk::Popover popover_;
  Gtk::Box options_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box resetSlot_;
  mutable Gtk::Button reset_;
  Gtk::Image resetIcon_;
};

}  // namespace vidaroradi::features
