/*
 * Builds the form that names and dates an exam and drives it as a coroutine. The constructor lays
 * out the name field and the date picker, and pickDate keeps date_ and the picker's display in
 * step. submit checks the name, and showExamDialog keeps answering responses until a confirm
 * brings a valid name or another response ends it.
 */
#include "features/exams/exam_dialog.h"

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

// isNew chooses both the title and the confirm label: create for a new exam, save for an existing
// one.
ExamDialog::ExamDialog(std::string name, domain::DateTime date, bool isNew)
    : app::FormDialog(isNew ? appTexts().newExamTitle() : appTexts().editExam(),
                      isNew ? appTexts().create() : appTexts().save(), app::ButtonStyle::primary),
      date_(date),
      datePicker_(appTexts().dateLabel(), [this](domain::DateTime picked) { pickDate(picked); }) {
  const auto& texts = appTexts();
  name_.set_text(name);
  app::setAccessibleName(name_, texts.nameLabel());
  submitOnEnter(name_);
  fields().pack_start(*app::labelledField(texts.nameLabel(), name_), Gtk::PACK_SHRINK);

  fields().pack_start(*app::labelledField(texts.dateLabel(), datePicker_), Gtk::PACK_SHRINK);
  datePicker_.showDate(date_);

  show_all_children();
  name_.grab_focus();
}

void ExamDialog::pickDate(domain::DateTime date) {
  date_ = date;
  datePicker_.showDate(date_);
}

std::optional<ExamFormResult> ExamDialog::submit() {
  // A blank name yields none, and the dialog stays open for another try.
  auto name = acceptName(name_, appTexts().nameRequired());
  if (!name) return std::nullopt;
  return ExamFormResult{std::move(*name), date_};
}

Task<std::optional<ExamFormResult>> showExamDialog(Gtk::Widget& view, std::string name,
                                                   domain::DateTime date, bool isNew) {
  auto dialog = std::make_unique<ExamDialog>(std::move(name), date, isNew);
  dialog->placeOver(view);
  dialog->present();
  // A confirm with a blank name waits for the next response instead of returning; any other
  // response ends the flow with none, and the owned dialog goes with the coroutine.
  for (;;) {
    auto waiting = app::awaitResponse(*dialog);
    const int response = co_await waiting;
    if (response != ExamDialog::kConfirm) co_return std::nullopt;
    std::optional<ExamFormResult> result = dialog->submit();
    if (result) co_return result;
  }
}

}  // namespace vidaroradi::features
