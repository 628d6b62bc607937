/*
 * Builds an exam's grading-key card. It has a total-points field and, for grades 1 to 5, a percent
 * bound and the matching minimum points; each field is a CommitField whose callback parses the
 * text and hands a complete key to save. save checks the key, skips writes that change nothing,
 * asks before a lower total cuts results, and writes through the exam repository under runGuarded.
 * The fields always show keyOf(exam_), so update refreshes them when the exam changes. The presets
 * service fills a menu that applies a preset's bounds, and saveAsPreset stores the current bounds
 * as a new preset through a dialog.
 */
#include "features/exams/distribution_panel.h"

#include <gtkmm/menuitem.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "features/exams/exam_flows.h"
#include "features/exams/field_frame.h"
#include "features/settings/preset_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// A tolerance of 1e-9 lets values that differ only by floating-point rounding count as the same.
bool sameBounds(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(a[i] - b[i]) > 1e-9) return false;
  }
  return true;
}

// Plain coroutines with their arguments by value: GCC 12 destroys the captures of coroutine
// lambdas and temporaries inside an awaited expression twice.
Task<void> writeDistribution(std::shared_ptr<data::ExamRepository> repository,
                             std::int64_t examId, data::Bounds bounds, double total) {
  auto task = repository->setDistribution(examId, bounds, total);
  co_await task;
}

Task<void> writePreset(std::shared_ptr<data::PresetRepository> repository, std::string name,
                       data::Bounds bounds) {
  auto task = repository->create(name, bounds);
  // The new preset's id is not needed here.
  const std::int64_t id = co_await task;
  (void)id;
}

Gtk::Label* mutedLabel(const std::string& text, float xalign) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(xalign);
  label->get_style_context()->add_class("muted");
  return label;
}

}  // namespace

// An exam without stored values gets a total of 0 and domain::defaultBounds; save checks exam_
// itself to tell whether those values are stored.
domain::Distribution DistributionPanel::keyOf(const data::Exam& exam) {
  domain::Distribution key;
  key.totalPoints = exam.totalPoints.value_or(0);
  key.bounds = exam.bounds.value_or(
      std::vector<double>(domain::defaultBounds.begin(), domain::defaultBounds.end()));
  return key;
}

DistributionPanel::DistributionPanel(app::ServiceContainer& services, const data::Exam& exam)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), services_(services), exam_(exam) {
  const auto& texts = appTexts();
  get_style_context()->add_class("card");
  title_.set_text(texts.gradingKeyTitle());
  title_.set_xalign(0);
  title_.get_style_context()->add_class("card-title");
  pack_start(title_, Gtk::PACK_SHRINK);

  const auto key = keyOf(exam_);
  auto* totalRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* totalLabel = Gtk::make_managed<Gtk::Label>(texts.totalPointsLabel());
  totalLabel->set_xalign(0);
  totalRow->pack_start(*totalLabel, Gtk::PACK_EXPAND_WIDGET);
  // Each callback rebuilds the key from exam_ when it commits, so editing one field keeps the
  // latest stored values of the others.
  total_ = std::make_unique<CommitField>(
      domain::formatPoints(key.totalPoints), [this](std::string text) -> Task<bool> {
        const auto total = domain::parsePoints(text);
        // Unparsable text shows the error and answers false at once, without touching the
        // repository.
        if (!total) {
          setKeyError(true);
          return readyTask(false);
        }
        auto bounds = keyOf(exam_).bounds;
        return save(std::move(bounds), *total);
      });
  total_->set_size_request(96, -1);
  total_->set_width_chars(5);
  total_->set_alignment(Gtk::ALIGN_END);
  app::setAccessibleName(*total_, texts.totalPointsLabel());
  totalRow->pack_start(*total_, Gtk::PACK_SHRINK);
  pack_start(*totalRow, Gtk::PACK_SHRINK);

  grid_.set_row_spacing(6);
  grid_.set_column_spacing(8);
  grid_.attach(*mutedLabel(texts.fromPercentHeader(), 1), 1, 0);
  grid_.attach(*mutedLabel(texts.fromPointsHeader(), 1), 2, 0);
  for (int g = 1; g <= 5; ++g) {
    auto* label = Gtk::make_managed<Gtk::Label>(texts.gradeLabel(g));
    label->set_xalign(0);
    label->set_hexpand(true);
    grid_.attach(*label, 0, g);

    auto& percent = percent_[g - 1];
    percent = std::make_unique<CommitField>(
        domain::formatPercent(key.bounds.at(g - 1)), [this, g](std::string text) -> Task<bool> {
          const auto bound = domain::parsePercent(text);
          if (!bound) {
            setKeyError(true);
            return readyTask(false);
          }
          const auto current = keyOf(exam_);
          auto bounds = current.bounds;
          // Only this grade's bound is replaced; the other bounds are kept as they are.
          bounds.at(g - 1) = *bound;
          return save(std::move(bounds), current.totalPoints);
        });
    percent->set_width_chars(4);
    percent->set_alignment(Gtk::ALIGN_END);
    app::setAccessibleName(*percent, texts.gradeLabel(g) + " " + texts.fromPercentHeader());
    // "92 %" in one frame, as the entry rows show "17,5 / 20". The fields leave their frames
    // first: they are members, the frames belong to the grid.
    auto* percentFrame = Gtk::make_managed<FieldFrame>();
    percentFrame->hold(*percent);
    percentFrame->setSuffix("%");
    grid_.attach(*percentFrame, 1, g);

    auto& points = minPoints_[g - 1];
    points = std::make_unique<CommitField>(
        domain::formatPoints(key.minPoints(g)), [this, g](std::string text) -> Task<bool> {
          const auto current = keyOf(exam_);
          const auto value = domain::parsePoints(text);
          // The minimum must be above 0 and at most the total. For example, 25 on a 20-point exam
          // is refused before any bounds are computed from it.
          if (!value || *value <= 0 || *value > current.totalPoints) {
            setKeyError(true);
            return readyTask(false);
          }
          auto bounds = current.withMinPoints(g, *value);
          return save(std::move(bounds), current.totalPoints);
        });
    points->set_width_chars(5);
    points->set_alignment(Gtk::ALIGN_END);
    app::setAccessibleName(*points, texts.gradeLabel(g) + " " + texts.fromPointsHeader());
    grid_.attach(*points, 2, g);
  }
  pack_start(grid_, Gtk::PACK_SHRINK);

  gradeSix_.set_xalign(0);
  gradeSix_.get_style_context()->add_class("muted");
  pack_start(gradeSix_, Gtk::PACK_SHRINK);

  keyError_.set_text(texts.invalidGradingKey());
  keyError_.set_line_wrap(true);
  keyError_.set_xalign(0);
  // Kept out of show_all; only setKeyError makes it visible.
  keyError_.set_no_show_all(true);
  pack_start(keyError_, Gtk::PACK_SHRINK);

  presetButton_.set_label(texts.applyPreset());
  app::setAccessibleName(presetButton_, texts.applyPreset());
  presetButton_.get_style_context()->add_class("outline");
  presetButton_.set_popup(presetMenu_);
  // Also hidden until showPresets finds at least one preset.
  presetButton_.set_no_show_all(true);
  pack_start(presetButton_, Gtk::PACK_SHRINK);

  saveButton_ = app::makeButton(texts.saveAsPreset(), "document-save-symbolic",
                                app::ButtonStyle::ghost, true);
  app::onOperation(*saveButton_, [this] { return saveAsPreset(); });
  pack_start(*saveButton_, Gtk::PACK_SHRINK);

  // Fills the fields and the grade-six line from exam_ before any presets arrive.
  showKey();
  presetSubscription_ = services_.listen<app::AsyncValue<std::vector<data::DistributionPreset>>>(
      app::services::presets, [this](const auto& value) {
        showPresets(value.isData() ? *value.value() : std::vector<data::DistributionPreset>{});
      });
  // The current value is read once as well, so presets that are already loaded show without
  // waiting for a change.
  const auto& presets = services_.read(app::services::presets);
  showPresets(presets.isData() ? *presets.value() : std::vector<data::DistributionPreset>{});
}

// Coroutines that outlive the panel check this flag after each await before touching members.
DistributionPanel::~DistributionPanel() { *alive_ = false; }

// Marks every field dropped, so focus leaving them as the panel goes away commits nothing.
void DistributionPanel::drop() {
  total_->drop();
  for (auto& field : percent_) field->drop();
  for (auto& field : minPoints_) field->drop();
}

void DistributionPanel::update(const data::Exam& exam) {
  // An unchanged exam leaves every field as it is.
  if (exam == exam_) return;
  exam_ = exam;
  showKey();
}

void DistributionPanel::showKey() {
  const auto key = keyOf(exam_);
  total_->setValue(domain::formatPoints(key.totalPoints));
  for (int g = 1; g <= 5; ++g) {
    percent_[g - 1]->setValue(domain::formatPercent(key.bounds.at(g - 1)));
    minPoints_[g - 1]->setValue(domain::formatPoints(key.minPoints(g)));
  }
  // Names grade 5's minimum points, the line below which a result falls to grade 6.
  gradeSix_.set_text(appTexts().gradeSixBelow(domain::formatPoints(key.minPoints(5))));
}

void DistributionPanel::setKeyError(bool shown) { keyError_.set_visible(shown); }

void DistributionPanel::showPresets(const std::vector<data::DistributionPreset>& presets) {
  // Rebuilds only when the list changed or the button's visibility no longer fits it. A first
  // empty list returns here, because the button starts hidden.
  if (presets == presets_ && presetButton_.get_visible() == !presets.empty()) return;
  presets_ = presets;
  // The old items go before the new ones are appended, so each preset appears once.
  for (auto* child : presetMenu_.get_children()) presetMenu_.remove(*child);
  for (const auto& preset : presets_) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(preset.name);
    const auto bounds = preset.bounds;
    item->signal_activate().connect(
        [this, bounds] { (void)save(bounds, keyOf(exam_).totalPoints); });
    presetMenu_.append(*item);
  }
  presetMenu_.show_all();
  presetButton_.set_visible(!presets_.empty());
}

Task<bool> DistributionPanel::save(std::vector<double> bounds, double total) {
  // A key that validate objects to shows the error and is not written.
  if (domain::Distribution::validate(bounds, total)) {
    setKeyError(true);
    co_return false;
  }
  setKeyError(false);
  const auto current = keyOf(exam_);
  // Nothing is written when the total and bounds match the stored ones, unless the exam still
  // lacks a stored total or bounds; in that case the same key is written so that it is stored.
  if (exam_.totalPoints && std::abs(current.totalPoints - total) <= 1e-9 &&
      sameBounds(current.bounds, bounds) && exam_.bounds) {
    co_return true;
  }
  const std::int64_t examId = exam_.id;
  // A lower total cuts every result above it: a typo ("2" for "20") would rewrite the exam.
  if (exam_.totalPoints && total < *exam_.totalPoints) {
    // Copied before the dialog, so the panel's destruction can be detected after the await.
    auto alive = alive_;
    auto asking = confirmCuttingResults(*this, services_, examId, total);
    const bool agreed = co_await asking;
    if (!*alive) co_return false;
    if (!agreed) {
      // Declining puts the stored total back in the field and drops the typed lower total.
      total_->revert();
      co_return false;
    }
  }
  auto repository = services_.read(app::services::examRepository);
  std::function<Task<void>()> action = [repository, examId, bounds, total] {
    return writeDistribution(repository, examId, bounds, total);
  };
  // This answer becomes the commit's result, and CommitField uses it to remember the accepted
  // text.
  auto writing = app::runGuarded(*this, action);
  const bool ok = co_await writing;
  co_return ok;
}

Task<void> DistributionPanel::saveAsPreset() {
  // Taken before the dialog, because the panel may leave the screen while the dialog is open.
  auto lifetime = std::make_shared<app::ViewLifetime>(*this);
  std::optional<std::vector<double>> bounds = keyOf(exam_).bounds;
  // The dialog opens with the current bounds.
  auto asking = showPresetDialog(*this, std::nullopt, bounds);
  const std::optional<PresetFormResult> result = co_await asking;
  // Nothing is written when the dialog was cancelled or the panel left the screen in the meantime.
  if (!result || !lifetime->onScreen()) co_return;
  auto repository = services_.read(app::services::presetRepository);
  const std::string name = result->name;
  const data::Bounds chosen = result->bounds;
  std::function<Task<void>()> action = [repository, name, chosen] {
    return writePreset(repository, name, chosen);
  };
  std::optional<std::string> saved = appTexts().presetSaved();
  auto writing = app::runGuarded(*lifetime->get(), action, saved);
  const bool ok = co_await writing;
  (void)ok;
}

}  // namespace vidaroradi::features
