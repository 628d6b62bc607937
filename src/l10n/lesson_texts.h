/*
 * Holds the German lesson-record texts in a stateless class whose members each return a new
 * std::string. Most members are fixed sentences. The rest splice their arguments into a template,
 * using the singular only for a count of exactly one. The shared instance comes from
 * lessonTexts(), so callers need not construct their own.
 */
#pragma once

// The texts of the lesson record (the lesson screen, the subject screen's lessons, the
// student screen's record, the take-over and the attendance columns), German only like the
// rest of the catalogue; kept beside the main catalogue so that its list does not grow by a
// whole area at once.

#include <string>
#include <string_view>

#include "domain/lesson_record.h"

namespace vidaroradi::l10n {

// Has no data members, so every instance gives the same texts.
class LessonTexts {
 public:
  std::string lessonsHeading() const { return "Stunden"; }
  std::string recordLesson() const { return "Stunde erfassen"; }
  std::string hoursLabel() const { return "Anzahl Stunden"; }
  std::string noLessons() const { return "Noch keine Stunden erfasst."; }
  std::string openLesson() const { return "Stunde öffnen"; }
  std::string deleteLesson() const { return "Stunde löschen"; }
  std::string deleteLessonDescription() const {
    return "Anwesenheit, Bewertungen und Notizen dieser Stunde werden gelöscht.";
  }
  std::string outsideSchoolYear() const {
    return "Das Datum liegt außerhalb des Schuljahres der Klasse.";
  }
  std::string lessonMissing() const { return "Diese Stunde gibt es nicht mehr."; }
  std::string lessonNotSaved() const { return "Nicht gespeichert"; }

  std::string present() const { return "anwesend"; }
  std::string missing() const { return "fehlt"; }
  std::string late() const { return "verspätet"; }
  std::string excused() const { return "entschuldigt"; }
  std::string homeworkMissing() const { return "HA fehlt"; }
  std::string attendanceLabel() const { return "Anwesenheit"; }
  std::string minutesLabel() const { return "Minuten"; }
  std::string minutesShort() const { return "Min."; }
  std::string markLabel() const { return "Bewertung"; }
  std::string noteLabel() const { return "Notiz"; }
  std::string noteTooLong() const { return "Höchstens 500 Zeichen."; }
  std::string minutesInvalid() const { return "Minuten: 1 bis 240."; }

  std::string takeOver() const { return "Als Note übernehmen"; }
  std::string takeOverDescription() const {
    return "Die Vorschläge aus den Bewertungen werden als Noten eingetragen.";
  }
  std::string trackLabel() const { return "Bereich"; }
  std::string halfYearLabel() const { return "Halbjahr"; }
  // Any term other than midterm gives the second half-year.
  std::string halfYear(domain::Term term) const {
    return term == domain::Term::midterm ? "1. Halbjahr" : "2. Halbjahr";
  }
  // "Mitarbeit 1. Halbjahr": the track's name and the half-year.
  std::string takeOverName(std::string_view track, domain::Term term) const {
    return std::string(track) + " " + halfYear(term);
  }
  // The name is set between German low and high quotation marks.
  std::string takeOverUpdateTitle(std::string_view name) const {
    return "„" + std::string(name) + "“ aktualisieren?";
  }
  std::string takeOverUpdateDescription() const {
    return "Die Note gibt es schon. Die Vorschläge ersetzen die eingetragenen Noten; es "
           "entsteht keine zweite Note.";
  }
  std::string update() const { return "Aktualisieren"; }
  std::string takenOver() const { return "Als Note übernommen"; }
  std::string needsTrack() const { return "Zuerst einen Bereich anlegen."; }

  std::string lessonTitle(std::string_view date) const { return "Stunde am " + std::string(date); }
  std::string doubleLesson() const { return "Doppelstunde"; }
  std::string lessonCount(long long hours) const {
    // The singular is used only for exactly 1: 1 gives "1 Stunde", while 0 and 2 give "0 Stunden"
    // and "2 Stunden".
    return std::to_string(hours) + (hours == 1 ? " Stunde" : " Stunden");
  }

  // The student screen's record.
  std::string recordHeading() const { return "Mitarbeit und Anwesenheit"; }
  std::string noRecord() const { return "Keine Stunden in diesem Halbjahr."; }
  // "Vorschlag 2,3 (aus 4 Bewertungen)".
  std::string suggestion(std::string_view value, long long count) const {
    // Same plural rule as lessonCount: a count of 1 gives "(aus 1 Bewertung)" and any other count
    // gives "Bewertungen". The value is inserted as given, so the caller supplies the decimal
    // comma.
    return "Vorschlag " + std::string(value) + " (aus " + std::to_string(count) +
           (count == 1 ? " Bewertung)" : " Bewertungen)");
  }
  std::string noSuggestion() const { return "Kein Vorschlag (keine Bewertungen)"; }
  // "12 Stunden · 2 gefehlt (1 entschuldigt, 1 unentschuldigt) · 15 Min. verspätet · 1× HA fehlt"
  std::string totalsLine(const domain::AttendanceTotals& totals) const {
    // The lesson count, the missed total with its excused and unexcused split, and the late
    // minutes are always written, even when zero; lessonCount supplies the plural for the first
    // part.
    std::string line = lessonCount(totals.lessons) + " · " + std::to_string(totals.missed) +
                       " gefehlt (" + std::to_string(totals.missedExcused) + " entschuldigt, " +
                       std::to_string(totals.missedUnexcused) + " unentschuldigt) · " +
                       std::to_string(totals.minutesLate) + " Min. verspätet";
    // The homework part is the only optional one: with homeworkMissing at 0, the line ends at
    // "Min. verspätet".
    if (totals.homeworkMissing > 0) {
      line += " · " + std::to_string(totals.homeworkMissing) + "× HA fehlt";
    }
    return line;
  }

  // Attendance columns (overview, reports, export).
  std::string missedColumn() const { return "Fehlstunden"; }
  std::string unexcusedColumn() const { return "unentschuldigt"; }
  std::string minutesLateColumn() const { return "Min. verspätet"; }
  std::string showAttendance() const { return "Fehlzeiten zeigen"; }

  // The shortcuts window.
  std::string shortcutsGroup() const { return "Stunde erfassen"; }
  // The minus signs here are the typographic minus, not a hyphen.
  std::string shortcutMarks() const { return "Bewertung ++ bis −−"; }
  std::string shortcutMarkSigns() const { return "Bewertung +, o, − oder keine"; }
  std::string shortcutPresentOrMissing() const { return "Anwesend, fehlt"; }
  std::string shortcutLate() const { return "Verspätet, dann die Minuten"; }
  std::string shortcutExcusedOrHomework() const { return "Entschuldigt, Hausaufgabe fehlt"; }
  std::string shortcutNote() const { return "Notiz schreiben"; }
  std::string shortcutMoveStudent() const { return "Nächster, voriger Schüler"; }
};

// The one shared instance; it lives for the rest of the program.
const LessonTexts& lessonTexts();

}  // namespace vidaroradi::l10n
