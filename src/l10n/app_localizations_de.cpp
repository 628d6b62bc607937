/*
 * Supplies the German text for every key of the catalogue. Fixed texts return literals.
 * Parametrised messages glue literals and the caller's values together with join, write counts as
 * digits with number and pick singular or plural wording with plural. No member keeps state, so
 * every call builds a fresh string and one catalogue can serve any number of views. Blanks and
 * punctuation around an inserted value live inside the neighbouring literals, so a value lands
 * exactly in the gap they leave.
 */
#include "l10n/app_localizations_de.h"

#include <array>
#include <charconv>
#include <initializer_list>
#include <utility>

namespace vidaroradi::l10n {
namespace {

// Concatenates the pieces in the given order into one new string, and an empty list gives an empty
// string. The pieces are views, so each value only has to live until join returns. This holds for
// the temporaries from number, which last to the end of the full expression that calls join.
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

// Writes a count as plain decimal digits, with a leading minus for negatives: 1000 becomes "1000"
// and -5 becomes "-5". std::to_chars ignores the locale, so no thousands separator appears.
std::string number(long long value) {
  // 24 chars hold any long long, which has at most 19 digits plus the sign.
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  // result.ptr points one past the last written digit, so the string takes exactly the digits. The
  // error code is left unchecked because the buffer cannot run short.
  return std::string(buffer.data(), result.ptr);
}

// German has two plural forms: "one" for exactly 1, "other" for everything else, 0 included.
std::string_view plural(long long count, std::string_view one, std::string_view other) {
  // Negative counts also take the other form, since only equality with 1 picks one.
  return count == 1 ? one : other;
}

}  // namespace

// This is the bare language code, which is what languageCode yields for a German locale such as
// "de_AT.UTF-8", so isSupported accepts this catalogue's own name.
std::string AppLocalizationsDe::localeName() const { return "de"; }

// Fixed texts.
std::string AppLocalizationsDe::newPreset() const { return "Neue Vorlage"; }
// Each fixed text is its own literal even when another key returns the same word, as with "Note"
// here and in the gradeLabel prefix. Editing one therefore never changes another.
std::string AppLocalizationsDe::gradeColumn() const { return "Note"; }
std::string AppLocalizationsDe::dateColumn() const { return "Datum"; }
std::string AppLocalizationsDe::examColumn() const { return "Prüfung"; }
std::string AppLocalizationsDe::trackColumn() const { return "Bereich"; }
std::string AppLocalizationsDe::reportStudentColumn() const { return "Schüler"; }
std::string AppLocalizationsDe::pointsColumn() const { return "Punkte"; }
// absentLabel returns the same text under a separate key. Likewise absentShort and absentBadge
// both return "abw.".
std::string AppLocalizationsDe::absent() const { return "Abwesend"; }
std::string AppLocalizationsDe::absentShort() const { return "abw."; }
// averageLabel returns the same word. distributionLabel and gradingKeyTitle repeat
// gradeDistribution and gradingKey in the same way.
std::string AppLocalizationsDe::average() const { return "Durchschnitt"; }
std::string AppLocalizationsDe::gradeDistribution() const { return "Notenverteilung"; }
std::string AppLocalizationsDe::gradingKey() const { return "Notenschlüssel"; }
// fromPercentHeader and fromPointsHeader duplicate these two column headers with identical text.
std::string AppLocalizationsDe::percentFromColumn() const { return "ab %"; }
std::string AppLocalizationsDe::pointsFromColumn() const { return "ab Punkte"; }
std::string AppLocalizationsDe::schoolYear() const { return "Schuljahr"; }
std::string AppLocalizationsDe::midtermGrade() const { return "Halbjahresnote"; }
std::string AppLocalizationsDe::finalTermGrade() const { return "Jahresnote"; }
// The leading asterisk belongs to the text itself. Nothing in this catalogue adds an asterisk to
// the values it marks.
std::string AppLocalizationsDe::suggestionFootnote() const {
  return "* Vorschlag aus dem Durchschnitt, nicht festgelegt.";
}
std::string AppLocalizationsDe::reportDialogTitle() const { return "Bericht"; }
std::string AppLocalizationsDe::reportDialogDescription() const {
  return "Den Bericht drucken oder als PDF-Datei speichern.";
}
std::string AppLocalizationsDe::slipsDialogDescription() const {
  return "Für jeden Schüler einen Zettel mit seinem Ergebnis drucken oder als PDF-Datei speichern.";
}
std::string AppLocalizationsDe::print() const { return "Drucken"; }
std::string AppLocalizationsDe::saveAsPdf() const { return "Als PDF speichern"; }
std::string AppLocalizationsDe::pdfSaved() const { return "PDF gespeichert"; }
std::string AppLocalizationsDe::pdfDocument() const { return "PDF-Dokument"; }
std::string AppLocalizationsDe::overviewFileName() const { return "Übersicht"; }
std::string AppLocalizationsDe::importStudents() const { return "Schüler importieren"; }
std::string AppLocalizationsDe::pasteStudents() const { return "Aus Zwischenablage einfügen"; }
std::string AppLocalizationsDe::studentListsGroup() const { return "Schülerlisten"; }
std::string AppLocalizationsDe::importAction() const { return "Importieren"; }
std::string AppLocalizationsDe::swapNames() const { return "Vor- und Nachname tauschen"; }
std::string AppLocalizationsDe::lastNameColumnLabel() const { return "Spalte mit dem Nachnamen"; }
std::string AppLocalizationsDe::firstNameColumnLabel() const { return "Spalte mit dem Vornamen"; }
std::string AppLocalizationsDe::nameIsSplit() const { return "keine – der Name wird getrennt"; }
std::string AppLocalizationsDe::lineColumn() const { return "Zeile"; }
std::string AppLocalizationsDe::skipColumn() const { return "Hinweis"; }
std::string AppLocalizationsDe::skipEmpty() const { return "Leere Zeile"; }
std::string AppLocalizationsDe::skipIncomplete() const { return "Vor- oder Nachname fehlt"; }
std::string AppLocalizationsDe::skipTooLong() const { return "Name zu lang"; }
std::string AppLocalizationsDe::skipAlreadyInClass() const { return "Schon in der Klasse"; }
std::string AppLocalizationsDe::skipDuplicate() const { return "Doppelt in der Liste"; }
std::string AppLocalizationsDe::importUnreadable() const { return "Die Datei konnte nicht gelesen werden."; }
std::string AppLocalizationsDe::importEmpty() const { return "Die Tabelle ist leer."; }
std::string AppLocalizationsDe::importPasswordProtected() const { return "Die Arbeitsmappe ist mit einem Passwort geschützt. Bitte ohne Passwort speichern und dann importieren."; }
// The size limit is written into the literal, not passed in, so the text changes only when this
// literal is edited.
std::string AppLocalizationsDe::importTooLarge() const { return "Die Datei ist zu groß. Erlaubt sind höchstens 10 MB."; }
// The row limit is also part of the literal. It uses a period as German thousands separator, which
// number would not produce for 1000.
std::string AppLocalizationsDe::importTooManyRows() const { return "Die Liste hat zu viele Zeilen. Erlaubt sind höchstens 1.000 Schüler."; }
std::string AppLocalizationsDe::clipboardEmpty() const { return "Die Zwischenablage enthält keinen Text."; }
std::string AppLocalizationsDe::statusColumn() const { return "Status"; }
std::string AppLocalizationsDe::exportLabel() const { return "Exportieren"; }
std::string AppLocalizationsDe::exportTitle() const { return "Noten exportieren"; }
std::string AppLocalizationsDe::exportDescription() const { return "Die Noten der Klasse als Tabelle für ein Tabellenprogramm speichern."; }
std::string AppLocalizationsDe::xlsxFormat() const { return "Excel-Arbeitsmappe (.xlsx)"; }
std::string AppLocalizationsDe::csvFormat() const { return "CSV-Datei, nur Übersicht (.csv)"; }
std::string AppLocalizationsDe::xlsxFileType() const { return "Excel-Arbeitsmappe"; }
std::string AppLocalizationsDe::csvFileType() const { return "CSV-Datei"; }
std::string AppLocalizationsDe::gradesFileName() const { return "Noten"; }
std::string AppLocalizationsDe::gradesExported() const { return "Noten exportiert"; }
std::string AppLocalizationsDe::replaceFileMessage() const { return "Eine Datei mit diesem Namen gibt es schon. Soll sie ersetzt werden?"; }
std::string AppLocalizationsDe::replaceLabel() const { return "Ersetzen"; }
std::string AppLocalizationsDe::cancel() const { return "Abbrechen"; }
std::string AppLocalizationsDe::deleteLabel() const { return "Löschen"; }
std::string AppLocalizationsDe::save() const { return "Speichern"; }
std::string AppLocalizationsDe::nameRequired() const { return "Bitte einen Namen eingeben."; }
std::string AppLocalizationsDe::nameHasControlCharacters() const { return "Der Name darf keine Steuerzeichen enthalten."; }
std::string AppLocalizationsDe::listReading() const { return "Liste wird gelesen\u2026"; }
// The definitions follow a different order than the key list, where nameTooLong comes before
// listReading. Definitions are matched by name, so their order has no effect.
std::string AppLocalizationsDe::nameTooLong() const { return "Der Name darf höchstens 100 Zeichen lang sein."; }
std::string AppLocalizationsDe::pointsRequired() const { return "Bitte eine Punktzahl eingeben."; }
std::string AppLocalizationsDe::createCheckpoint() const { return "Sicherungspunkt erstellen"; }
std::string AppLocalizationsDe::checkpointCreated() const { return "Sicherungspunkt erstellt"; }
std::string AppLocalizationsDe::checkpointHint() const { return "Vor der ersten Änderung pro Sitzung wird automatisch ein Sicherungspunkt angelegt."; }
std::string AppLocalizationsDe::noCheckpoints() const { return "Noch keine Sicherungspunkte."; }
std::string AppLocalizationsDe::noDeletedClasses() const { return "Keine gelöschten Klassen."; }
std::string AppLocalizationsDe::restore() const { return "Wiederherstellen"; }
std::string AppLocalizationsDe::restoreCheckpointTitle() const { return "Sicherungspunkt wiederherstellen?"; }
std::string AppLocalizationsDe::checkpointRestored() const { return "Sicherungspunkt wiederhergestellt"; }
std::string AppLocalizationsDe::deleteCheckpointTitle() const { return "Sicherungspunkt löschen?"; }
std::string AppLocalizationsDe::checkpointLabelField() const { return "Bezeichnung (optional)"; }
std::string AppLocalizationsDe::displayTitle() const { return "Anzeige"; }
std::string AppLocalizationsDe::displayDescription() const { return "Gilt für alle Ansichten und Berichte auf diesem Gerät."; }
std::string AppLocalizationsDe::averageDecimalsLabel() const { return "Nachkommastellen bei Durchschnitten"; }
std::string AppLocalizationsDe::oneDecimal() const { return "Eine Stelle (2,3)"; }
std::string AppLocalizationsDe::twoDecimals() const { return "Zwei Stellen (2,33)"; }
std::string AppLocalizationsDe::poorResultsLabel() const {
  return "Hinweis bei vielen schlechten Noten";
}
std::string AppLocalizationsDe::poorResultsOff() const { return "Aus"; }
std::string AppLocalizationsDe::poorResultsMoreThanThird() const { return "Mehr als ein Drittel"; }
std::string AppLocalizationsDe::poorResultsMoreThanHalf() const { return "Mehr als die Hälfte"; }
std::string AppLocalizationsDe::backupTitle() const { return "Datensicherung"; }
std::string AppLocalizationsDe::backupDescription() const { return "Alle Daten inklusive Bilder in eine Datei sichern oder aus einer Sicherung wiederherstellen."; }
std::string AppLocalizationsDe::exportBackup() const { return "Sicherung exportieren"; }
std::string AppLocalizationsDe::importBackup() const { return "Sicherung importieren"; }
std::string AppLocalizationsDe::backupSaved() const { return "Sicherung gespeichert"; }
std::string AppLocalizationsDe::backupFileType() const { return "Vidaroradi-Sicherung"; }
std::string AppLocalizationsDe::backupFromNewerVersion() const { return "Die Sicherung stammt von einer neueren Programmversion."; }
std::string AppLocalizationsDe::invalidBackup() const { return "Die Datei ist keine gültige Vidaroradi-Sicherung."; }
std::string AppLocalizationsDe::backupUnreadable() const { return "Die Datei kann nicht gelesen werden: Es fehlt die Berechtigung zum Lesen."; }
std::string AppLocalizationsDe::importBackupTitle() const { return "Sicherung importieren?"; }
std::string AppLocalizationsDe::encryptedBackupNote() const { return "Die Sicherung ist verschlüsselt. Nach dem Import wird ihr Passwort abgefragt."; }
std::string AppLocalizationsDe::backupPasswordTitle() const { return "Verschlüsselte Sicherung"; }
std::string AppLocalizationsDe::backupPasswordMessage() const { return "Bitte das Passwort der Sicherung eingeben. Sie wird damit geprüft, bevor etwas ersetzt wird."; }
std::string AppLocalizationsDe::openBackup() const { return "Sicherung prüfen"; }
std::string AppLocalizationsDe::databaseUnopenable() const { return "Die Daten konnten nicht geöffnet werden."; }
// The folder name "replaced" stays untranslated inside German quotes. forgotPasswordWayForward,
// plainReplacedMessage and importBackupDescription spell the same name, so changing it means
// editing all of them.
std::string AppLocalizationsDe::databaseWayForward() const { return "Du kannst eine Sicherung einspielen oder mit leeren Daten neu beginnen. Die bisherige Datei wird dabei nicht gelöscht, sondern in den Ordner „replaced“ verschoben."; }
std::string AppLocalizationsDe::databaseDamaged() const { return "Die Datendatei ist beschädigt oder stammt nicht von Vidaroradi."; }
std::string AppLocalizationsDe::databaseFromNewerVersion() const { return "Die Datendatei stammt von einer neueren Programmversion."; }
std::string AppLocalizationsDe::databaseNotAFile() const { return "An der Stelle der Datendatei liegt keine gewöhnliche Datei, sondern zum Beispiel eine Verknüpfung. Vidaroradi schreibt nicht durch Verknüpfungen."; }
std::string AppLocalizationsDe::databaseUnreadable() const { return "Die Datendatei konnte nicht gelesen werden."; }
std::string AppLocalizationsDe::technicalDetails() const { return "Technische Angaben"; }
std::string AppLocalizationsDe::forgotPassword() const { return "Passwort vergessen?"; }
std::string AppLocalizationsDe::forgotPasswordWayForward() const { return "Ohne das Passwort lassen sich diese Daten nicht öffnen. Du kannst eine Sicherung einspielen oder mit leeren Daten neu beginnen. Die verschlüsselte Datei wird dabei nicht gelöscht, sondern in den Ordner „replaced“ verschoben."; }
std::string AppLocalizationsDe::restoreFromBackup() const { return "Sicherung einspielen…"; }
std::string AppLocalizationsDe::startOver() const { return "Neu beginnen"; }
std::string AppLocalizationsDe::startOverTitle() const { return "Neu beginnen?"; }
std::string AppLocalizationsDe::plainReplacedTitle() const { return "Ältere Daten verschlüsseln?"; }
std::string AppLocalizationsDe::encryptReplaced() const { return "Verschlüsseln"; }
// The three set-aside reasons are lowercase fragments with no closing period, unlike the full
// sentences around them.
std::string AppLocalizationsDe::setAsideUnreadable() const { return "beschädigt, lässt sich nicht öffnen"; }
std::string AppLocalizationsDe::setAsideForeign() const { return "enthält keine gültigen Vidaroradi-Daten"; }
std::string AppLocalizationsDe::setAsideNewer() const { return "stammt von einer neueren Programmversion"; }
std::string AppLocalizationsDe::installFailedDataKept() const { return "Die bisherigen Daten bleiben erhalten."; }
std::string AppLocalizationsDe::diskFullNothingChanged() const { return "Auf dem Datenträger ist nicht genug Platz frei. Es wurde nichts geändert, alle Daten sind erhalten."; }
std::string AppLocalizationsDe::autoBackupTitle() const { return "Automatische Sicherung"; }
std::string AppLocalizationsDe::autoBackupOffStatus() const { return "Aus – kein Ordner gewählt."; }
std::string AppLocalizationsDe::autoBackupChooseFolder() const { return "Ordner wählen…"; }
std::string AppLocalizationsDe::autoBackupChooseFolderTitle() const { return "Ordner für automatische Sicherungen"; }
std::string AppLocalizationsDe::autoBackupTurnOff() const { return "Ausschalten"; }
std::string AppLocalizationsDe::autoBackupKeep() const { return "Sicherungen behalten"; }
std::string AppLocalizationsDe::autoBackupNow() const { return "Jetzt sichern"; }
std::string AppLocalizationsDe::autoBackupNone() const { return "Noch keine automatische Sicherung."; }
std::string AppLocalizationsDe::autoBackupFolderUnreachable() const { return "Automatische Sicherung nicht möglich: Ordner nicht erreichbar."; }
std::string AppLocalizationsDe::autoBackupFailed() const { return "Automatische Sicherung nicht möglich: Die Daten konnten nicht gelesen werden."; }
std::string AppLocalizationsDe::autoBackupDataDiskFull() const { return "Automatische Sicherung nicht möglich: Auf dem Datenträger der Daten ist kein Platz frei."; }
std::string AppLocalizationsDe::autoBackupEncryptedNote() const { return "Die Daten sind verschlüsselt. Die automatischen Sicherungen bleiben ebenfalls verschlüsselt."; }
// Here the ellipsis follows a blank, unlike in restoreFromBackup and autoBackupChooseFolder, where
// it sits right after the word.
std::string AppLocalizationsDe::autoBackupRunning() const { return "Automatische Sicherung wird erstellt …"; }
std::string AppLocalizationsDe::autoBackupCloseAnyway() const { return "Trotzdem schließen"; }
std::string AppLocalizationsDe::passwordTitle() const { return "Passwort"; }
std::string AppLocalizationsDe::passwordEncryptedDescription() const { return "Die Daten sind verschlüsselt. Beim Start wird das Passwort abgefragt."; }
std::string AppLocalizationsDe::passwordNotSetDescription() const { return "Kein Passwort gesetzt. Die Daten sind nicht verschlüsselt."; }
std::string AppLocalizationsDe::setPassword() const { return "Passwort festlegen"; }
std::string AppLocalizationsDe::changePassword() const { return "Passwort ändern"; }
std::string AppLocalizationsDe::removePassword() const { return "Passwort entfernen"; }
std::string AppLocalizationsDe::passwordSet() const { return "Passwort festgelegt"; }
std::string AppLocalizationsDe::passwordChanged() const { return "Passwort geändert"; }
std::string AppLocalizationsDe::passwordRemoved() const { return "Passwort entfernt"; }
std::string AppLocalizationsDe::passwordWarning() const { return "Ohne das Passwort lassen sich die Daten nicht mehr öffnen. Es kann nicht wiederhergestellt werden."; }
std::string AppLocalizationsDe::currentPassword() const { return "Aktuelles Passwort"; }
std::string AppLocalizationsDe::newPassword() const { return "Neues Passwort"; }
std::string AppLocalizationsDe::repeatPassword() const { return "Neues Passwort wiederholen"; }
std::string AppLocalizationsDe::passwordRequired() const { return "Bitte ein Passwort eingeben."; }
std::string AppLocalizationsDe::passwordsDiffer() const { return "Die Passwörter stimmen nicht überein."; }
std::string AppLocalizationsDe::presetsTitle() const { return "Notenschlüssel-Vorlagen"; }
std::string AppLocalizationsDe::presetsDescription() const { return "Prozentgrenzen für die Punktebewertung. Die Standardvorlage wird für neue Punkte-Prüfungen verwendet."; }
std::string AppLocalizationsDe::defaultBadge() const { return "Standard"; }
std::string AppLocalizationsDe::makeDefault() const { return "Als Standard"; }
std::string AppLocalizationsDe::editPresetTitle() const { return "Vorlage bearbeiten"; }
std::string AppLocalizationsDe::lastPresetCannotBeDeleted() const { return "Die letzte Vorlage kann nicht gelöscht werden."; }
std::string AppLocalizationsDe::deletePresetMessage() const { return "Bestehende Prüfungen behalten ihren Notenschlüssel."; }
// The range of 0 to 100 % and the falling bounds from grade 1 to 5 are only stated in this text;
// nothing in this file checks them.
std::string AppLocalizationsDe::invalidPresetBounds() const { return "Die Grenzen müssen zwischen 0 und 100 % liegen und von Note 1 bis 5 fallen."; }
// Returns just the sign, for callers that place it after a number themselves. presetBound and
// barTooltip instead append " %" with a leading blank.
std::string AppLocalizationsDe::percentSign() const { return "%"; }
std::string AppLocalizationsDe::updatesTitle() const { return "Updates"; }
std::string AppLocalizationsDe::noUpdateCheck() const { return "Diese Version sucht nicht nach Updates."; }
std::string AppLocalizationsDe::autoUpdateCheck() const { return "Automatisch nach Updates suchen"; }
std::string AppLocalizationsDe::upToDate() const { return "Vidaroradi ist auf dem neuesten Stand."; }
std::string AppLocalizationsDe::updateCheckFailed() const { return "Die Suche nach Updates ist fehlgeschlagen. Bitte die Internetverbindung prüfen."; }
std::string AppLocalizationsDe::download() const { return "Herunterladen"; }
std::string AppLocalizationsDe::checkNow() const { return "Jetzt suchen"; }
std::string AppLocalizationsDe::appTitle() const { return "Vidaroradi"; }
std::string AppLocalizationsDe::pageNotFound() const { return "Seite nicht gefunden"; }
std::string AppLocalizationsDe::pageCannotBeShown() const { return "Diese Seite kann nicht angezeigt werden."; }
std::string AppLocalizationsDe::lockedTitle() const { return "Daten gesperrt"; }
std::string AppLocalizationsDe::lockedDescription() const { return "Die Daten sind mit einem Passwort geschützt. Bitte das Passwort eingeben."; }
std::string AppLocalizationsDe::passwordPlaceholder() const { return "Passwort"; }
std::string AppLocalizationsDe::unlock() const { return "Entsperren"; }
std::string AppLocalizationsDe::wrongPassword() const { return "Falsches Passwort."; }
std::string AppLocalizationsDe::collapseSidebar() const { return "Seitenleiste einklappen"; }
std::string AppLocalizationsDe::expandSidebar() const { return "Seitenleiste ausklappen"; }
std::string AppLocalizationsDe::classesSection() const { return "Klassen"; }
std::string AppLocalizationsDe::newClass() const { return "Neue Klasse"; }
std::string AppLocalizationsDe::updateAvailable() const { return "Update verfügbar"; }
std::string AppLocalizationsDe::deletedClasses() const { return "Gelöschte Klassen"; }
std::string AppLocalizationsDe::settings() const { return "Einstellungen"; }
std::string AppLocalizationsDe::noClassesYet() const { return "Noch keine Klassen vorhanden."; }
std::string AppLocalizationsDe::chooseOrCreateClass() const { return "Wähle links eine Klasse aus oder lege eine neue an."; }
std::string AppLocalizationsDe::classMissing() const { return "Diese Klasse existiert nicht mehr."; }
std::string AppLocalizationsDe::edit() const { return "Bearbeiten"; }
std::string AppLocalizationsDe::report() const { return "Bericht"; }
std::string AppLocalizationsDe::newSchoolYear() const { return "Neues Schuljahr"; }
std::string AppLocalizationsDe::checkpoints() const { return "Sicherungspunkte"; }
std::string AppLocalizationsDe::deleteClass() const { return "Klasse löschen"; }
std::string AppLocalizationsDe::studentsTab() const { return "Schüler"; }
std::string AppLocalizationsDe::subjectsTab() const { return "Fächer"; }
std::string AppLocalizationsDe::overviewTab() const { return "Übersicht"; }
std::string AppLocalizationsDe::noStudentsInClass() const { return "Noch keine Schüler in dieser Klasse."; }
std::string AppLocalizationsDe::noSubjectsInClass() const { return "Noch keine Fächer in dieser Klasse."; }
std::string AppLocalizationsDe::editClassTitle() const { return "Klasse bearbeiten"; }
std::string AppLocalizationsDe::nameLabel() const { return "Name"; }
std::string AppLocalizationsDe::classNamePlaceholder() const { return "z. B. 7b"; }
std::string AppLocalizationsDe::schoolYearLabel() const { return "Schuljahr"; }
std::string AppLocalizationsDe::secondHalfStartLabel() const { return "Beginn 2. Halbjahr"; }
std::string AppLocalizationsDe::create() const { return "Anlegen"; }
std::string AppLocalizationsDe::classCopied() const { return "Klasse kopiert. Schüler, Fächer und Bereiche wurden übernommen."; }
std::string AppLocalizationsDe::classDeleted() const { return "Klasse gelöscht"; }
std::string AppLocalizationsDe::deleteClassMessage() const { return "Alle Schüler, Fächer und Noten der Klasse werden gelöscht. Die Klasse kann unter „Gelöschte Klassen“ wiederhergestellt werden."; }
std::string AppLocalizationsDe::examMissing() const { return "Diese Prüfung existiert nicht mehr."; }
std::string AppLocalizationsDe::gradingModeLabel() const { return "Bewertung"; }
std::string AppLocalizationsDe::modeDirect() const { return "Direkt"; }
std::string AppLocalizationsDe::modePoints() const { return "Punkte"; }
std::string AppLocalizationsDe::editExam() const { return "Prüfung bearbeiten"; }
std::string AppLocalizationsDe::deleteExam() const { return "Prüfung löschen"; }
std::string AppLocalizationsDe::newExamTitle() const { return "Neue Prüfung"; }
std::string AppLocalizationsDe::dateLabel() const { return "Datum"; }
std::string AppLocalizationsDe::absentLabel() const { return "Abwesend"; }
std::string AppLocalizationsDe::undoAction() const { return "Rückgängig"; }
std::string AppLocalizationsDe::shortcutsExam() const { return "Prüfung"; }
std::string AppLocalizationsDe::shortcutNextStudent() const { return "Zum nächsten Schüler"; }
std::string AppLocalizationsDe::shortcutPreviousStudent() const { return "Zum vorigen Schüler"; }
std::string AppLocalizationsDe::shortcutAbsent() const { return "„Abwesend“ an- oder abwählen"; }
std::string AppLocalizationsDe::shortcutUndo() const { return "Entferntes Ergebnis zurückholen, solange die Meldung steht"; }
std::string AppLocalizationsDe::gradePlaceholder() const { return "z. B. 2-"; }
// An en dash serves as the empty points placeholder, the same character that noValue returns.
std::string AppLocalizationsDe::pointsPlaceholder() const { return "–"; }
// The allowed grades, 1+ to 5- and 6, appear only in the text; the check itself does not happen
// here.
std::string AppLocalizationsDe::invalidGrade() const { return "Ungültige Note. Erlaubt: 1+ bis 5-, 6."; }
std::string AppLocalizationsDe::switchConfirm() const { return "Umstellen"; }
std::string AppLocalizationsDe::switchToDirectTitle() const { return "Auf direkte Bewertung umstellen?"; }
std::string AppLocalizationsDe::switchToDirectMessage() const { return "Die aus Punkten berechneten Noten bleiben erhalten, die Punkte und der Notenschlüssel werden verworfen."; }
std::string AppLocalizationsDe::switchToPointsTitle() const { return "Auf Punktebewertung umstellen?"; }
// The message ends with two line breaks and "Gesamtpunkte", the same word totalPointsLabel
// returns, so this one message carries that label inside it.
std::string AppLocalizationsDe::switchToPointsMessage() const { return "Bereits eingetragene Noten werden verworfen. Abwesenheiten bleiben erhalten.\n\nGesamtpunkte"; }
// Half points, the 0 to 100 % range and the falling bounds are described here in words only.
std::string AppLocalizationsDe::invalidGradingKey() const { return "Ungültiger Notenschlüssel: Gesamtpunkte in halben Punkten, Grenzen zwischen 0 und 100 % und von Note 1 bis 5 fallend."; }
std::string AppLocalizationsDe::deleteExamMessage() const { return "Alle Noten dieser Prüfung werden gelöscht."; }
std::string AppLocalizationsDe::gradingKeyTitle() const { return "Notenschlüssel"; }
std::string AppLocalizationsDe::totalPointsLabel() const { return "Gesamtpunkte"; }
std::string AppLocalizationsDe::cutPointsConfirm() const { return "Kürzen"; }
std::string AppLocalizationsDe::resultNotSaved() const { return "Das Ergebnis konnte nicht gespeichert werden."; }
std::string AppLocalizationsDe::fromPercentHeader() const { return "ab %"; }
std::string AppLocalizationsDe::fromPointsHeader() const { return "ab Punkte"; }
std::string AppLocalizationsDe::applyPreset() const { return "Vorlage anwenden"; }
std::string AppLocalizationsDe::saveAsPreset() const { return "Als Vorlage speichern"; }
std::string AppLocalizationsDe::presetSaved() const { return "Vorlage gespeichert"; }
std::string AppLocalizationsDe::statisticsTitle() const { return "Statistik"; }
std::string AppLocalizationsDe::averageLabel() const { return "Durchschnitt"; }
std::string AppLocalizationsDe::distributionLabel() const { return "Notenverteilung"; }
std::string AppLocalizationsDe::resultSlips() const { return "Rückmeldungen"; }
std::string AppLocalizationsDe::includeAbsentStudents() const {
  return "Abwesende Schüler einbeziehen";
}
std::string AppLocalizationsDe::absentResult() const { return "abwesend"; }
std::string AppLocalizationsDe::notGradedResult() const { return "nicht benotet"; }
std::string AppLocalizationsDe::countRow() const { return "Anzahl"; }
std::string AppLocalizationsDe::shortcutsTitle() const { return "Tastenkürzel"; }
std::string AppLocalizationsDe::shortcutsGeneral() const { return "Allgemein"; }
std::string AppLocalizationsDe::shortcutsScreens() const { return "Aktuelle Seite"; }
std::string AppLocalizationsDe::shortcutsClass() const { return "Klasse"; }
std::string AppLocalizationsDe::shortcutShowShortcuts() const { return "Tastenkürzel anzeigen"; }
std::string AppLocalizationsDe::shortcutSettings() const { return "Einstellungen öffnen"; }
std::string AppLocalizationsDe::shortcutBack() const { return "Zurück"; }
std::string AppLocalizationsDe::shortcutCreate() const {
  return "Neu anlegen: Schüler, Fach, Prüfung oder Klasse";
}
std::string AppLocalizationsDe::shortcutReport() const { return "Bericht der Seite"; }
std::string AppLocalizationsDe::shortcutStudentsTab() const { return "Reiter „Schüler“"; }
std::string AppLocalizationsDe::shortcutSubjectsTab() const { return "Reiter „Fächer“"; }
std::string AppLocalizationsDe::shortcutOverviewTab() const { return "Reiter „Übersicht“"; }
// shortcutFind and filterStudents return the same text under two keys.
std::string AppLocalizationsDe::shortcutFind() const { return "Schüler filtern"; }
std::string AppLocalizationsDe::filterStudents() const { return "Schüler filtern"; }

std::string AppLocalizationsDe::addStudent() const { return "Schüler hinzufügen"; }
std::string AppLocalizationsDe::editStudentTitle() const { return "Schüler bearbeiten"; }
std::string AppLocalizationsDe::inactiveBadge() const { return "Inaktiv"; }
std::string AppLocalizationsDe::deactivate() const { return "Deaktivieren"; }
std::string AppLocalizationsDe::reactivate() const { return "Reaktivieren"; }
std::string AppLocalizationsDe::deleteStudentMessage() const { return "Alle Noten dieses Schülers werden gelöscht. Wenn der Schüler die Klasse verlassen hat, deaktiviere ihn stattdessen – dann bleiben seine Noten erhalten."; }
std::string AppLocalizationsDe::choosePicture() const { return "Bild wählen"; }
std::string AppLocalizationsDe::newAvatar() const { return "Neuer Avatar"; }
std::string AppLocalizationsDe::removePicture() const { return "Bild entfernen"; }
std::string AppLocalizationsDe::firstNameLabel() const { return "Vorname"; }
std::string AppLocalizationsDe::lastNameLabel() const { return "Nachname"; }
std::string AppLocalizationsDe::namesRequired() const { return "Bitte Vor- und Nachnamen eingeben."; }
std::string AppLocalizationsDe::pictureUnreadable() const { return "Das Bild konnte nicht gelesen werden."; }
std::string AppLocalizationsDe::picturesGroup() const { return "Bilder"; }
std::string AppLocalizationsDe::studentMissing() const { return "Dieser Schüler existiert nicht mehr."; }
std::string AppLocalizationsDe::createTracksFirst() const { return "Lege zuerst im Reiter „Fächer“ Bereiche an."; }
std::string AppLocalizationsDe::absentBadge() const { return "abw."; }
std::string AppLocalizationsDe::noGradesYet() const { return "Noch keine Noten."; }
// The en dash stands for a missing value; pointsPlaceholder uses the same character.
std::string AppLocalizationsDe::noValue() const { return "–"; }
std::string AppLocalizationsDe::suggestion() const { return "Vorschlag"; }
std::string AppLocalizationsDe::differsFromSuggestion() const { return "Abweichend vom Vorschlag"; }
std::string AppLocalizationsDe::resetToSuggestion() const { return "Auf Vorschlag zurücksetzen"; }
std::string AppLocalizationsDe::addSubject() const { return "Fach hinzufügen"; }
std::string AppLocalizationsDe::subjectNameLabel() const { return "Name des Fachs"; }
std::string AppLocalizationsDe::subjectNamePlaceholder() const { return "z. B. Mathematik"; }
std::string AppLocalizationsDe::renameSubjectTitle() const { return "Fach umbenennen"; }
std::string AppLocalizationsDe::openLabel() const { return "Öffnen"; }
std::string AppLocalizationsDe::moveUp() const { return "Nach oben"; }
std::string AppLocalizationsDe::moveDown() const { return "Nach unten"; }
std::string AppLocalizationsDe::rename() const { return "Umbenennen"; }
std::string AppLocalizationsDe::deleteSubjectMessage() const { return "Alle Bereiche, Prüfungen, Noten und Zeugnisnoten dieses Fachs werden gelöscht."; }
std::string AppLocalizationsDe::tracksLabel() const { return "Bereiche"; }
std::string AppLocalizationsDe::noTracksHint() const { return "Noch keine Bereiche. Lege z. B. „Schriftlich“ und „Mündlich“ an, um Prüfungen einzutragen."; }
std::string AppLocalizationsDe::addTrack() const { return "Bereich hinzufügen"; }
std::string AppLocalizationsDe::editTrackTitle() const { return "Bereich bearbeiten"; }
std::string AppLocalizationsDe::deleteTrackMessage() const { return "Alle Prüfungen und Noten dieses Bereichs werden gelöscht."; }
std::string AppLocalizationsDe::trackNameLabel() const { return "Name des Bereichs"; }
std::string AppLocalizationsDe::trackNamePlaceholder() const { return "z. B. Schriftlich"; }
std::string AppLocalizationsDe::weightLabel() const { return "Gewichtung"; }
std::string AppLocalizationsDe::weightPlaceholder() const { return "z. B. 2"; }
std::string AppLocalizationsDe::weightInvalid() const { return "Bitte eine positive Zahl als Gewichtung eingeben."; }
std::string AppLocalizationsDe::subjectMissing() const { return "Dieses Fach existiert nicht mehr."; }
// newExam and newExamTitle are separate keys with the same text.
std::string AppLocalizationsDe::newExam() const { return "Neue Prüfung"; }
std::string AppLocalizationsDe::noExamsYet() const { return "Noch keine Prüfungen."; }
// pointsBadge, modePoints and pointsColumn all return "Punkte".
std::string AppLocalizationsDe::pointsBadge() const { return "Punkte"; }
std::string AppLocalizationsDe::midtermOption() const { return "Halbjahr"; }
std::string AppLocalizationsDe::finalTermOption() const { return "Jahresende"; }

// Parametrised messages.
std::string AppLocalizationsDe::errorMessage(std::string_view message) const {
  // errorMessage("x") gives "Fehler: x". The message goes in unchanged, so an empty one leaves
  // only the prefix with its trailing blank.
  return join({"Fehler: ", message});
}
std::string AppLocalizationsDe::databaseError(std::string_view message) const {
  return join({"Die Daten konnten nicht geöffnet werden: ", message});
}
std::string AppLocalizationsDe::technicalFile(std::string_view file) const {
  // Both technical prefixes end in a colon and a blank, so the value follows on the same line.
  return join({"Datei: ", file});
}
std::string AppLocalizationsDe::technicalMessage(std::string_view message) const {
  return join({"Meldung: ", message});
}
std::string AppLocalizationsDe::startOverMessage(std::string_view file,
                                                 std::string_view directory) const {
  // The file and folder each sit inside their own German quotes. startOverMessage("a.db",
  // "replaced") gives "Die Datei „a.db“ wird in den Ordner „replaced“ verschoben. Danach beginnt
  // …" with the rest of the fixed sentence.
  return join({"Die Datei „", file, "“ wird in den Ordner „", directory,
               "“ verschoben. Danach beginnt Vidaroradi mit leeren Daten."});
}
std::string AppLocalizationsDe::installFailed(std::string_view reason) const {
  // The reason follows the fixed sentence after one blank. A full sentence such as
  // installFailedDataKept therefore reads as a second sentence.
  return join({"Die Sicherung konnte nicht eingespielt werden. ", reason});
}
std::string AppLocalizationsDe::plainReplacedMessage(std::string_view files) const {
  // files is inserted whole between blank lines. Any line breaks inside it come from the caller
  // and are not added here.
  return join({"Im Ordner „replaced“ liegen ältere Datenstände ohne Verschlüsselung:\n\n", files,
               "\n\nSie werden mit dem neuen Passwort verschlüsselt."});
}
std::string AppLocalizationsDe::damagedReplacedMessage(std::string_view files) const {
  // The two adjacent literals merge at compile time into one piece, so join gets two pieces: the
  // sentence and then files, with nothing after the list.
  return join({"Diese älteren Datenstände lassen sich nicht verschlüsseln und werden gelöscht, "
               "damit keine unverschlüsselte Kopie bleibt:\n\n",
               files});
}
std::string AppLocalizationsDe::duplicateClassTitle(std::string_view name) const {
  // The class name sits inside German quotes with no school year added, so any year has to be part
  // of name already.
  return join({"„", name, "“ für das nächste Schuljahr kopieren"});
}
std::string AppLocalizationsDe::deleteClassTitle(std::string_view name) const {
  return join({"Klasse „", name, "“ löschen?"});
}
std::string AppLocalizationsDe::deleteStudentTitle(std::string_view name) const {
  // Unlike the other delete titles, the student name gets no quotes and no noun in front:
  // deleteStudentTitle("Anna Berg") gives "Anna Berg löschen?".
  return join({name, " löschen?"});
}
std::string AppLocalizationsDe::deleteSubjectTitle(std::string_view name) const {
  return join({"Fach „", name, "“ löschen?"});
}
std::string AppLocalizationsDe::deleteTrackTitle(std::string_view name) const {
  return join({"Bereich „", name, "“ löschen?"});
}
std::string AppLocalizationsDe::deleteExamTitle(std::string_view name) const {
  return join({"Prüfung „", name, "“ löschen?"});
}
std::string AppLocalizationsDe::deletePresetTitle(std::string_view name) const {
  return join({"Vorlage „", name, "“ löschen?"});
}
std::string AppLocalizationsDe::deletedAt(std::string_view date) const {
  // Only "Gelöscht am " is added, so the date appears exactly as the caller formatted it.
  return join({"Gelöscht am ", date});
}
std::string AppLocalizationsDe::createdOn(std::string_view date) const {
  return join({"Erstellt am ", date});
}
std::string AppLocalizationsDe::deleteCheckpointDescription(std::string_view dateTime) const {
  // The date and time go into the middle of the sentence with a blank on each side.
  return join({"Der Sicherungspunkt vom ", dateTime, " wird endgültig gelöscht."});
}
std::string AppLocalizationsDe::restoreCheckpointDescription(std::string_view dateTime) const {
  // Two fixed parts surround dateTime, and the second part already holds its own second sentence.
  return join({"Die Klasse wird auf den Stand vom ", dateTime,
               " zurückgesetzt. Der aktuelle Stand wird vorher als Sicherungspunkt gespeichert."});
}
std::string AppLocalizationsDe::importBackupDescription(std::string_view dateTime) const {
  return join({"Alle aktuellen Daten werden durch die Sicherung vom ", dateTime,
               " ersetzt. Die aktuellen Daten werden im Ordner „replaced“ aufbewahrt."});
}
std::string AppLocalizationsDe::kindWithLabel(std::string_view kind,
                                              std::string_view label) const {
  // kind is inserted as given and is not passed through checkpointKind here. An empty label still
  // leaves the separator: kindWithLabel("Manuell", "") gives "Manuell · ".
  return join({kind, " · ", label});
}
std::string AppLocalizationsDe::deletedClassTitle(std::string_view classLabel,
                                                  std::string_view deletedAt) const {
  // The parameter deletedAt hides the member function of the same name, so this-> is needed to
  // call the function. Without it the code would try to call the string_view.
  // deletedClassTitle("7b", "01.02.2025") gives "7b – Gelöscht am 01.02.2025".
  return join({classLabel, " – ", this->deletedAt(deletedAt)});
}
std::string AppLocalizationsDe::autoBackupLast(std::string_view dateTime) const {
  return join({"Letzte automatische Sicherung: ", dateTime});
}
std::string AppLocalizationsDe::autoBackupFolder(std::string_view path) const {
  return join({"Ordner: ", path});
}
std::string AppLocalizationsDe::backupFileName(std::string_view isoDate) const {
  // The date goes between a fixed prefix and the file extension with no change, so its format sets
  // the file name's format.
  return join({"Vidaroradi-", isoDate, ".vidaroradi"});
}
std::string AppLocalizationsDe::presetBound(int grade, std::string_view percent) const {
  // The grade is written with number and the percent is inserted as given: presetBound(3, "65")
  // gives "3: 65 %".
  return join({number(grade), ": ", percent, " %"});
}
// presetGradeLabel and gradeLabel build the same text for the same grade.
std::string AppLocalizationsDe::presetGradeLabel(int grade) const {
  return join({"Note ", number(grade)});
}
std::string AppLocalizationsDe::checkpointKind(std::string_view kindName) const {
  // Stored names are matched exactly and with case; the table is constexpr, so the lookup needs no
  // setup.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> labels{{
      {"sessionStart", "Sitzungsbeginn"},
      {"manual", "Manuell"},
      {"beforeRestore", "Vor Wiederherstellung"},
      {"beforeDelete", "Vor Löschen"},
  }};
  // A plain linear search through the four pairs, returning the first match.
  for (const auto& [name, label] : labels) {
    if (name == kindName) return std::string(label);
  }
  // A name outside the four, or one that differs only in case such as "Manual", comes back
  // unchanged instead of causing an error.
  return std::string(kindName);
}
std::string AppLocalizationsDe::classReportTitle(std::string_view name) const {
  // The report titles put the name after a fixed noun and one blank, with no quotes.
  return join({"Klassenübersicht ", name});
}
std::string AppLocalizationsDe::studentReportTitle(std::string_view name) const {
  return join({"Notenübersicht ", name});
}
std::string AppLocalizationsDe::examReportTitle(std::string_view name) const {
  return join({"Ergebnisliste ", name});
}
std::string AppLocalizationsDe::trackAverage(std::string_view average) const {
  // Only the average sign and a blank are added: trackAverage("2,3") gives "Ø 2,3".
  return join({"Ø ", average});
}
std::string AppLocalizationsDe::weightShare(std::string_view first, std::string_view second) const {
  // weightShare("2", "1") gives "Gewichtung 2 · 1"; both values are inserted as given.
  return join({"Gewichtung ", first, " · ", second});
}
std::string AppLocalizationsDe::gradedCount(long long graded, long long total) const {
  // gradedCount(3, 25) gives "3 von 25 benotet". There is no plural choice because the wording
  // fits every count.
  return join({number(graded), " von ", number(total), " benotet"});
}
std::string AppLocalizationsDe::notGradedCount(long long count) const {
  // There is no plural form here; "nicht benotet" follows any count, 0 and 1 included.
  return join({number(count), " nicht benotet"});
}
std::string AppLocalizationsDe::poorResultsWarning(long long poor, long long graded,
                                                  long long percent) const {
  // percent is taken as given and not computed from poor and graded, so the three numbers agree
  // only if the caller makes them agree. poorResultsWarning(7, 18, 39) gives "7 von 18 Arbeiten
  // (39 %) …".
  return join({number(poor), " von ", number(graded), " Arbeiten (", number(percent),
               " %) schlechter als ausreichend – die Arbeit muss der Schulleitung vorgelegt werden."});
}
std::string AppLocalizationsDe::slipsTitle(std::string_view examName) const {
  return join({"Rückmeldungen ", examName});
}
std::string AppLocalizationsDe::slipResult(std::string_view result) const {
  return join({"Ergebnis: ", result});
}
std::string AppLocalizationsDe::slipPoints(std::string_view points, std::string_view total) const {
  // The word is always "Punkten": slipPoints("1", "10") gives "1 von 10 Punkten". pointsCut, by
  // contrast, checks its total for "1".
  return join({points, " von ", total, " Punkten"});
}
std::string AppLocalizationsDe::slipGrade(std::string_view grade) const {
  // slipGrade takes the grade as text, so a grade like "2-" keeps its sign, unlike gradeLabel,
  // which takes an int.
  return join({"Note ", grade});
}
std::string AppLocalizationsDe::classAverage(std::string_view average) const {
  return join({"Klassendurchschnitt: ", average});
}
std::string AppLocalizationsDe::gradeTrend(std::string_view grades) const {
  return join({"Notenverlauf: ", grades});
}
std::string AppLocalizationsDe::absentCount(long long count) const {
  // No plural is chosen, because "abwesend" fits any count.
  return join({number(count), " abwesend"});
}
std::string AppLocalizationsDe::invalidPoints(std::string_view maximum) const {
  // maximum is inserted as given, so the allowed range appears exactly as the caller formatted the
  // total.
  return join({"Ungültige Punkte. Erlaubt: 0 bis ", maximum, " in halben Punkten."});
}
std::string AppLocalizationsDe::resultRemovedAbsent(std::string_view name,
                                                    std::string_view result) const {
  // resultRemovedAbsent("Anna Berg", "2-") gives "Anna Berg ist abwesend, das Ergebnis 2- wurde
  // entfernt."
  return join({name, " ist abwesend, das Ergebnis ", result, " wurde entfernt."});
}
std::string AppLocalizationsDe::studentCount(long long count) const {
  // Both forms are " Schüler", so plural changes nothing here: 1 gives "1 Schüler" and 0 gives "0
  // Schüler". The call keeps the pattern in case the forms are ever made to differ.
  return join({number(count), plural(count, " Schüler", " Schüler")});
}
std::string AppLocalizationsDe::participantsHidden(long long count) const {
  // Both verbs switch with the count: 1 gives "1 Schüler wurde … und wird nicht angezeigt", while
  // 0 or 2 give "wurden … werden".
  return join({number(count),
               plural(count,
                      " Schüler wurde vor dieser Prüfung deaktiviert und wird nicht angezeigt.",
                      " Schüler wurden vor dieser Prüfung deaktiviert und werden nicht angezeigt.")});
}
std::string AppLocalizationsDe::installedVersion(std::string_view version) const {
  // The version is inserted as given after the fixed prefix.
  return join({"Installierte Version: ", version});
}
std::string AppLocalizationsDe::updateAvailableVersion(std::string_view version) const {
  // The version sits between "Version " and the fixed rest of the sentence.
  return join({"Version ", version, " ist verfügbar."});
}
std::string AppLocalizationsDe::schoolYearSubtitle(std::string_view schoolYear) const {
  // Only "Schuljahr " is added; the year's format comes from the caller.
  return join({"Schuljahr ", schoolYear});
}
std::string AppLocalizationsDe::labelWithDetail(std::string_view label,
                                                std::string_view detail) const {
  // An empty detail still leaves the brackets: labelWithDetail("7b", "") gives "7b ()".
  return join({label, " (", detail, ")"});
}

std::string AppLocalizationsDe::averageWithValue(std::string_view average) const {
  // Only "Durchschnitt " goes before the value, with no colon.
  return join({"Durchschnitt ", average});
}
std::string AppLocalizationsDe::suggestedValue(std::string_view grade) const {
  // suggestedValue("3") gives "3 (Vorschlag)"; the grade is inserted as given.
  return join({grade, " (Vorschlag)"});
}
std::string AppLocalizationsDe::studentListName(std::string_view lastName, std::string_view firstName) const {
  // The surname comes first, as the parameter order shows: studentListName("Berg", "Anna") gives
  // "Berg, Anna". studentFullName takes its parameters the other way round.
  return join({lastName, ", ", firstName});
}
std::string AppLocalizationsDe::studentFullName(std::string_view firstName, std::string_view lastName) const {
  // studentFullName("Anna", "Berg") gives "Anna Berg". An empty first name leaves a leading blank.
  return join({firstName, " ", lastName});
}
std::string AppLocalizationsDe::dotJoined(std::string_view first, std::string_view second) const {
  // It uses the same " · " separator as kindWithLabel, weightShare and examSubtitle.
  return join({first, " · ", second});
}
std::string AppLocalizationsDe::gradeLabel(int grade) const {
  // It uses the same wording as presetGradeLabel: gradeLabel(2) gives "Note 2".
  return join({"Note ", number(grade)});
}
std::string AppLocalizationsDe::gradeSixBelow(std::string_view points) const {
  // gradeSixBelow("12,5") gives "Note 6: < 12,5"; no unit follows the points.
  return join({"Note 6: < ", points});
}
std::string AppLocalizationsDe::pointsCut(long long count, std::string_view total) const {
  // Three choices are made independently. The count picks "Ergebnis liegt" or "Ergebnisse liegen"
  // and "wird" or "werden", and only a total of exactly "1" picks "Punkt" over "Punkten".
  // pointsCut(1, "1") gives "1 Ergebnis liegt über 1 Punkt und wird auf 1 gesetzt."; pointsCut(2,
  // "1,5") gives "2 Ergebnisse liegen über 1,5 Punkten und werden auf 1,5 gesetzt."
  return join({number(count),
               plural(count, " Ergebnis liegt über ", " Ergebnisse liegen über "), total,
               total == "1" ? " Punkt und " : " Punkten und ",
               plural(count, "wird auf ", "werden auf "), total, " gesetzt."});
}
std::string AppLocalizationsDe::barTooltip(long long count, std::string_view percent) const {
  // barTooltip(4, "20") gives "4 (20 %)"; only the count goes through number.
  return join({number(count), " (", percent, " %)"});
}
std::string AppLocalizationsDe::examSubtitle(std::string_view subject, std::string_view track,
                                             std::string_view date) const {
  // Three values are joined by the " · " separator, so an empty track leaves two separators side
  // by side.
  return join({subject, " · ", track, " · ", date});
}

std::string AppLocalizationsDe::columnNumber(long long value) const {
  // columnNumber(3) gives "Spalte 3", written with number and so without thousands separators.
  return join({"Spalte ", number(value)});
}
std::string AppLocalizationsDe::pointsOutOf(std::string_view total) const {
  // pointsOutOf("40") gives "Punkte von 40".
  return join({"Punkte von ", total});
}
std::string AppLocalizationsDe::importSummary(long long imported, long long skipped) const {
  // Only the imported count chooses the verb form, and "übersprungen" fits any number.
  // importSummary(1, 2) gives "1 Schüler wird importiert, 2 übersprungen."; importSummary(0, 3)
  // gives "0 Schüler werden importiert, 3 übersprungen."
  return join({number(imported), plural(imported, " Schüler wird importiert, ", " Schüler werden importiert, "),
               number(skipped), " übersprungen."});
}
std::string AppLocalizationsDe::studentsImported(long long count) const {
  // There is no plural choice because "Schüler importiert" reads correctly for any count.
  return join({number(count), " Schüler importiert"});
}
std::string AppLocalizationsDe::replaceFileTitle(std::string_view name) const {
  // replaceFileTitle("Noten.csv") gives "„Noten.csv“ ersetzen?"; the name sits inside German
  // quotes.
  return join({"„", name, "“ ersetzen?"});
}

}  // namespace vidaroradi::l10n
