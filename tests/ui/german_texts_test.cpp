// GTK's own texts are German whatever language the system names: the context menu of a
// text field, the calendar's month names and its first weekday.

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/menu.h>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <string>

#include "app/views/dialogs.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

TEST(GermanTexts, GtkTextsAreGermanUnderAnEnglishSystem) {
  // The system asks for English translations and English dates.
  g_setenv("LANGUAGE", "en_US:en", TRUE);
  g_setenv("LC_ALL", "C.UTF-8", TRUE);
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  AppHarness harness;

  // A text field's context menu, opened as the keyboard opens it (Shift+F10 / menu key).
  auto prompt = app::promptText(harness.root(), "Sicherungspunkt", "", "Anlegen");
  settle();
  auto* entry = descendantsOf<Gtk::Entry>(theDialog(harness.window())).at(0);
  gboolean handled = FALSE;
  g_signal_emit_by_name(entry->gobj(), "popup-menu", &handled);
  settle();
  ASSERT_TRUE(handled);
  const auto texts = visibleLabelTexts();
  for (const std::string expected : {"Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Copy"), texts.end());

  // What the calendar reads when it is made: month names and the first day of the week.
  std::tm december{};
  december.tm_mon = 11;
  december.tm_mday = 1;
  december.tm_year = 126;
  char month[64] = {};
  std::strftime(month, sizeof month, "%OB", &december);
  EXPECT_STREQ(month, "Dezember");
  EXPECT_STREQ(g_dgettext("gtk30", "calendar:week_start:0"), "calendar:week_start:1");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
