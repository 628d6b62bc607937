#include "features/subjects/track_dialog.h"

#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "domain/averages.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

constexpr int kSubmit = Gtk::RESPONSE_OK;
constexpr int kCancel = Gtk::RESPONSE_CANCEL;

Gtk::Label* fieldLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->get_style_context()->add_class("field-label");
  label->set_margin_top(8);
  return label;
}

}  // namespace

TrackDialog::TrackDialog(std::optional<data::Track> track) {
  const auto& texts = appTexts();
  const std::string title = track ? texts.editTrackTitle() : texts.addTrack();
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

  body->pack_start(*fieldLabel(texts.trackNameLabel()), Gtk::PACK_SHRINK);
  name_.set_text(track ? track->name : "");
  name_.set_placeholder_text(texts.trackNamePlaceholder());
  app::setAccessibleName(name_, texts.trackNameLabel());
  body->pack_start(name_, Gtk::PACK_SHRINK);

  body->pack_start(*fieldLabel(texts.weightLabel()), Gtk::PACK_SHRINK);
  weight_.set_text(domain::formatWeight(track ? track->weight : 1.0));
  weight_.set_placeholder_text(texts.weightPlaceholder());
  app::setAccessibleName(weight_, texts.weightLabel());
  weight_.signal_activate().connect([this] { response(kSubmit); });
  body->pack_start(weight_, Gtk::PACK_SHRINK);

  error_.set_no_show_all(true);
  error_.set_xalign(0);
  body->pack_start(error_, Gtk::PACK_SHRINK);

  add_action_widget(*app::makeButton(texts.cancel(), app::ButtonStyle::outline), kCancel);
  add_action_widget(*app::makeButton(track ? texts.save() : texts.create(),
                                     app::ButtonStyle::primary),
                    kSubmit);
  if (auto* area = get_action_area()) area->set_border_width(12);
  show_all();
  name_.grab_focus();
}

std::optional<std::string> TrackDialog::errorText() const {
  if (!error_.get_visible()) return std::nullopt;
  return error_.get_text();
}

std::optional<TrackFormResult> TrackDialog::submit() {
  const auto& texts = appTexts();
  std::string name = app::trimText(name_.get_text());
  std::optional<std::string> error;
  std::optional<double> weight;
  if (name.empty()) {
    error = texts.nameRequired();
  } else {
    weight = domain::parseWeight(weight_.get_text().raw());
    if (!weight) error = texts.weightInvalid();
  }
  if (error) {
    error_.set_text(*error);
    error_.show();
    return std::nullopt;
  }
  return TrackFormResult{std::move(name), *weight};
}

Task<std::optional<TrackFormResult>> showTrackDialog(Gtk::Widget& view,
                                                     std::optional<data::Track> track) {
  auto dialog = std::make_unique<TrackDialog>(std::move(track));
  if (auto* window = dynamic_cast<Gtk::Window*>(view.get_toplevel())) {
    if (window->get_is_toplevel()) dialog->set_transient_for(*window);
  }
  dialog->present();
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    if (response != kSubmit) co_return std::nullopt;
    if (auto result = dialog->submit()) co_return result;
  }
}

}  // namespace vidaroradi::features
