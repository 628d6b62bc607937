/*
 * Dialog for recording a lesson: a date picker plus a choice of one or two hours. showLessonDialog
 * waits for responses in a loop and calls submit() after each confirm. submit() refuses a date
 * outside the school year by setting an error and leaving the dialog open; the next pick clears
 * the error.
 */
#include "features/lessons/lesson_dialog.h"

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::features {

LessonDialog::LessonDialog(domain::DateTime date, data::DateRange schoolYear)
    : app::FormDialog(l10n::lessonTexts().recordLesson(), app::appTexts().create(),
                      app::ButtonStyle::primary),
      date_(date),
      schoolYear_(schoolYear),
      datePicker_(app::appTexts().dateLabel(),
                  [this](domain::DateTime picked) { pickDate(picked); }) {
  const auto& texts = l10n::lessonTexts();
  fields().pack_start(*app::labelledField(app::appTexts().dateLabel(), datePicker_),
                      Gtk::PACK_SHRINK);
  datePicker_.showDate(date_);
  hours_.append("1", "1");
  // The ids "1" and "2" are what submit() reads back; only the label for 2 adds the double-lesson
  // text.
  hours_.append("2", "2 (" + texts.doubleLesson() + ")");
  hours_.set_active_id("1");
  app::setAccessibleName(hours_, texts.hoursLabel());
  fields().pack_start(*app::labelledField(texts.hoursLabel(), hours_), Gtk::PACK_SHRINK);
  show_all_children();
  // Focus on the confirm button, so pressing Enter records the preset date with one hour.
  confirmButton().grab_focus();
}

void LessonDialog::pickDate(domain::DateTime date) {
  date_ = date;
  datePicker_.showDate(date_);
  // A new date clears any error left by an earlier refused submit.
  setError(std::nullopt);
}

std::optional<LessonFormResult> LessonDialog::submit() {
  if (!schoolYear_.contains(date_)) {
    setError(l10n::lessonTexts().outsideSchoolYear());
    return std::nullopt;
  }
  // The id "2" gives 2 hours; any other id gives 1.
  return LessonFormResult{date_, hours_.get_active_id() == "2" ? 2 : 1};
}

Task<std::optional<LessonFormResult>> showLessonDialog(Gtk::Widget& view, domain::DateTime date,
                                                       data::DateRange schoolYear) {
  auto dialog = std::make_unique<LessonDialog>(date, schoolYear);
  dialog->placeOver(view);
  dialog->present();
  // After a refused submit the loop waits for the next response. It ends only on a response other
  // than kConfirm or on a valid result.
  for (;;) {
    auto waiting = app::awaitResponse(*dialog);
    const int response = co_await waiting;
    if (response != LessonDialog::kConfirm) co_return std::nullopt;
    std::optional<LessonFormResult> result = dialog->submit();
    if (result) co_return result;
  }
}

}  // namespace vidaroradi::features
