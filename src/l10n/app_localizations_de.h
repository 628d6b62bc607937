/*
 * Declares the German catalogue, a final subclass of AppLocalizations that overrides each text it
 * declares. The fixed texts take no arguments and are declared by expanding VIDARORADI_FIXED_TEXTS
 * with a one-line macro, so this class follows that list without naming its keys. The other
 * members are parameterised texts. They receive the values to insert, either already formatted as
 * text (string_view parameters) or as raw counts and grades (integer parameters), and return the
 * finished sentence as a new std::string.
 */
#pragma once

#include "l10n/app_localizations.h"

namespace vidaroradi::l10n {

// The German texts.
class AppLocalizationsDe final : public AppLocalizations {
 public:
  std::string localeName() const override;

// Each key given to this macro becomes the declaration of a const member of that name that returns
// std::string and overrides the base; the macro is undefined right after use so that the name is
// free for the next header that defines it.
#define VIDARORADI_OVERRIDE_TEXT(key) std::string key() const override;
  // Every key in the fixed list becomes a declared override here, so a key added to that list also
  // needs a German definition for this class, or the class cannot link.
  VIDARORADI_FIXED_TEXTS(VIDARORADI_OVERRIDE_TEXT)
#undef VIDARORADI_OVERRIDE_TEXT

  std::string errorMessage(std::string_view message) const override;
  // From here on, each text takes its inserted parts as std::string_view, so callers can pass
  // literals or std::string alike.
  std::string databaseError(std::string_view message) const override;
  std::string technicalFile(std::string_view file) const override;
  std::string technicalMessage(std::string_view message) const override;
  std::string startOverMessage(std::string_view file, std::string_view directory) const override;
  std::string installFailed(std::string_view reason) const override;
  std::string plainReplacedMessage(std::string_view files) const override;
  std::string damagedReplacedMessage(std::string_view files) const override;
  std::string duplicateClassTitle(std::string_view name) const override;
  std::string deleteClassTitle(std::string_view name) const override;
  std::string deleteStudentTitle(std::string_view name) const override;
  std::string deleteSubjectTitle(std::string_view name) const override;
  std::string deleteTrackTitle(std::string_view name) const override;
  std::string deleteExamTitle(std::string_view name) const override;
  std::string deletePresetTitle(std::string_view name) const override;
  std::string deletedAt(std::string_view date) const override;
  std::string createdOn(std::string_view date) const override;
  std::string deleteCheckpointDescription(std::string_view dateTime) const override;
  std::string restoreCheckpointDescription(std::string_view dateTime) const override;
  std::string importBackupDescription(std::string_view dateTime) const override;
  std::string kindWithLabel(std::string_view kind, std::string_view label) const override;
  std::string deletedClassTitle(std::string_view classLabel,
                                std::string_view deletedAt) const override;
  std::string autoBackupLast(std::string_view dateTime) const override;
  std::string autoBackupFolder(std::string_view path) const override;
  std::string backupFileName(std::string_view isoDate) const override;
  // The grade arrives as an int while the percent arrives already formatted, so formatting the
  // percent stays with the caller.
  std::string presetBound(int grade, std::string_view percent) const override;
  std::string presetGradeLabel(int grade) const override;
  std::string checkpointKind(std::string_view kindName) const override;
  std::string classReportTitle(std::string_view name) const override;
  std::string studentReportTitle(std::string_view name) const override;
  std::string examReportTitle(std::string_view name) const override;
  std::string trackAverage(std::string_view average) const override;
  std::string weightShare(std::string_view first, std::string_view second) const override;
  // The counts are passed as long long; the wording around them belongs to this catalogue.
  std::string gradedCount(long long graded, long long total) const override;
  std::string notGradedCount(long long count) const override;
  std::string absentCount(long long count) const override;
  std::string invalidPoints(std::string_view maximum) const override;
  std::string resultRemovedAbsent(std::string_view name, std::string_view result) const override;
  std::string studentCount(long long count) const override;
  std::string participantsHidden(long long count) const override;
  std::string installedVersion(std::string_view version) const override;
  std::string updateAvailableVersion(std::string_view version) const override;
  std::string schoolYearSubtitle(std::string_view schoolYear) const override;
  std::string averageWithValue(std::string_view average) const override;
  std::string suggestedValue(std::string_view grade) const override;
  // studentListName takes the last name before the first name and studentFullName the reverse;
  // both are string_view, so swapped arguments at a call site compile unnoticed.
  std::string studentListName(std::string_view lastName, std::string_view firstName) const override;
  std::string studentFullName(std::string_view firstName, std::string_view lastName) const override;
  std::string dotJoined(std::string_view first, std::string_view second) const override;
  std::string labelWithDetail(std::string_view label, std::string_view detail) const override;
  std::string gradeLabel(int grade) const override;
  std::string gradeSixBelow(std::string_view points) const override;
  std::string pointsCut(long long count, std::string_view total) const override;
  std::string barTooltip(long long count, std::string_view percent) const override;
  // The percent arrives as a whole number here, not as formatted text like the string_view
  // percents above.
  std::string poorResultsWarning(long long poor, long long graded,
                                 long long percent) const override;
  std::string slipsTitle(std::string_view examName) const override;
  std::string slipResult(std::string_view result) const override;
  std::string slipPoints(std::string_view points, std::string_view total) const override;
  std::string slipGrade(std::string_view grade) const override;
  std::string classAverage(std::string_view average) const override;
  std::string gradeTrend(std::string_view grades) const override;
  // The three parts come in the order subject, track, date; like the name pair above, a swapped
  // argument compiles unnoticed.
  std::string examSubtitle(std::string_view subject, std::string_view track,
                           std::string_view date) const override;
  std::string columnNumber(long long number) const override;
  std::string pointsOutOf(std::string_view total) const override;
  std::string importSummary(long long imported, long long skipped) const override;
  std::string studentsImported(long long count) const override;
  std::string replaceFileTitle(std::string_view name) const override;
};

}  // namespace vidaroradi::l10n
