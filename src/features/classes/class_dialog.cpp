/*
 * The class form: a name entry, a school-year combo and, in edit mode only, a date picker for the
 * start of the second half. The year options come from yearOptions around the default start year
 * taken from the clock. Choosing a year updates year_; in edit mode it also resets the second-half
 * start to the stored date or the repository default. submit validates the form, and
 * showClassDialog waits on responses until a valid submit or a cancel.
 */
#include "features/classes/class_dialog.h"

#include <algorithm>

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "data/repositories/class_repository.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Copy mode names the source class in its title, or uses an empty name when there is none.
std::string titleFor(ClassDialog::Mode mode, const std::optional<data::SchoolClass>& source) {
  switch (mode) {
    case ClassDialog::Mode::edit: return appTexts().editClassTitle();
    case ClassDialog::Mode::copy: return appTexts().duplicateClassTitle(source ? source->name : "");
    case ClassDialog::Mode::create: break;
  }
  return appTexts().newClass();
}

}  // namespace

int ClassDialog::defaultStartYear(domain::DateTime now) {
  const auto fields = l10n::localFields(now);
  // For example, September 2024 gives 2024 and March 2025 gives 2024.
  return fields.month >= 8 ? fields.year : fields.year - 1;
}

std::vector<int> ClassDialog::yearOptions(int year, int defaultStart) {
  // With defaultStart 2024 and year 2020 the options are 2023 to 2026 plus 2020, sorted so that
  // 2020 comes first.
  std::vector<int> years{defaultStart - 1, defaultStart, defaultStart + 1, defaultStart + 2};
  if (std::find(years.begin(), years.end(), year) == years.end()) years.push_back(year);
  std::sort(years.begin(), years.end());
  return years;
}

ClassDialog::ClassDialog(Mode mode, std::optional<data::SchoolClass> schoolClass, Clock clock)
    : app::FormDialog(titleFor(mode, schoolClass),
                      mode == Mode::edit ? appTexts().save() : appTexts().create(),
                      app::ButtonStyle::primary),
      mode_(mode),
      schoolClass_(std::move(schoolClass)),
      defaultStart_(defaultStartYear(clock())),
      year_(defaultStart_),
      datePicker_(appTexts().secondHalfStartLabel(),
                  [this](domain::DateTime picked) { pickSecondHalfStart(picked); }) {
  // Checked before anything dereferences schoolClass_.
  if (mode_ != Mode::create && !schoolClass_) {
    throw std::invalid_argument("schoolClass is required to edit or copy a class");
  }
  const auto& texts = appTexts();
  if (mode_ == Mode::edit) {
    year_ = schoolClass_->startYear;
    secondHalfStart_ = schoolClass_->secondHalfStart;
  } else if (mode_ == Mode::copy) {
    // A copy moves one year on: a 2024 class is proposed for 2025. Its second-half start stays
    // unset, so submit uses the default for that year.
    year_ = schoolClass_->startYear + 1;
  }

  name_.set_text(schoolClass_ ? schoolClass_->name : "");
  name_.set_placeholder_text(texts.classNamePlaceholder());
  app::setAccessibleName(name_, texts.nameLabel());
  submitOnEnter(name_);
  fields().pack_start(*app::labelledField(texts.nameLabel(), name_), Gtk::PACK_SHRINK);

  app::setAccessibleName(years_, texts.schoolYearLabel());
  fillYears();
  years_.signal_changed().connect([this] {
    // filling_ is set around remove_all and set_active, so changes made by the code do not reach
    // chooseYear.
    if (filling_) return;
    const int row = years_.get_active_row_number();
    if (row >= 0 && row < static_cast<int>(offered_.size())) chooseYear(offered_[row]);
  });
  fields().pack_start(*app::labelledField(texts.schoolYearLabel(), years_), Gtk::PACK_SHRINK);

  if (mode_ == Mode::edit) {
    fields().pack_start(*app::labelledField(texts.secondHalfStartLabel(), datePicker_),
                        Gtk::PACK_SHRINK);
    showSecondHalfStart();
  }

  show_all_children();
  name_.grab_focus();
}

void ClassDialog::fillYears() {
  // Edit mode builds the options around the stored start year. If year_ falls outside them, as
  // with a copy of an old class, they are built around year_ instead.
  const int base = mode_ == Mode::edit ? schoolClass_->startYear : year_;
  offered_ = yearOptions(base, defaultStart_);
  if (std::find(offered_.begin(), offered_.end(), year_) == offered_.end()) {
    offered_ = yearOptions(year_, defaultStart_);
  }
  filling_ = true;
  years_.remove_all();
  for (int year : offered_) years_.append(l10n::formatSchoolYear(year));
  const auto at = std::find(offered_.begin(), offered_.end(), year_);
  // year_ is in offered_ at this point, so the index is valid.
  years_.set_active(static_cast<int>(at - offered_.begin()));
  filling_ = false;
}

void ClassDialog::chooseYear(int year) {
  year_ = year;
  if (mode_ == Mode::edit) {
    // Going back to the stored year restores the stored date; any other year gets the repository
    // default for that year.
    secondHalfStart_ = year == schoolClass_->startYear
                           ? schoolClass_->secondHalfStart
                           : data::ClassRepository::defaultSecondHalfStart(year);
    showSecondHalfStart();
  }
  // The chosen year is always among the options, so they stay as they are.
  const auto at = std::find(offered_.begin(), offered_.end(), year_);
  // Syncs the combo only when its row differs, so a change made by the user does not set the combo
  // again.
  if (at != offered_.end() && years_.get_active_row_number() != at - offered_.begin()) {
    filling_ = true;
    years_.set_active(static_cast<int>(at - offered_.begin()));
    filling_ = false;
  }
}

void ClassDialog::pickSecondHalfStart(domain::DateTime date) {
  secondHalfStart_ = date;
  showSecondHalfStart();
}

void ClassDialog::showSecondHalfStart() {
  if (secondHalfStart_) datePicker_.showDate(*secondHalfStart_);
}

std::optional<ClassFormResult> ClassDialog::submit() {
  auto name = acceptName(name_, appTexts().nameRequired());
  if (!name) return std::nullopt;
  // Create and copy never set secondHalfStart_, so they get the default for the chosen year.
  return ClassFormResult{std::move(*name), year_,
                         secondHalfStart_.value_or(
                             data::ClassRepository::defaultSecondHalfStart(year_))};
}

Task<std::optional<ClassFormResult>> showClassDialog(Gtk::Widget& view, ClassDialog::Mode mode,
                                                     std::optional<data::SchoolClass> schoolClass,
                                                     ClassDialog::Clock clock) {
  auto dialog = std::make_unique<ClassDialog>(mode, std::move(schoolClass), std::move(clock));
  dialog->placeOver(view);
  dialog->present();
  // An invalid name keeps the dialog open for another response; submit has already shown the
  // error.
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    if (response != ClassDialog::kConfirm) co_return std::nullopt;
    if (auto result = dialog->submit()) co_return result;
  }
}

}  // namespace vidaroradi::features
