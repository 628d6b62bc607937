#include "l10n/app_localizations_de.h"

#include <array>
#include <charconv>
#include <initializer_list>
#include <utility>

namespace vidaroradi::l10n {
namespace {

std::string join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

std::string number(long long value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// German has two plural forms: "one" for exactly 1, "other" for everything else, 0 included.
std::string_view plural(long long count, std::string_view one, std::string_view other) {
  return count == 1 ? one : other;
}

}  // namespace

std::string AppLocalizationsDe::localeName() const { return "de"; }

// Fixed texts.
std::string AppLocalizationsDe::newPreset() const { return "Neue Vorlage"; }
std::string AppLocalizationsDe::gradeColumn() const { return "Note"; }
std::string AppLocalizationsDe::dateColumn() const { return "Datum"; }
std::string AppLocalizationsDe::examColumn() const { return "Prüfung"; }
std::string AppLocalizationsDe::trackColumn() const { return "Bereich"; }
std::string AppLocalizationsDe::cancel() const { return "Abbrechen"; }
std::string AppLocalizationsDe::deleteLabel() const { return "Löschen"; }
std::string AppLocalizationsDe::save() const { return "Speichern"; }
std::string AppLocalizationsDe::nameRequired() const { return "Bitte einen Namen eingeben."; }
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
std::string AppLocalizationsDe::backupTitle() const { return "Datensicherung"; }
std::string AppLocalizationsDe::backupDescription() const { return "Alle Daten inklusive Bilder in eine Datei sichern oder aus einer Sicherung wiederherstellen."; }
std::string AppLocalizationsDe::exportBackup() const { return "Sicherung exportieren"; }
std::string AppLocalizationsDe::importBackup() const { return "Sicherung importieren"; }
std::string AppLocalizationsDe::backupSaved() const { return "Sicherung gespeichert"; }
std::string AppLocalizationsDe::backupFileType() const { return "Vidaroradi-Sicherung"; }
std::string AppLocalizationsDe::backupFromNewerVersion() const { return "Die Sicherung stammt von einer neueren Programmversion."; }
std::string AppLocalizationsDe::invalidBackup() const { return "Die Datei ist keine gültige Vidaroradi-Sicherung."; }
std::string AppLocalizationsDe::importBackupTitle() const { return "Sicherung importieren?"; }
std::string AppLocalizationsDe::encryptedBackupNote() const { return "Die Sicherung ist verschlüsselt. Nach dem Import wird ihr Passwort abgefragt."; }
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
std::string AppLocalizationsDe::invalidPresetBounds() const { return "Die Grenzen müssen zwischen 0 und 100 % liegen und von Note 1 bis 5 fallen."; }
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

// Parametrised messages.
std::string AppLocalizationsDe::errorMessage(std::string_view message) const {
  return join({"Fehler: ", message});
}
std::string AppLocalizationsDe::databaseError(std::string_view message) const {
  return join({"Die Daten konnten nicht geöffnet werden: ", message});
}
std::string AppLocalizationsDe::duplicateClassTitle(std::string_view name) const {
  return join({"„", name, "“ für das nächste Schuljahr kopieren"});
}
std::string AppLocalizationsDe::deleteClassTitle(std::string_view name) const {
  return join({"Klasse „", name, "“ löschen?"});
}
std::string AppLocalizationsDe::deleteStudentTitle(std::string_view name) const {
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
  return join({"Gelöscht am ", date});
}
std::string AppLocalizationsDe::createdOn(std::string_view date) const {
  return join({"Erstellt am ", date});
}
std::string AppLocalizationsDe::deleteCheckpointDescription(std::string_view dateTime) const {
  return join({"Der Sicherungspunkt vom ", dateTime, " wird endgültig gelöscht."});
}
std::string AppLocalizationsDe::restoreCheckpointDescription(std::string_view dateTime) const {
  return join({"Die Klasse wird auf den Stand vom ", dateTime,
               " zurückgesetzt. Der aktuelle Stand wird vorher als Sicherungspunkt gespeichert."});
}
std::string AppLocalizationsDe::importBackupDescription(std::string_view dateTime) const {
  return join({"Alle aktuellen Daten werden durch die Sicherung vom ", dateTime,
               " ersetzt. Die aktuellen Daten werden im Ordner „replaced“ aufbewahrt."});
}
std::string AppLocalizationsDe::kindWithLabel(std::string_view kind,
                                              std::string_view label) const {
  return join({kind, " · ", label});
}
std::string AppLocalizationsDe::deletedClassTitle(std::string_view classLabel,
                                                  std::string_view deletedAt) const {
  return join({classLabel, " – ", this->deletedAt(deletedAt)});
}
std::string AppLocalizationsDe::backupFileName(std::string_view isoDate) const {
  return join({"Vidaroradi-", isoDate, ".vidaroradi"});
}
std::string AppLocalizationsDe::presetBound(int grade, std::string_view percent) const {
  return join({number(grade), ": ", percent, " %"});
}
std::string AppLocalizationsDe::presetGradeLabel(int grade) const {
  return join({"Note ", number(grade)});
}
std::string AppLocalizationsDe::checkpointKind(std::string_view kindName) const {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> labels{{
      {"sessionStart", "Sitzungsbeginn"},
      {"manual", "Manuell"},
      {"beforeRestore", "Vor Wiederherstellung"},
      {"beforeDelete", "Vor Löschen"},
  }};
  for (const auto& [name, label] : labels) {
    if (name == kindName) return std::string(label);
  }
  return std::string(kindName);
}
std::string AppLocalizationsDe::classReportTitle(std::string_view name) const {
  return join({"Klassenübersicht ", name});
}
std::string AppLocalizationsDe::studentReportTitle(std::string_view name) const {
  return join({"Notenübersicht ", name});
}
std::string AppLocalizationsDe::examReportTitle(std::string_view name) const {
  return join({"Ergebnisliste ", name});
}
std::string AppLocalizationsDe::trackAverage(std::string_view average) const {
  return join({"Ø ", average});
}
std::string AppLocalizationsDe::weightShare(std::string_view first, std::string_view second) const {
  return join({"Gewichtung ", first, " · ", second});
}
std::string AppLocalizationsDe::gradedCount(long long graded, long long total) const {
  return join({number(graded), " von ", number(total), " benotet"});
}
std::string AppLocalizationsDe::notGradedCount(long long count) const {
  return join({number(count), " nicht benotet"});
}
std::string AppLocalizationsDe::absentCount(long long count) const {
  return join({number(count), " abwesend"});
}
std::string AppLocalizationsDe::invalidPoints(std::string_view maximum) const {
  return join({"Ungültige Punkte. Erlaubt: 0 bis ", maximum, " in halben Punkten."});
}
std::string AppLocalizationsDe::studentCount(long long count) const {
  return join({number(count), plural(count, " Schüler", " Schüler")});
}
std::string AppLocalizationsDe::participantsHidden(long long count) const {
  return join({number(count),
               plural(count,
                      " Schüler wurde vor dieser Prüfung deaktiviert und wird nicht angezeigt.",
                      " Schüler wurden vor dieser Prüfung deaktiviert und werden nicht angezeigt.")});
}
std::string AppLocalizationsDe::installedVersion(std::string_view version) const {
  return join({"Installierte Version: ", version});
}
std::string AppLocalizationsDe::updateAvailableVersion(std::string_view version) const {
  return join({"Version ", version, " ist verfügbar."});
}
std::string AppLocalizationsDe::schoolYearSubtitle(std::string_view schoolYear) const {
  return join({"Schuljahr ", schoolYear});
}
std::string AppLocalizationsDe::labelWithDetail(std::string_view label,
                                                std::string_view detail) const {
  return join({label, " (", detail, ")"});
}

}  // namespace vidaroradi::l10n
