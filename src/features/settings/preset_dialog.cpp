/*
 * Builds the form for a grading-key preset and turns what was typed into a name and five
 * fractions. The constructor fills the name and one entry per grade from the preset, the initial
 * bounds or domain::defaultBounds. submit() checks the name and the bounds, and sets the error
 * text when a check fails. showPresetDialog loops on the dialog's responses, so a failed submit
 * keeps the dialog open, and it returns on any other response or on a valid result.
 */
#include "features/settings/preset_dialog.h"

#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "domain/distribution.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

std::vector<double> startBounds(const std::optional<data::DistributionPreset>& preset,
                                const std::optional<std::vector<double>>& initial) {
  // An edited preset's own bounds win even when initial bounds are also given.
  if (preset) return preset->bounds;
  if (initial) return *initial;
  return {domain::defaultBounds.begin(), domain::defaultBounds.end()};
}

}  // namespace

PresetDialog::PresetDialog(Gtk::Widget& view, std::optional<data::DistributionPreset> preset,
                           std::optional<std::vector<double>> initialBounds)
    : app::FormDialog(view, preset ? appTexts().editPresetTitle() : appTexts().newPreset(),
                 preset ? appTexts().save() : appTexts().create(), app::ButtonStyle::primary) {
  const auto& texts = appTexts();
  name_.set_text(preset ? preset->name : "");
  app::setAccessibleName(name_, texts.nameLabel());
  fields().pack_start(*app::labelledField(texts.nameLabel(), name_), Gtk::PACK_SHRINK);

  const auto bounds = startBounds(preset, initialBounds);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(6);
  grid->set_column_spacing(8);
  grid->set_margin_top(4);
  for (int grade = 1; grade <= 5; ++grade) {
    // Grade 1 maps to index 0, both in bounds_ and in the start list.
    const auto index = static_cast<std::size_t>(grade - 1);
    auto* label = Gtk::make_managed<Gtk::Label>(texts.presetGradeLabel(grade));
    label->set_xalign(0);
    auto& field = bounds_[index];
    // A start list shorter than five leaves the remaining fields empty. For example, three bounds
    // fill grades 1 to 3, and submit() then refuses until grades 4 and 5 are typed.
    field.set_text(index < bounds.size() ? domain::formatPercent(bounds[index]) : "");
    field.set_width_chars(8);
    field.set_hexpand(true);
    app::setAccessibleName(field, texts.presetGradeLabel(grade));
    submitOnEnter(field);
    auto* percent = Gtk::make_managed<Gtk::Label>(texts.percentSign());
    grid->attach(*label, 0, grade - 1);
    grid->attach(field, 1, grade - 1);
    grid->attach(*percent, 2, grade - 1);
  }
  fields().pack_start(*grid, Gtk::PACK_SHRINK);
  show_all();
  // Only a new preset moves the focus to the name.
  if (!preset) name_.grab_focus();
}

std::optional<PresetFormResult> PresetDialog::submit() {
  // A blank name stops here; acceptName is given the text to show for it.
  const auto name = acceptName(name_, appTexts().nameRequired());
  if (!name) return std::nullopt;
  std::vector<double> bounds;
  for (auto& field : bounds_) {
    // A field that does not parse is left out, so the key is incomplete and refused.
    if (auto fraction = domain::parsePercent(field.get_text().raw())) bounds.push_back(*fraction);
  }
  // A parse failure shows up as a count below five. Any result from validate that tests true
  // refuses the whole key, with 1.0 as the top fraction (100 %).
  if (bounds.size() != bounds_.size() || domain::Distribution::validate(bounds, 1.0)) {
    setError(appTexts().invalidPresetBounds());
    return std::nullopt;
  }
  // The fractions come from parsePercent, in order from grade 1 to grade 5.
  return PresetFormResult{*name, std::move(bounds)};
}

Task<std::optional<PresetFormResult>> showPresetDialog(
    Gtk::Widget& view, std::optional<data::DistributionPreset> preset,
    std::optional<std::vector<double>> initialBounds) {
  auto dialog = std::make_unique<PresetDialog>(view, std::move(preset), std::move(initialBounds));
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    // Any response other than kConfirm gives none, and the unique_ptr then destroys the dialog.
    if (response != app::FormDialog::kConfirm) co_return std::nullopt;
    // A failed submit has already set the error. The loop waits for the next response with the
    // dialog still open.
    if (auto result = dialog->submit()) co_return result;
  }
}

}  // namespace vidaroradi::features
