#include "features/exams/exam_dialog.h"

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

ExamDialog::ExamDialog(std::string name, domain::DateTime date, bool isNew)
    : app::FormDialog(isNew ? appTexts().newExamTitle() : appTexts().editExam(),
                      isNew ? appTexts().create() : appTexts().save(), app::ButtonStyle::primary),
      date_(date) {
  const auto& texts = appTexts();
  name_.set_text(name);
  app::setAccessibleName(name_, texts.nameLabel());
  submitOnEnter(name_);
  fields().pack_start(*app::labelledField(texts.nameLabel(), name_), Gtk::PACK_SHRINK);

  app::setAccessibleName(dateButton_, texts.dateLabel());
  dateButton_.get_style_context()->add_class("outline");
  datePopover_.add(calendar_);
  calendar_.show();
  calendar_.property_margin() = 8;
  dateButton_.set_popover(datePopover_);
  // Only a picked day changes the date; a date cannot be cleared.
  calendar_.signal_day_selected().connect([this] {
    guint y = 0, m = 0, d = 0;
    calendar_.get_date(y, m, d);
    if (d == 0 || showing_) return;
    pickDate(l10n::localDateTime(static_cast<int>(y), static_cast<int>(m) + 1,
                                 static_cast<int>(d)));
  });
  calendar_.signal_day_selected_double_click().connect([this] { datePopover_.popdown(); });
  fields().pack_start(*app::labelledField(texts.dateLabel(), dateButton_), Gtk::PACK_SHRINK);
  showDate();

  show_all();
  name_.grab_focus();
}

void ExamDialog::pickDate(domain::DateTime date) {
  date_ = date;
  showDate();
}

void ExamDialog::showDate() {
  dateButton_.set_label(l10n::formatDate(date_));
  const auto fields = l10n::localFields(date_);
  // Selecting the shown day reports itself as picked; that is not the user's choice.
  showing_ = true;
  calendar_.select_month(static_cast<guint>(fields.month - 1), static_cast<guint>(fields.year));
  calendar_.select_day(static_cast<guint>(fields.day));
  showing_ = false;
}

std::optional<ExamFormResult> ExamDialog::submit() {
  std::string name = app::trimText(name_.get_text());
  if (name.empty()) {
    rejectField(name_, appTexts().nameRequired());
    return std::nullopt;
  }
  return ExamFormResult{std::move(name), date_};
}

Task<std::optional<ExamFormResult>> showExamDialog(Gtk::Widget& view, std::string name,
                                                   domain::DateTime date, bool isNew) {
  auto dialog = std::make_unique<ExamDialog>(std::move(name), date, isNew);
  dialog->placeOver(view);
  dialog->present();
  for (;;) {
    auto waiting = app::awaitResponse(*dialog);
    const int response = co_await waiting;
    if (response != ExamDialog::kConfirm) co_return std::nullopt;
    std::optional<ExamFormResult> result = dialog->submit();
    if (result) co_return result;
  }
}

}  // namespace vidaroradi::features
