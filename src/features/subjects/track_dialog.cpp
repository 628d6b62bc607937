/*
 * Builds the form for adding or editing a track and keeps answering its responses until a
 * confirmation passes validation or the dialog is left another way.
 */
#include "features/subjects/track_dialog.h"

#include <memory>

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "domain/averages.h"

namespace vidaroradi::features {

using app::appTexts;

// With a track, the title and button read as edit and save; without one, as add and create.
TrackDialog::TrackDialog(std::optional<data::Track> track)
    : app::FormDialog(track ? appTexts().editTrackTitle() : appTexts().addTrack(),
                      track ? appTexts().save() : appTexts().create(), app::ButtonStyle::primary) {
  const auto& texts = appTexts();
  name_.set_text(track ? track->name : "");
  name_.set_placeholder_text(texts.trackNamePlaceholder());
  app::setAccessibleName(name_, texts.trackNameLabel());
  fields().pack_start(*app::labelledField(texts.trackNameLabel(), name_), Gtk::PACK_SHRINK);

  // A new track's weight field starts at 1.0, formatted like any stored weight.
  weight_.set_text(domain::formatWeight(track ? track->weight : 1.0));
  weight_.set_placeholder_text(texts.weightPlaceholder());
  app::setAccessibleName(weight_, texts.weightLabel());
  // Enter in the weight field submits the form.
  submitOnEnter(weight_);
  fields().pack_start(*app::labelledField(texts.weightLabel(), weight_), Gtk::PACK_SHRINK);

  show_all_children();
  name_.grab_focus();
}

std::optional<TrackFormResult> TrackDialog::submit() {
  const auto& texts = appTexts();
  auto name = acceptName(name_, texts.nameRequired());
  if (!name) return std::nullopt;
  // An empty result from parseWeight marks the field with the error and keeps the dialog open.
  const auto weight = domain::parseWeight(weight_.get_text().raw());
  if (!weight) {
    rejectField(weight_, texts.weightInvalid());
    return std::nullopt;
  }
  return TrackFormResult{std::move(*name), *weight};
}

Task<std::optional<TrackFormResult>> showTrackDialog(Gtk::Widget& view,
                                                     std::optional<data::Track> track) {
  auto dialog = std::make_unique<TrackDialog>(std::move(track));
  dialog->placeOver(view);
  dialog->present();
  // A failed submit leaves the dialog open for the next response. Any response other than kConfirm
  // ends with no result, and the unique_ptr then destroys the dialog.
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    if (response != TrackDialog::kConfirm) co_return std::nullopt;
    if (auto result = dialog->submit()) co_return result;
  }
}

}  // namespace vidaroradi::features
