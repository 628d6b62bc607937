/*
 * Checks the German text catalogue by rendering each text and comparing it with the exact expected
 * string, then checks how locale names are accepted, normalised and looked up. Each TextCase pairs
 * a label for failure output with a callable that renders one text from any catalogue. The
 * parameterised suite GermanTexts runs every case against one shared AppLocalizationsDe. The
 * Locales tests call isSupported, languageCode and lookupAppLocalizations directly, without the
 * fixture.
 */
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "l10n/app_localizations_de.h"

namespace vidaroradi::l10n {
namespace {

// One catalogue at namespace scope serves every parameterised case. Because it is const, only
// const members can be called on it.
const AppLocalizationsDe de;

// key only labels a failing case. render takes the base interface, so both kinds of case fit the
// same std::function type: a member-function pointer for a text without arguments, and a generic
// lambda whose auto becomes const AppLocalizations for a text with arguments.
struct TextCase {
  const char* key;
  std::function<std::string(const AppLocalizations&)> render;
  const char* expected;
};

class GermanTexts : public testing::TestWithParam<TextCase> {};

// The catalogue is passed as the AppLocalizations argument of render, and the key is streamed so
// the failure names its case.
TEST_P(GermanTexts, ReadExactly) {
  EXPECT_EQ(GetParam().render(de), GetParam().expected) << GetParam().key;
}

// Texts without arguments: std::function invokes each stored member-function pointer on the
// catalogue passed to it. localeName is checked here alongside the fixed texts.
INSTANTIATE_TEST_SUITE_P(
    Fixed, GermanTexts,
    testing::Values(
        TextCase{"newPreset", &AppLocalizations::newPreset, "Neue Vorlage"},
        TextCase{"gradeColumn", &AppLocalizations::gradeColumn, "Note"},
        TextCase{"dateColumn", &AppLocalizations::dateColumn, "Datum"},
        TextCase{"examColumn", &AppLocalizations::examColumn, "Prüfung"},
        TextCase{"trackColumn", &AppLocalizations::trackColumn, "Bereich"},
        TextCase{"cancel", &AppLocalizations::cancel, "Abbrechen"},
        TextCase{"deleteLabel", &AppLocalizations::deleteLabel, "Löschen"},
        TextCase{"save", &AppLocalizations::save, "Speichern"},
        TextCase{"nameRequired", &AppLocalizations::nameRequired, "Bitte einen Namen eingeben."},
        TextCase{"pointsRequired", &AppLocalizations::pointsRequired,
                 "Bitte eine Punktzahl eingeben."},
        TextCase{"localeName", &AppLocalizations::localeName, "de"}));

// Texts with inserted values: each lambda passes sample arguments, and the expected string shows
// where they land. pointsCut picks singular or plural from the count (1 gives Ergebnis liegt, 3
// gives Ergebnisse liegen) and the unit word from the limit string (1 gives Punkt, while 2 and
// 17,5 give Punkten).
INSTANTIATE_TEST_SUITE_P(
    WithValues, GermanTexts,
    testing::Values(
        TextCase{"errorMessage", [](auto& l) { return l.errorMessage("Disk full"); },
                 "Fehler: Disk full"},
        TextCase{"kindWithLabel", [](auto& l) { return l.kindWithLabel("Manuell", "Zeugnis"); },
                 "Manuell · Zeugnis"},
        TextCase{"deletedClassTitle",
                 [](auto& l) { return l.deletedClassTitle("7b (24/25)", "05.03.2025, 14:07"); },
                 "7b (24/25) – Gelöscht am 05.03.2025, 14:07"},
        TextCase{"backupFileName", [](auto& l) { return l.backupFileName("2025-03-05"); },
                 "Vidaroradi-2025-03-05.vidaroradi"},
        TextCase{"presetBound", [](auto& l) { return l.presetBound(3, "67,5"); }, "3: 67,5 %"},
        TextCase{"presetGradeLabel", [](auto& l) { return l.presetGradeLabel(5); }, "Note 5"},
        TextCase{"databaseError", [](auto& l) { return l.databaseError("Wrong password"); },
                 "Die Daten konnten nicht geöffnet werden: Wrong password"},
        TextCase{"duplicateClassTitle", [](auto& l) { return l.duplicateClassTitle("7b"); },
                 "„7b“ für das nächste Schuljahr kopieren"},
        TextCase{"deleteClassTitle", [](auto& l) { return l.deleteClassTitle("7b"); },
                 "Klasse „7b“ löschen?"},
        TextCase{"deleteStudentTitle", [](auto& l) { return l.deleteStudentTitle("Anna Berg"); },
                 "Anna Berg löschen?"},
        TextCase{"deleteSubjectTitle", [](auto& l) { return l.deleteSubjectTitle("Mathe"); },
                 "Fach „Mathe“ löschen?"},
        TextCase{"deleteTrackTitle", [](auto& l) { return l.deleteTrackTitle("Mündlich"); },
                 "Bereich „Mündlich“ löschen?"},
        TextCase{"deleteExamTitle", [](auto& l) { return l.deleteExamTitle("Test 1"); },
                 "Prüfung „Test 1“ löschen?"},
        TextCase{"deletePresetTitle", [](auto& l) { return l.deletePresetTitle("Standard"); },
                 "Vorlage „Standard“ löschen?"},
        TextCase{"deletedAt", [](auto& l) { return l.deletedAt("05.03.2025"); },
                 "Gelöscht am 05.03.2025"},
        TextCase{"createdOn", [](auto& l) { return l.createdOn("05.03.2025"); },
                 "Erstellt am 05.03.2025"},
        TextCase{"deleteCheckpointDescription",
                 [](auto& l) { return l.deleteCheckpointDescription("05.03.2025, 14:07"); },
                 "Der Sicherungspunkt vom 05.03.2025, 14:07 wird endgültig gelöscht."},
        TextCase{"restoreCheckpointDescription",
                 [](auto& l) { return l.restoreCheckpointDescription("05.03.2025, 14:07"); },
                 "Die Klasse wird auf den Stand vom 05.03.2025, 14:07 zurückgesetzt. Der aktuelle "
                 "Stand wird vorher als Sicherungspunkt gespeichert."},
        TextCase{"importBackupDescription",
                 [](auto& l) { return l.importBackupDescription("05.03.2025, 14:07"); },
                 "Alle aktuellen Daten werden durch die Sicherung vom 05.03.2025, 14:07 ersetzt. "
                 "Die aktuellen Daten werden im Ordner „replaced“ aufbewahrt."},
        TextCase{"classReportTitle", [](auto& l) { return l.classReportTitle("7b"); },
                 "Klassenübersicht 7b"},
        TextCase{"studentReportTitle", [](auto& l) { return l.studentReportTitle("Anna Berg"); },
                 "Notenübersicht Anna Berg"},
        TextCase{"examReportTitle", [](auto& l) { return l.examReportTitle("Test 1"); },
                 "Ergebnisliste Test 1"},
        TextCase{"trackAverage", [](auto& l) { return l.trackAverage("2,3"); }, "Ø 2,3"},
        TextCase{"weightShare", [](auto& l) { return l.weightShare("2", "67 %"); },
                 "Gewichtung 2 · 67 %"},
        TextCase{"gradedCount", [](auto& l) { return l.gradedCount(3, 25); },
                 "3 von 25 benotet"},
        TextCase{"notGradedCount", [](auto& l) { return l.notGradedCount(4); },
                 "4 nicht benotet"},
        TextCase{"absentCount", [](auto& l) { return l.absentCount(1); }, "1 abwesend"},
        TextCase{"invalidPoints", [](auto& l) { return l.invalidPoints("27,5"); },
                 "Ungültige Punkte. Erlaubt: 0 bis 27,5 in halben Punkten."},
        TextCase{"pointsCut", [](auto& l) { return l.pointsCut(3, "2"); },
                 "3 Ergebnisse liegen über 2 Punkten und werden auf 2 gesetzt."},
        TextCase{"pointsCut one", [](auto& l) { return l.pointsCut(1, "17,5"); },
                 "1 Ergebnis liegt über 17,5 Punkten und wird auf 17,5 gesetzt."},
        TextCase{"pointsCut to one point", [](auto& l) { return l.pointsCut(2, "1"); },
                 "2 Ergebnisse liegen über 1 Punkt und werden auf 1 gesetzt."},
        TextCase{"installedVersion", [](auto& l) { return l.installedVersion("1.2.0"); },
                 "Installierte Version: 1.2.0"},
        TextCase{"updateAvailableVersion",
                 [](auto& l) { return l.updateAvailableVersion("1.3.0"); },
                 "Version 1.3.0 ist verfügbar."},
        // Values go in as given, without trimming or added blanks.
        TextCase{"errorMessage (empty)", [](auto& l) { return l.errorMessage(""); }, "Fehler: "},
        TextCase{"deleteClassTitle (blanks)", [](auto& l) { return l.deleteClassTitle(" 7b "); },
                 "Klasse „ 7b “ löschen?"}));

// studentCount keeps the same wording for 0, 1 and 25. participantsHidden switches to singular
// verbs only for exactly 1, so 0, 2 and 21 all take the plural, and a rule that looked at the last
// digit would fail on 21.
INSTANTIATE_TEST_SUITE_P(
    Plurals, GermanTexts,
    testing::Values(
        TextCase{"studentCount 0", [](auto& l) { return l.studentCount(0); }, "0 Schüler"},
        TextCase{"studentCount 1", [](auto& l) { return l.studentCount(1); }, "1 Schüler"},
        TextCase{"studentCount 25", [](auto& l) { return l.studentCount(25); }, "25 Schüler"},
        TextCase{"participantsHidden 0", [](auto& l) { return l.participantsHidden(0); },
                 "0 Schüler wurden vor dieser Prüfung deaktiviert und werden nicht angezeigt."},
        TextCase{"participantsHidden 1", [](auto& l) { return l.participantsHidden(1); },
                 "1 Schüler wurde vor dieser Prüfung deaktiviert und wird nicht angezeigt."},
        TextCase{"participantsHidden 2", [](auto& l) { return l.participantsHidden(2); },
                 "2 Schüler wurden vor dieser Prüfung deaktiviert und werden nicht angezeigt."},
        TextCase{"participantsHidden 21", [](auto& l) { return l.participantsHidden(21); },
                 "21 Schüler wurden vor dieser Prüfung deaktiviert und werden nicht angezeigt."}));

// checkpointKind maps four stored identifiers to labels. Any other identifier comes back unchanged
// instead of throwing, and this includes Manual, so the match is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    CheckpointKinds, GermanTexts,
    testing::Values(
        TextCase{"sessionStart", [](auto& l) { return l.checkpointKind("sessionStart"); },
                 "Sitzungsbeginn"},
        TextCase{"manual", [](auto& l) { return l.checkpointKind("manual"); }, "Manuell"},
        TextCase{"beforeRestore", [](auto& l) { return l.checkpointKind("beforeRestore"); },
                 "Vor Wiederherstellung"},
        TextCase{"beforeDelete", [](auto& l) { return l.checkpointKind("beforeDelete"); },
                 "Vor Löschen"},
        TextCase{"unknown", [](auto& l) { return l.checkpointKind("autoSave"); }, "autoSave"},
        TextCase{"wrong case", [](auto& l) { return l.checkpointKind("Manual"); }, "Manual"}));

// The language part must equal de in any letter case, whatever region, encoding or modifier
// follows after _, -, . or @. deu and a lone d are rejected, so a prefix match is not enough.
TEST(Locales, OnlyGermanIsSupported) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"de", true},     {"de_DE", true},  {"de-AT", true}, {"de_CH.UTF-8", true},
      {"DE", true},     {"de@euro", true}, {"en", false},  {"en_US.UTF-8", false},
      {"iw", false},    {"", false},      {"C", false},    {"deu", false},
      {"d", false}};
  for (const auto& [locale, supported] : cases) {
    // The locale is quoted so the empty case stays visible in a failure message.
    EXPECT_EQ(isSupported(locale), supported) << "locale \"" << locale << "\"";
  }
}

// languageCode drops everything after _ or - and maps the deprecated codes iw, in, ji, jw and mo
// to their current ones. A current code such as he passes through unchanged.
TEST(Locales, DeprecatedLanguageCodesAreReplaced) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"iw", "he"},   {"iw_IL", "he"}, {"in", "id"}, {"ji", "yi"}, {"jw", "jv"},
      {"mo", "ro"},   {"he", "he"},    {"de_DE", "de"}, {"pt-BR", "pt"}};
  for (const auto& [locale, code] : cases) EXPECT_EQ(languageCode(locale), code) << locale;
}

// Every supported name resolves to the same catalogue object, which the address comparison shows.
// Unsupported or empty names throw std::invalid_argument rather than falling back to German.
TEST(Locales, LookupGivesTheGermanCatalogueOrThrows) {
  const AppLocalizations& texts = lookupAppLocalizations("de_DE");
  EXPECT_EQ(texts.localeName(), "de");
  EXPECT_EQ(texts.cancel(), "Abbrechen");
  EXPECT_EQ(&lookupAppLocalizations("de"), &texts);  // one shared catalogue
  EXPECT_THROW(lookupAppLocalizations("en"), std::invalid_argument);
  EXPECT_THROW(lookupAppLocalizations(""), std::invalid_argument);
}

}  // namespace
}  // namespace vidaroradi::l10n
