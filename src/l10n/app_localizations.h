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
  X(cancel)                       \
  X(deleteLabel)                  \
  X(save)                         \
  X(nameRequired)                 \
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
  X(fromPercentHeader) \
  X(fromPointsHeader) \
  X(applyPreset) \
  X(saveAsPreset) \
  X(presetSaved) \
  X(statisticsTitle) \
  X(averageLabel) \
  X(distributionLabel)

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
  virtual std::string studentCount(long long count) const = 0;
  virtual std::string participantsHidden(long long count) const = 0;
  virtual std::string installedVersion(std::string_view version) const = 0;
  virtual std::string updateAvailableVersion(std::string_view version) const = 0;
  virtual std::string schoolYearSubtitle(std::string_view schoolYear) const = 0;
  // A label with its detail in brackets: "7b (24/25)".
  virtual std::string labelWithDetail(std::string_view label, std::string_view detail) const = 0;
  virtual std::string gradeLabel(int grade) const = 0;
  virtual std::string gradeSixBelow(std::string_view points) const = 0;
  virtual std::string barTooltip(long long count, std::string_view percent) const = 0;
  virtual std::string examSubtitle(std::string_view subject, std::string_view track,
                                   std::string_view date) const = 0;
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
