#include "features/exams/exam_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

constexpr int kSubmit = Gtk::RESPONSE_OK;

Gtk::Label* fieldLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->get_style_context()->add_class("field-label");
  label->set_margin_top(8);
  return label;
}

}  // namespace

ExamDialog::ExamDialog(std::string name, domain::DateTime date, bool isNew) : date_(date) {
  const auto& texts = appTexts();
  const std::string title = isNew ? texts.newExamTitle() : texts.editExam();
  set_title(title);
  set_modal(true);
  set_resizable(false);
  set_default_size(420, -1);
  get_style_context()->add_class("app-dialog");

  auto* body = get_content_area();
  body->set_spacing(4);
  body->set_border_width(20);
  auto* heading = Gtk::make_managed<Gtk::Label>(title);
  heading->get_style_context()->add_class("dialog-title");
  heading->set_xalign(0);
  body->pack_start(*heading, Gtk::PACK_SHRINK);

  body->pack_start(*fieldLabel(texts.nameLabel()), Gtk::PACK_SHRINK);
  name_.set_text(name);
  app::setAccessibleName(name_, texts.nameLabel());
  name_.signal_activate().connect([this] { response(kSubmit); });
  body->pack_start(name_, Gtk::PACK_SHRINK);
  nameError_.set_text(texts.nameRequired());
  nameError_.set_no_show_all(true);
  body->pack_start(nameError_, Gtk::PACK_SHRINK);

  body->pack_start(*fieldLabel(texts.dateLabel()), Gtk::PACK_SHRINK);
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
  body->pack_start(dateButton_, Gtk::PACK_SHRINK);
  showDate();

  add_action_widget(*app::makeButton(texts.cancel(), app::ButtonStyle::outline),
                    Gtk::RESPONSE_CANCEL);
  add_action_widget(
      *app::makeButton(isNew ? texts.create() : texts.save(), app::ButtonStyle::primary), kSubmit);
  if (auto* area = get_action_area()) area->set_border_width(12);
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
    nameError_.show();
    name_.get_style_context()->add_class("error");
    name_.grab_focus();
    return std::nullopt;
  }
  return ExamFormResult{std::move(name), date_};
}

Task<std::optional<ExamFormResult>> showExamDialog(Gtk::Widget& view, std::string name,
                                                   domain::DateTime date, bool isNew) {
  auto dialog = std::make_unique<ExamDialog>(std::move(name), date, isNew);
  if (auto* window = dynamic_cast<Gtk::Window*>(view.get_toplevel())) {
    if (window->get_is_toplevel()) dialog->set_transient_for(*window);
  }
  dialog->present();
  for (;;) {
    auto waiting = app::awaitResponse(*dialog);
    const int response = co_await waiting;
    if (response != kSubmit) co_return std::nullopt;
    std::optional<ExamFormResult> result = dialog->submit();
    if (result) co_return result;
  }
}

}  // namespace vidaroradi::features
