// The class dialog's school years and dates, with the clock set to chosen days.

#include <gtest/gtest.h>

#include <gtkmm/menubutton.h>

#include "data/repositories/class_repository.h"
#include "features/classes/class_dialog.h"
#include "l10n/formatting.h"
#include "ui/support/gtk_session.h"
#include "ui/support/tree.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using features::ClassDialog;

// A fixed clock for the dialog: every call answers hour 12 of the given local day, so the test
// alone decides which day counts as today.
ClassDialog::Clock on(int year, int month, int day) {
  return [=] { return l10n::localDateTime(year, month, day, 12); };
}

// A stored class named "7b" with the given start year and second-half start; the remaining fields
// are fixed values that no test here inspects.
data::SchoolClass schoolClass(int startYear, domain::DateTime secondHalfStart) {
  return data::SchoolClass{7, "7b", startYear, secondHalfStart, l10n::localDateTime(2020, 1, 1)};
}

// Collects the column-0 text of every row of every ComboBoxText in the dialog, in tree order, so a
// test can compare the visible year labels with offeredYears().
std::vector<std::string> comboTexts(ClassDialog& dialog) {
  std::vector<std::string> texts;
  for (auto* combo : descendantsOf<Gtk::ComboBoxText>(dialog)) {
    auto model = combo->get_model();
    for (const auto& row : model->children()) {
      Glib::ustring text;
      row.get_value(0, text);
      texts.push_back(text);
    }
  }
  return texts;
}

// The selected text of the first ComboBoxText; at(0) throws if the dialog has none.
std::string activeText(ClassDialog& dialog) {
  return descendantsOf<Gtk::ComboBoxText>(dialog).at(0)->get_active_text();
}

// The default school year switches on 1 August. On 31 July 2025 the default is 2024; on 1 August
// 2025 it is 2025. The offered years run from one year before the default to two after, e.g.
// 2024..2027, shown as "24/25".."27/28".
TEST(ClassDialog, OffersTheSchoolYearsAroundTodayFromAugustOn) {
  ensureGtk();
  struct Case {
    int month, day;
    int expectedDefault;
    std::vector<int> expectedYears;
    std::vector<std::string> expectedTexts;
  };
  const Case cases[] = {
      {7, 31, 2024, {2023, 2024, 2025, 2026}, {"23/24", "24/25", "25/26", "26/27"}},
      {8, 1, 2025, {2024, 2025, 2026, 2027}, {"24/25", "25/26", "26/27", "27/28"}},
  };
  for (const auto& c : cases) {
    ClassDialog dialog(ClassDialog::Mode::create, std::nullopt, on(2025, c.month, c.day));
    // The streamed month/day names the failing case.
    EXPECT_EQ(dialog.chosenYear(), c.expectedDefault) << c.month << "/" << c.day;
    EXPECT_EQ(dialog.offeredYears(), c.expectedYears);
    EXPECT_EQ(comboTexts(dialog), c.expectedTexts);
    EXPECT_EQ(activeText(dialog), l10n::formatSchoolYear(c.expectedDefault));
    EXPECT_EQ(dialog.get_title(), "Neue Klasse");
  }
}

// Copy mode preselects the source's start year plus one (2020 → 2021). It inserts that year in
// sorted order before the years around today (1 Sep 2025 gives 2024..2027). The submitted
// second-half start is the default for the new year, not the copied date.
TEST(ClassDialog, CopyPreselectsTheFollowingYearInItsSortedPlace) {
  ensureGtk();
  ClassDialog dialog(ClassDialog::Mode::copy,
                     schoolClass(2020, data::ClassRepository::defaultSecondHalfStart(2020)),
                     on(2025, 9, 1));
  EXPECT_EQ(dialog.chosenYear(), 2021);
  EXPECT_EQ(dialog.offeredYears(), (std::vector<int>{2021, 2024, 2025, 2026, 2027}));
  EXPECT_EQ(activeText(dialog), "21/22");
  EXPECT_EQ(dialog.get_title(), "„7b“ für das nächste Schuljahr kopieren");
  auto result = dialog.submit();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->name, "7b");
  EXPECT_EQ(result->startYear, 2021);
  EXPECT_EQ(result->secondHalfStart, data::ClassRepository::defaultSecondHalfStart(2021));
}

// In edit mode the stored second-half start is kept only while its own year is chosen. Another
// year shows that year's default date, and going back restores the stored date.
TEST(ClassDialog, EditModeSecondHalfStartFollowsTheChosenYear) {
  ensureGtk();
  const auto stored = l10n::localDateTime(2025, 2, 3);
  ClassDialog dialog(ClassDialog::Mode::edit, schoolClass(2024, stored), on(2025, 9, 1));
  // The date picker is the first MenuButton, and its label shows the date as dd.mm.yyyy.
  auto& date = *descendantsOf<Gtk::MenuButton>(dialog).at(0);
  EXPECT_EQ(dialog.offeredYears(), (std::vector<int>{2024, 2025, 2026, 2027}));
  EXPECT_EQ(activeText(dialog), "24/25");
  EXPECT_EQ(date.get_label(), "03.02.2025");

  auto* combo = descendantsOf<Gtk::ComboBoxText>(dialog).at(0);
  // Index 2 of the offered years {2024, 2025, 2026, 2027} is 2026, whose default second-half start
  // is 1 Feb 2027.
  combo->set_active(2);  // 2026
  EXPECT_EQ(dialog.chosenYear(), 2026);
  EXPECT_EQ(date.get_label(), "01.02.2027");
  combo->set_active(0);  // back to the stored year
  EXPECT_EQ(date.get_label(), "03.02.2025");

  // A date picked explicitly replaces the stored one, and submit returns exactly that date.
  dialog.pickSecondHalfStart(l10n::localDateTime(2025, 1, 27));
  auto result = dialog.submit();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->startYear, 2024);
  EXPECT_EQ(result->secondHalfStart, l10n::localDateTime(2025, 1, 27));
}

// A start year outside the range around today (2019 vs 2024..2027) is still offered, placed first
// in sorted order.
TEST(ClassDialog, EditingAnOldClassKeepsItsYearAmongTheOptions) {
  ensureGtk();
  ClassDialog dialog(ClassDialog::Mode::edit,
                     schoolClass(2019, data::ClassRepository::defaultSecondHalfStart(2019)),
                     on(2025, 9, 1));
  EXPECT_EQ(dialog.offeredYears(), (std::vector<int>{2019, 2024, 2025, 2026, 2027}));
  EXPECT_EQ(activeText(dialog), "19/20");
  EXPECT_EQ(dialog.get_title(), "Klasse bearbeiten");
}

TEST(ClassDialog, BlankNamesAreRejectedAndNamesTrimmed) {
  ensureGtk();
  ClassDialog dialog(ClassDialog::Mode::create, std::nullopt, on(2025, 9, 1));
  // The dialog is shown so that its error label can be mapped and found by isShown after settle().
  dialog.show();
  auto* name = dynamic_cast<Gtk::Entry*>(&get("Name"));
  ASSERT_NE(name, nullptr);
  name->set_text("   ");
  EXPECT_FALSE(dialog.submit());
  settle();
  EXPECT_TRUE(isShown("Bitte einen Namen eingeben."));
  // Pasted zero-width characters are trimmed like blanks; control characters are refused.
  name->set_text("\u200B\uFEFF\u200B");
  EXPECT_FALSE(dialog.submit());
  settle();
  EXPECT_TRUE(isShown("Bitte einen Namen eingeben."));
  // A control character is refused wherever it sits: alone, between letters (tab), or as part of
  // an escape sequence.
  for (const char* bad : {"\x01", "7\tb", "7b\x1B[31m"}) {
    name->set_text(bad);
    EXPECT_FALSE(dialog.submit()) << bad;
    settle();
    EXPECT_TRUE(isShown("Der Name darf keine Steuerzeichen enthalten.")) << bad;
  }
  // Names are held to 100 characters (umlauts count as one), the limit a backup is checked
  // against.
  std::string longest;
  for (int i = 0; i < 100; ++i) longest += "\u00E4";
  name->set_text(longest + "x");
  EXPECT_FALSE(dialog.submit());
  settle();
  EXPECT_TRUE(isShown("Der Name darf höchstens 100 Zeichen lang sein."));
  name->set_text(longest);
  EXPECT_TRUE(dialog.submit());
  // Leading and trailing blanks and a zero-width space are trimmed to "7b". With no date picked,
  // the second-half start is the default for 2025, the year chosen on 1 Sep 2025.
  name->set_text("  \u200B7b  ");
  auto result = dialog.submit();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->name, "7b");
  EXPECT_EQ(result->secondHalfStart, data::ClassRepository::defaultSecondHalfStart(2025));
  dialog.hide();
}

}  // namespace
}  // namespace vidaroradi::testing::ui
