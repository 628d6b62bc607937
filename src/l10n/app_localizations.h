#pragma once

// The text catalogue: every text the user sees comes from here, so that views ask for a
// message by its key and never write German themselves.

#include <string>
#include <string_view>

namespace vidaroradi::l10n {

// The keys of the fixed texts. Adding a text: one line here and its text in each catalogue's
// source file.
#define VIDARORADI_FIXED_TEXTS(X) \
  X(newPreset)                    \
  X(gradeColumn)                  \
  X(dateColumn)                   \
  X(examColumn)                   \
  X(trackColumn)                  \
  X(reportStudentColumn)          \
  X(pointsColumn)                 \
  X(absent)                       \
  X(absentShort)                  \
  X(average)                      \
  X(gradeDistribution)            \
  X(gradingKey)                   \
  X(percentFromColumn)            \
  X(pointsFromColumn)             \
  X(schoolYear)                   \
  X(midtermGrade)                 \
  X(finalTermGrade)               \
  X(suggestionFootnote)           \
  X(reportDialogTitle)            \
  X(reportDialogDescription)      \
  X(slipsDialogDescription)       \
  X(print)                        \
  X(saveAsPdf)                    \
  X(pdfSaved)                     \
  X(pdfDocument)                  \
  X(overviewFileName)             \
  X(importStudents) \
  X(pasteStudents) \
  X(studentListsGroup) \
  X(importAction) \
  X(swapNames) \
  X(lastNameColumnLabel) \
  X(firstNameColumnLabel) \
  X(nameIsSplit) \
  X(lineColumn) \
  X(skipColumn) \
  X(skipEmpty) \
  X(skipIncomplete) \
  X(skipTooLong) \
  X(skipAlreadyInClass) \
  X(skipDuplicate) \
  X(importUnreadable) \
  X(importEmpty) \
  X(importPasswordProtected) \
  X(importTooLarge) \
  X(importTooManyRows) \
  X(clipboardEmpty) \
  X(statusColumn) \
  X(exportLabel) \
  X(exportTitle) \
  X(exportDescription) \
  X(xlsxFormat) \
  X(csvFormat) \
  X(xlsxFileType) \
  X(csvFileType) \
  X(gradesFileName) \
  X(gradesExported) \
  X(replaceFileMessage) \
  X(replaceLabel) \
  X(cancel)                       \
  X(deleteLabel)                  \
  X(save)                         \
  X(nameRequired)                 \
  X(nameHasControlCharacters)     \
  X(nameTooLong)                  \
  X(listReading)                  \
  X(backupUnreadable)             \
  X(pointsRequired)               \
  X(createCheckpoint) \
  X(checkpointCreated) \
  X(checkpointHint) \
  X(noCheckpoints) \
  X(noDeletedClasses) \
  X(restore) \
  X(restoreCheckpointTitle) \
  X(checkpointRestored) \
  X(deleteCheckpointTitle) \
  X(checkpointLabelField) \
  X(displayTitle) \
  X(displayDescription) \
  X(averageDecimalsLabel) \
  X(oneDecimal) \
  X(twoDecimals) \
  X(poorResultsLabel) \
  X(poorResultsOff) \
  X(poorResultsMoreThanThird) \
  X(poorResultsMoreThanHalf) \
  X(backupTitle) \
  X(backupDescription) \
  X(exportBackup) \
  X(importBackup) \
  X(backupSaved) \
  X(backupFileType) \
  X(backupFromNewerVersion) \
  X(invalidBackup) \
  X(importBackupTitle) \
  X(encryptedBackupNote) \
  X(backupPasswordTitle) \
  X(backupPasswordMessage) \
  X(openBackup) \
  X(databaseUnopenable) \
  X(databaseWayForward) \
  X(databaseDamaged) \
  X(databaseFromNewerVersion) \
  X(databaseNotAFile) \
  X(databaseUnreadable) \
  X(technicalDetails) \
  X(forgotPassword) \
  X(forgotPasswordWayForward) \
  X(restoreFromBackup) \
  X(startOver) \
  X(startOverTitle) \
  X(plainReplacedTitle) \
  X(encryptReplaced) \
  X(setAsideUnreadable) \
  X(setAsideForeign) \
  X(setAsideNewer) \
  X(diskFullNothingChanged) \
  X(installFailedDataKept) \
  X(autoBackupTitle) \
  X(autoBackupOffStatus) \
  X(autoBackupChooseFolder) \
  X(autoBackupChooseFolderTitle) \
  X(autoBackupTurnOff) \
  X(autoBackupKeep) \
  X(autoBackupNow) \
  X(autoBackupNone) \
  X(autoBackupFolderUnreachable) \
  X(autoBackupFailed) \
  X(autoBackupDataDiskFull) \
  X(autoBackupEncryptedNote) \
  X(autoBackupRunning) \
  X(autoBackupCloseAnyway) \
  X(passwordTitle) \
  X(passwordEncryptedDescription) \
  X(passwordNotSetDescription) \
  X(setPassword) \
  X(changePassword) \
  X(removePassword) \
  X(passwordSet) \
  X(passwordChanged) \
  X(passwordRemoved) \
  X(passwordWarning) \
  X(currentPassword) \
  X(newPassword) \
  X(repeatPassword) \
  X(passwordRequired) \
  X(passwordsDiffer) \
  X(presetsTitle) \
  X(presetsDescription) \
  X(defaultBadge) \
  X(makeDefault) \
  X(editPresetTitle) \
  X(lastPresetCannotBeDeleted) \
  X(deletePresetMessage) \
  X(invalidPresetBounds) \
  X(percentSign) \
  X(updatesTitle) \
  X(noUpdateCheck) \
  X(autoUpdateCheck) \
  X(upToDate) \
  X(updateCheckFailed) \
  X(download) \
  X(checkNow) \
  X(appTitle)                      \
  X(pageNotFound)                  \
  X(pageCannotBeShown)             \
  X(lockedTitle)                   \
  X(lockedDescription)             \
  X(passwordPlaceholder)           \
  X(unlock)                        \
  X(wrongPassword)                 \
  X(collapseSidebar)               \
  X(expandSidebar)                 \
  X(classesSection)                \
  X(newClass)                      \
  X(updateAvailable)               \
  X(deletedClasses)                \
  X(settings)                      \
  X(noClassesYet)                  \
  X(chooseOrCreateClass)           \
  X(classMissing)                  \
  X(edit)                          \
  X(report)                        \
  X(newSchoolYear)                 \
  X(checkpoints)                   \
  X(deleteClass)                   \
  X(studentsTab)                   \
  X(subjectsTab)                   \
  X(overviewTab)                   \
  X(noStudentsInClass)             \
  X(noSubjectsInClass)             \
  X(addStudent) \
  X(editStudentTitle) \
  X(inactiveBadge) \
  X(deactivate) \
  X(reactivate) \
  X(deleteStudentMessage) \
  X(choosePicture) \
  X(newAvatar) \
  X(removePicture) \
  X(firstNameLabel) \
  X(lastNameLabel) \
  X(namesRequired) \
  X(pictureUnreadable) \
  X(picturesGroup) \
  X(studentMissing) \
  X(createTracksFirst) \
  X(absentBadge) \
  X(noGradesYet) \
  X(noValue) \
  X(suggestion) \
  X(differsFromSuggestion) \
  X(resetToSuggestion) \
  X(addSubject) \
  X(subjectNameLabel) \
  X(subjectNamePlaceholder) \
  X(renameSubjectTitle) \
  X(openLabel) \
  X(moveUp) \
  X(moveDown) \
  X(rename) \
  X(deleteSubjectMessage) \
  X(tracksLabel) \
  X(noTracksHint) \
  X(addTrack) \
  X(editTrackTitle) \
  X(deleteTrackMessage) \
  X(trackNameLabel) \
  X(trackNamePlaceholder) \
  X(weightLabel) \
  X(weightPlaceholder) \
  X(weightInvalid) \
  X(subjectMissing) \
  X(newExam) \
  X(noExamsYet) \
  X(pointsBadge) \
  X(midtermOption) \
  X(finalTermOption) \
  X(editClassTitle)                \
  X(nameLabel)                     \
  X(classNamePlaceholder)          \
  X(schoolYearLabel)               \
  X(secondHalfStartLabel)          \
  X(create)                        \
  X(classCopied)                   \
  X(classDeleted)                  \
  X(deleteClassMessage)            \
  X(examMissing) \
  X(gradingModeLabel) \
  X(modeDirect) \
  X(modePoints) \
  X(editExam) \
  X(deleteExam) \
  X(newExamTitle) \
  X(dateLabel) \
  X(absentLabel) \
  X(undoAction) \
  X(shortcutsExam) \
  X(shortcutNextStudent) \
  X(shortcutPreviousStudent) \
  X(shortcutAbsent) \
  X(shortcutUndo) \
  X(gradePlaceholder) \
  X(pointsPlaceholder) \
  X(invalidGrade) \
  X(switchConfirm) \
  X(switchToDirectTitle) \
  X(switchToDirectMessage) \
  X(switchToPointsTitle) \
  X(switchToPointsMessage) \
  X(invalidGradingKey) \
  X(deleteExamMessage) \
  X(gradingKeyTitle) \
  X(totalPointsLabel) \
  X(cutPointsConfirm) \
  X(resultNotSaved) \
  X(fromPercentHeader) \
  X(fromPointsHeader) \
  X(applyPreset) \
  X(saveAsPreset) \
  X(presetSaved) \
  X(statisticsTitle) \
  X(averageLabel) \
  X(distributionLabel) \
  X(resultSlips) \
  X(includeAbsentStudents) \
  X(absentResult) \
  X(notGradedResult) \
  X(countRow) \
  X(shortcutsTitle) \
  X(shortcutsGeneral) \
  X(shortcutsScreens) \
  X(shortcutsClass) \
  X(shortcutShowShortcuts) \
  X(shortcutSettings) \
  X(shortcutBack) \
  X(shortcutCreate) \
  X(shortcutReport) \
  X(shortcutStudentsTab) \
  X(shortcutSubjectsTab) \
  X(shortcutOverviewTab) \
  X(shortcutFind) \
  X(filterStudents)

class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;

  // The canonical locale name of this catalogue.
  virtual std::string localeName() const = 0;

#define VIDARORADI_DECLARE_TEXT(key) virtual std::string key() const = 0;
  VIDARORADI_FIXED_TEXTS(VIDARORADI_DECLARE_TEXT)
#undef VIDARORADI_DECLARE_TEXT

  // Parametrised messages. Values are inserted as given, without added blanks.
  virtual std::string errorMessage(std::string_view message) const = 0;
  virtual std::string databaseError(std::string_view message) const = 0;
  // The error state of a database that cannot be opened, naming the file, and its detail.
  virtual std::string technicalFile(std::string_view file) const = 0;
  virtual std::string technicalMessage(std::string_view message) const = 0;
  virtual std::string startOverMessage(std::string_view file, std::string_view directory) const = 0;
  virtual std::string installFailed(std::string_view reason) const = 0;
  // The plain databases under "replaced", one path a line.
  virtual std::string plainReplacedMessage(std::string_view files) const = 0;
  virtual std::string damagedReplacedMessage(std::string_view files) const = 0;
  virtual std::string duplicateClassTitle(std::string_view name) const = 0;
  virtual std::string deleteClassTitle(std::string_view name) const = 0;
  virtual std::string deleteStudentTitle(std::string_view name) const = 0;
  virtual std::string deleteSubjectTitle(std::string_view name) const = 0;
  virtual std::string deleteTrackTitle(std::string_view name) const = 0;
  virtual std::string deleteExamTitle(std::string_view name) const = 0;
  virtual std::string deletePresetTitle(std::string_view name) const = 0;
  virtual std::string deletedAt(std::string_view date) const = 0;
  virtual std::string createdOn(std::string_view date) const = 0;
  virtual std::string deleteCheckpointDescription(std::string_view dateTime) const = 0;
  virtual std::string restoreCheckpointDescription(std::string_view dateTime) const = 0;
  virtual std::string importBackupDescription(std::string_view dateTime) const = 0;
  // A checkpoint kind's label with the checkpoint's label: "Manuell · Zeugnis".
  virtual std::string kindWithLabel(std::string_view kind, std::string_view label) const = 0;
  // A deleted class in its list: "7b (24/25) – Gelöscht am 05.03.2025, 14:07".
  virtual std::string deletedClassTitle(std::string_view classLabel,
                                        std::string_view deletedAt) const = 0;
  // "Letzte automatische Sicherung: 15.12.2026, 14:03".
  virtual std::string autoBackupLast(std::string_view dateTime) const = 0;
  // The chosen folder of the automatic backups: "Ordner: /media/stick".
  virtual std::string autoBackupFolder(std::string_view path) const = 0;
  // The suggested backup file name for a date "2025-03-05".
  virtual std::string backupFileName(std::string_view isoDate) const = 0;
  // One bound of a preset: "1: 92 %".
  virtual std::string presetBound(int grade, std::string_view percent) const = 0;
  // The label of a bound field in the preset dialog: "Note 1".
  virtual std::string presetGradeLabel(int grade) const = 0;
  // The label of a checkpoint kind by its stored name; an unknown name is shown as it is.
  virtual std::string checkpointKind(std::string_view kindName) const = 0;
  virtual std::string classReportTitle(std::string_view name) const = 0;
  virtual std::string studentReportTitle(std::string_view name) const = 0;
  virtual std::string examReportTitle(std::string_view name) const = 0;
  virtual std::string trackAverage(std::string_view average) const = 0;
  virtual std::string weightShare(std::string_view first, std::string_view second) const = 0;
  virtual std::string gradedCount(long long graded, long long total) const = 0;
  virtual std::string notGradedCount(long long count) const = 0;
  virtual std::string absentCount(long long count) const = 0;
  virtual std::string invalidPoints(std::string_view maximum) const = 0;
  // Ticking "Abwesend" removed a result: "Anna Berg ist abwesend, das Ergebnis 2- wurde entfernt."
  virtual std::string resultRemovedAbsent(std::string_view name, std::string_view result) const = 0;
  // Lowering the total: "3 Ergebnisse liegen über 2 Punkten und werden auf 2 gesetzt."
  virtual std::string pointsCut(long long count, std::string_view total) const = 0;
  virtual std::string studentCount(long long count) const = 0;
  virtual std::string participantsHidden(long long count) const = 0;
  virtual std::string installedVersion(std::string_view version) const = 0;
  virtual std::string updateAvailableVersion(std::string_view version) const = 0;
  virtual std::string schoolYearSubtitle(std::string_view schoolYear) const = 0;
  // Students, subjects and overview: "Durchschnitt " {average}, {grade} " (Vorschlag)",
  // {last} ", " {first}, {first} " " {last}, {first} " · " {second}.
  virtual std::string averageWithValue(std::string_view average) const = 0;
  virtual std::string suggestedValue(std::string_view grade) const = 0;
  virtual std::string studentListName(std::string_view lastName, std::string_view firstName) const = 0;
  virtual std::string studentFullName(std::string_view firstName, std::string_view lastName) const = 0;
  virtual std::string dotJoined(std::string_view first, std::string_view second) const = 0;
  // A label with its detail in brackets: "7b (24/25)".
  virtual std::string labelWithDetail(std::string_view label, std::string_view detail) const = 0;
  virtual std::string gradeLabel(int grade) const = 0;
  virtual std::string gradeSixBelow(std::string_view points) const = 0;
  virtual std::string barTooltip(long long count, std::string_view percent) const = 0;
  // "7 von 18 Arbeiten (39 %) schlechter als ausreichend – die Arbeit muss der Schulleitung
  // vorgelegt werden."
  virtual std::string poorResultsWarning(long long poor, long long graded,
                                         long long percent) const = 0;
  // Result slips: "Rückmeldungen KA 1", "Ergebnis: " {result}, {points} " von " {total}
  // " Punkten", "Note " {grade}, "Klassendurchschnitt: " {average}.
  virtual std::string slipsTitle(std::string_view examName) const = 0;
  virtual std::string slipResult(std::string_view result) const = 0;
  virtual std::string slipPoints(std::string_view points, std::string_view total) const = 0;
  virtual std::string slipGrade(std::string_view grade) const = 0;
  virtual std::string classAverage(std::string_view average) const = 0;
  // The grade trend's name: "Notenverlauf: " {grades}.
  virtual std::string gradeTrend(std::string_view grades) const = 0;
  virtual std::string examSubtitle(std::string_view subject, std::string_view track,
                                   std::string_view date) const = 0;
  // Student lists and grade export: "Spalte " {n}, "Punkte von " {total}, the preview's
  // summary, "Schüler importiert" and the question before a file is replaced.
  virtual std::string columnNumber(long long number) const = 0;
  virtual std::string pointsOutOf(std::string_view total) const = 0;
  virtual std::string importSummary(long long imported, long long skipped) const = 0;
  virtual std::string studentsImported(long long count) const = 0;
  virtual std::string replaceFileTitle(std::string_view name) const = 0;
};

// True when the locale's language, after replacing deprecated codes ("iw" by "he"), is one
// the program has a catalogue for: German only.
bool isSupported(std::string_view locale);

// The language code of a locale name such as "de_DE.UTF-8", "de-AT" or "iw", lower case,
// with deprecated codes replaced by their current ones.
std::string languageCode(std::string_view locale);

// The catalogue for the locale. Throws std::invalid_argument for an unsupported language.
const AppLocalizations& lookupAppLocalizations(std::string_view locale);

}  // namespace vidaroradi::l10n
