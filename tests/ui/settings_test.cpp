// The settings page: the decimals of averages, the grading-key presets with their dialog, and
// the update card against a real HTTP server in this process.

#include <gtest/gtest.h>

#include <gtkmm/comboboxtext.h>
#include <gtkmm/switch.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "app/app_services.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/poor_results_setting.h"
#include "app/router/routes.h"
#include "app/update_services.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "data/storage/preferences.h"
#include "data/updates/local_http_server.h"
#include "features/settings/preset_dialog.h"
#include "support/temp_dir.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

using data::testing::LocalHttpServer;

// Opens the settings page through the router rather than by a click, then waits for the "Anzeige"
// card. A failed ASSERT here returns only from this helper, not from the calling test.
void openSettings(AppHarness& harness) {
  harness.services().read(app::services::router)->go(app::Routes::settings);
  settle();
  ASSERT_TRUE(waitUntil([] { return isShown("Anzeige"); }));
}

// Anything but loaded data (still loading, or failed) counts as an empty list, so waits on the
// size keep polling instead of dereferencing a missing value.
std::vector<data::DistributionPreset> presets(AppHarness& harness) {
  const auto& value = harness.services().read(app::services::presets);
  return value.isData() ? *value.value() : std::vector<data::DistributionPreset>{};
}

// What the preferences file on disk holds under the key; null until it is written.
nlohmann::json storedPreference(const AppHarness& harness, const char* key) {
  // The file is opened afresh on each call, so a wait sees the write once it lands. Parsing with
  // exceptions off turns a missing, half-written or invalid file into a discarded value, which the
  // next line maps to null.
  std::ifstream in(harness.dataDir() / data::Preferences::kFileName);
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains(key)) return nullptr;
  return json[key];
}

// The row of a preset: the card row that shows its name.
Gtk::Widget* presetRow(const std::string& name) {
  // Walks up from every label with the name until an ancestor has the row-card style class. A
  // label outside any card, such as a dialog title, reaches null and the search moves on to the
  // next label.
  for (auto* label : findAll(name)) {
    for (Gtk::Widget* w = label; w; w = w->get_parent()) {
      if (w->get_style_context()->has_class("row-card")) return w;
    }
  }
  return nullptr;
}

// Two harnesses use one home directory in turn. The inner scope destroys the first before the
// second starts, so the second sees only what reached the file on disk.
TEST(Settings, AverageDecimalsFollowAtOnceAndStayAfterARestart) {
  TempDir home;
  {
    AppHarness harness(home.path(), {});
    openSettings(harness);
    EXPECT_TRUE(isShown("Gilt für alle Ansichten und Berichte auf diesem Gerät."));
    auto* choice = dynamic_cast<Gtk::ComboBoxText*>(&get("Nachkommastellen bei Durchschnitten"));
    ASSERT_NE(choice, nullptr);
    // One decimal is what the card shows before any choice is made.
    EXPECT_EQ(choice->get_active_text(), "Eine Stelle (2,3)");
    choice->set_active_text("Zwei Stellen (2,33)");
    settle();
    // The service holds the new value as soon as the change is settled, before anything is known
    // about the file.
    EXPECT_EQ(harness.services().read(app::services::averageDecimals), 2);
    // The store writes without being awaited: the file has it before the program goes.
    ASSERT_TRUE(waitUntil([&] {
      return storedPreference(harness, app::AverageDecimalsNotifier::kKey) == 2;
    }));
  }
  AppHarness again(home.path(), {});
  EXPECT_EQ(again.services().read(app::services::averageDecimals), 2);
  openSettings(again);
  auto* choice = dynamic_cast<Gtk::ComboBoxText*>(&get("Nachkommastellen bei Durchschnitten"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->get_active_text(), "Zwei Stellen (2,33)");
  // Set from elsewhere, the card follows.
  again.services().notifier(app::services::averageDecimals).set(1);
  settle();
  EXPECT_EQ(choice->get_active_text(), "Eine Stelle (2,3)");
}

TEST(Settings, PoorResultsRuleIsChosenInTheDisplayCardAndStays) {
  TempDir home;
  {
    AppHarness harness(home.path(), {});
    openSettings(harness);
    auto* choice = dynamic_cast<Gtk::ComboBoxText*>(&get("Hinweis bei vielen schlechten Noten"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->get_active_text(), "Mehr als ein Drittel");
    // Sets "off" and then "more than half" in turn. Only the last choice is expected on disk and
    // after the restart.
    for (const auto& [text, rule] :
         {std::pair{"Aus", domain::PoorResultsRule::off},
          std::pair{"Mehr als die Hälfte", domain::PoorResultsRule::moreThanHalf}}) {
      choice->set_active_text(text);
      settle();
      EXPECT_EQ(harness.services().read(app::services::poorResultsRule), rule) << text;
    }
    // The file holds the rule's name string from poorResultsRuleName, not a number.
    ASSERT_TRUE(waitUntil([&] {
      return storedPreference(harness, app::PoorResultsRuleNotifier::kKey) ==
             std::string(domain::poorResultsRuleName(domain::PoorResultsRule::moreThanHalf));
    }));
  }
  AppHarness again(home.path(), {});
  EXPECT_EQ(again.services().read(app::services::poorResultsRule),
            domain::PoorResultsRule::moreThanHalf);
  openSettings(again);
  auto* choice = dynamic_cast<Gtk::ComboBoxText*>(&get("Hinweis bei vielen schlechten Noten"));
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->get_active_text(), "Mehr als die Hälfte");
}

// The harness starts with one preset, Standard. It is the default, so its row has no "Als
// Standard" button.
TEST(Settings, PresetsAreCreatedMadeDefaultAndDeletedButNeverTheLast) {
  AppHarness harness;
  openSettings(harness);
  ASSERT_TRUE(waitUntil([&] { return presets(harness).size() == 1; }));
  // The new preset below starts from these bounds. Only Note 5 is changed, from 30 to 40, which
  // gives {0.92, 0.81, 0.67, 0.5, 0.4}.
  EXPECT_TRUE(isShown("1: 92 %   2: 81 %   3: 67 %   4: 50 %   5: 30 %"));
  auto* standard = presetRow("Standard");
  ASSERT_NE(standard, nullptr);
  EXPECT_TRUE(buttonsWithin(*standard, "Als Standard").empty());

  // The only preset: the toast, and no question.
  clickWithin(*standard, "Löschen");
  EXPECT_TRUE(openDialogs(harness.window()).empty());
  EXPECT_EQ(harness.toaster().text(), "Die letzte Vorlage kann nicht gelöscht werden.");
  EXPECT_TRUE(harness.toaster().isError());

  // A new one, its name trimmed.
  click("Neue Vorlage");
  auto& dialog = theDialog(harness.window());
  // The blanks around the name must be gone in the stored preset. "40" in Note 5 becomes 0.4.
  typeText("Name", "  Streng  ");
  typeText("Note 5", "40");
  clickWithin(dialog, "Anlegen");
  ASSERT_TRUE(waitUntil([&] { return presets(harness).size() == 2; }));
  EXPECT_EQ(presets(harness).back().name, "Streng");
  EXPECT_EQ(presets(harness).back().bounds, (std::vector<double>{0.92, 0.81, 0.67, 0.5, 0.4}));
  auto* streng = presetRow("Streng");
  ASSERT_NE(streng, nullptr);
  clickWithin(*streng, "Als Standard");
  // Waits for both the flag on Streng and the rebuilt Standard row with its button, because the
  // rows are rebuilt after the data changes.
  ASSERT_TRUE(waitUntil([&] { return presets(harness).back().isDefault; }));
  ASSERT_TRUE(waitUntil([] {
    auto* row = presetRow("Standard");
    return row && buttonsWithin(*row, "Als Standard").size() == 1;
  }));

  // Edit: the bounds come back as percentages.
  clickWithin(*presetRow("Streng"), "Bearbeiten");
  auto& edit = theDialog(harness.window());
  EXPECT_TRUE(hasLabel(edit, "Vorlage bearbeiten"));
  // The stored 0.4 comes back into the field as "40".
  EXPECT_EQ(dynamic_cast<Gtk::Entry&>(get("Note 5")).get_text(), "40");
  typeText("Name", "Mild");
  clickWithin(edit, "Speichern");
  ASSERT_TRUE(waitUntil([&] { return presetRow("Mild") != nullptr; }));

  // Deleting the default asks, then another becomes the default.
  clickWithin(*presetRow("Mild"), "Löschen");
  auto& question = theDialog(harness.window());
  EXPECT_TRUE(hasLabel(question, "Vorlage „Mild“ löschen?"));
  EXPECT_TRUE(hasLabel(question, "Bestehende Prüfungen behalten ihren Notenschlüssel."));
  clickWithin(question, "Löschen");
  ASSERT_TRUE(waitUntil([&] { return presets(harness).size() == 1; }));
  EXPECT_TRUE(presets(harness).front().isDefault);
}

// Each case builds a fresh dialog and calls submit directly, with no window shown. Comma, dot and
// a trailing "%" are all read, so "92,5" gives 0.925. 100 is accepted, while 0 and 101 are
// refused. Empty, non-numeric and equal neighbours (90, 90) are refused too, so the bounds must
// fall strictly from grade 1 to grade 5.
TEST(Settings, PresetDialogReadsPercentagesAndRefusesBadKeys) {
  AppHarness harness;
  struct Case {
    std::vector<std::string> bounds;
    std::optional<std::vector<double>> expected;  // none: the bounds error
  };
  const std::vector<Case> cases{
      {{"92,5", "81", "67", "50", "30"}, std::vector<double>{0.925, 0.81, 0.67, 0.5, 0.3}},
      {{"92.5", "81", "67", "50", "30"}, std::vector<double>{0.925, 0.81, 0.67, 0.5, 0.3}},
      {{"92,5 %", "81", "67", "50", "30"}, std::vector<double>{0.925, 0.81, 0.67, 0.5, 0.3}},
      {{"100", "80", "60", "40", "20"}, std::vector<double>{1.0, 0.8, 0.6, 0.4, 0.2}},
      {{"0", "81", "67", "50", "30"}, std::nullopt},
      {{"101", "81", "67", "50", "30"}, std::nullopt},
      {{"92", "81", "", "50", "30"}, std::nullopt},
      {{"90", "90", "70", "50", "30"}, std::nullopt},
      {{"92", "81", "67", "50", "abc"}, std::nullopt},
  };
  for (const auto& c : cases) {
    features::PresetDialog dialog(harness.root(), std::nullopt);
    dialog.nameField().set_text("Test");
    for (int grade = 1; grade <= 5; ++grade) {
      // Grades run from 1 to 5, and the case's bounds from index 0 to 4.
      dialog.boundField(grade).set_text(c.bounds[static_cast<std::size_t>(grade - 1)]);
    }
    const auto result = dialog.submit();
    if (c.expected) {
      ASSERT_TRUE(result) << c.bounds[0] << " " << c.bounds[1];
      ASSERT_EQ(result->bounds.size(), 5u);
      // Compared with a tolerance, because a decimal percentage turned into a fraction need not
      // match the literal's double exactly.
      for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(result->bounds[i], (*c.expected)[i], 1e-12);
      EXPECT_FALSE(dialog.error());
    } else {
      EXPECT_FALSE(result) << c.bounds[0] << " " << c.bounds[1] << " " << c.bounds[2];
      EXPECT_EQ(dialog.error(),
                "Die Grenzen müssen zwischen 0 und 100 % liegen und von Note 1 bis 5 fallen.");
    }
  }

  // A name of blanks only; a preset's 0.675 reads 67,5; new presets start from given bounds.
  features::PresetDialog blank(harness.root(), std::nullopt);
  // A name of blanks only is refused with its own message, not the bounds message.
  blank.nameField().set_text("   ");
  EXPECT_FALSE(blank.submit());
  EXPECT_EQ(blank.error(), "Bitte einen Namen eingeben.");
  // Editing an existing preset fills the fields from it: 0.675 is written with a decimal comma as
  // "67,5".
  features::PresetDialog edit(harness.root(),
                              data::DistributionPreset{7, "Halb", {0.9, 0.8, 0.675, 0.5, 0.3}, false});
  EXPECT_EQ(edit.boundField(3).get_text(), "67,5");
  EXPECT_EQ(edit.nameField().get_text(), "Halb");
  // The third argument prefills a new preset's bounds: 0.95 shows as "95", with no decimals when
  // the number is whole. The name stays empty.
  features::PresetDialog given(harness.root(), std::nullopt,
                               std::vector<double>{0.95, 0.85, 0.7, 0.55, 0.35});
  EXPECT_EQ(given.boundField(1).get_text(), "95");
  EXPECT_EQ(given.nameField().get_text(), "");
}

// The update card against a server of this process.
class UpdateCard : public ::testing::Test {
 protected:
  // The global base address is set before the harness is built, so the app inside it asks this
  // server.
  void startOn(const std::string& baseAddress) {
    app::updateBaseAddress() = baseAddress;
    harness_ = std::make_unique<AppHarness>();
    openSettings(*harness_);
  }
  // Drops the harness first, then restores the built-in address, so later tests see the usual
  // value.
  void TearDown() override {
    harness_.reset();
    app::updateBaseAddress() = VIDARORADI_UPDATE_BASE_URL;
  }
  std::unique_ptr<AppHarness> harness_;
};

TEST_F(UpdateCard, NewerManifestOffersTheDownloadAndTheSidebarEntry) {
  LocalHttpServer server;
  // The manifest's version "1.4.1+3" appears on the card as "1.4.1", without the part after "+".
  // Before "Jetzt suchen" is clicked, neither the download button nor the sidebar entry is shown.
  server.serve("/linux/latest.json",
               {200, R"({"version": "1.4.1+3", "url": "https://example.org/vidaroradi-1.4.1.tar.gz"})"});
  startOn(server.baseUrl());
  EXPECT_TRUE(isShown("Updates"));
  EXPECT_TRUE(isShown("Installierte Version: " + data::currentVersion().display()));
  EXPECT_TRUE(isShown("Automatisch nach Updates suchen"));
  EXPECT_FALSE(isShown("Herunterladen"));
  EXPECT_FALSE(isShown("Update verfügbar"));

  click("Jetzt suchen");
  ASSERT_TRUE(waitUntil([] { return isShown("Version 1.4.1 ist verfügbar."); }));
  EXPECT_GE(server.requestCount(), 1);
  EXPECT_TRUE(isShown("Update verfügbar"));
  click("Herunterladen");
  // The URL opener records each address in "opened". Setting failWith makes the next open fail,
  // and the toast then shows "Fehler: " followed by the address.
  ASSERT_TRUE(waitUntil([&] { return !harness_->urlOpener().opened.empty(); }));
  EXPECT_EQ(harness_->urlOpener().opened.front(), "https://example.org/vidaroradi-1.4.1.tar.gz");

  // A browser that cannot be started: the address in the error toast.
  harness_->urlOpener().failWith = "no browser";
  click("Herunterladen");
  ASSERT_TRUE(waitUntil([&] { return harness_->toaster().showing(); }));
  EXPECT_EQ(harness_->toaster().text(), "Fehler: https://example.org/vidaroradi-1.4.1.tar.gz");
}

TEST_F(UpdateCard, OfflineShowsTheFailureLineAndTheSwitchStoresTheChoice) {
  std::string unreachable;
  {
    // The server is bound and then destroyed, which leaves an address of this machine where this
    // process no longer answers. The 20-second wait leaves room for the client to give up on it.
    LocalHttpServer gone;
    unreachable = gone.baseUrl();
  }
  startOn(unreachable);
  click("Jetzt suchen");
  ASSERT_TRUE(waitUntil(
      [] { return isShown("Die Suche nach Updates ist fehlgeschlagen. Bitte die Internetverbindung prüfen."); },
      std::chrono::milliseconds(20000)));
  EXPECT_FALSE(isShown("Update verfügbar"));
  // After the failure the button is enabled again, so the check can be repeated.
  EXPECT_TRUE(get("Jetzt suchen").is_sensitive());

  auto* toggle = dynamic_cast<Gtk::Switch*>(&get("Automatisch nach Updates suchen"));
  ASSERT_NE(toggle, nullptr);
  // Automatic checks are on by default. Turning the switch off reaches the autoUpdateCheck service
  // once the change is settled.
  EXPECT_TRUE(toggle->get_active());
  toggle->set_active(false);
  settle();
  EXPECT_FALSE(harness_->services().read(app::services::autoUpdateCheck));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
