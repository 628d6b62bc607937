/*
 * Turns one student's share of the class lesson record into text blocks per subject and half-year,
 * and shows them as cards. recordBlocks does the pure work: for each subject with lessons and each
 * of the two terms it gives a title, the totals and suggestion lines, and one line per lesson.
 * StudentRecordSection listens to the record, flattens the blocks into lines_, rebuilds its labels
 * only when those lines change, and hides itself when there is no block.
 */
#include "features/lessons/student_record_section.h"

#include <gtkmm/label.h>

#include "app/app_services.h"
#include "app/average_format.h"
#include "app/lesson_services.h"
#include "app/views/labels.h"
#include "domain/averages.h"
#include "l10n/formatting.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::features {

namespace {

using l10n::lessonTexts;

// Starts from the date and adds, each after " · ", the mark, missing or late, missing homework and
// the note. For example a mark, late attendance and the note "Talk" give "<date> · <mark> · <late
// text> · Talk". Missing and late never both appear, since attendance holds one value.
std::string lessonLine(const data::MarkedLesson& lesson) {
  const auto& texts = lessonTexts();
  std::string line = l10n::formatDate(lesson.date);
  if (lesson.mark) line += " · " + std::string(domain::markText(*lesson.mark));
  if (lesson.attendance == domain::Attendance::missing) line += " · " + texts.missing();
  if (lesson.attendance == domain::Attendance::late) line += " · " + texts.late();
  if (lesson.homeworkMissing) line += " · " + texts.homeworkMissing();
  if (!lesson.note.empty()) line += " · " + lesson.note;
  return line;
}

}  // namespace

std::vector<RecordBlock> recordBlocks(const data::LessonRecord& record, std::int64_t studentId,
                                      int averageDecimals) {
  const auto& texts = lessonTexts();
  std::vector<RecordBlock> blocks;
  std::vector<data::Subject> subjects;
  for (const auto& subject : record.subjectsWithLessons()) subjects.push_back(subject);
  for (const data::Subject& subject : subjects) {
    // Midterm comes before finalTerm, so each subject's blocks appear in that order.
    for (domain::Term term : {domain::Term::midterm, domain::Term::finalTerm}) {
      // The half-year period comes from the class for each term, and the student's record is taken
      // for that subject and period.
      const auto period = data::halfYearOf(record.schoolClass(), term);
      const auto studentRecord = record.recordOf(studentId, subject.id, period);
      // A half-year with no lessons for this student gives no block; a subject with none in either
      // half-year is left out entirely.
      if (studentRecord.totals.lessons == 0) continue;
      RecordBlock block;
      block.title = subject.name + " · " + texts.halfYear(term);
      block.summary.push_back(texts.totalsLine(studentRecord.totals));
      // With a suggestion, its value is formatted to averageDecimals places and shown together
      // with its count; without one, the noSuggestion text is used.
      block.summary.push_back(
          studentRecord.suggestion
              ? texts.suggestion(domain::formatAverage(studentRecord.suggestion->value,
                                                       averageDecimals),
                                 studentRecord.suggestion->count)
              : texts.noSuggestion());
      for (const auto& lesson : studentRecord.lessons) block.lessons.push_back(lessonLine(lesson));
      blocks.push_back(std::move(block));
    }
  }
  return blocks;
}

StudentRecordSection::StudentRecordSection(app::ServiceContainer& services,
                                           std::int64_t classId, std::int64_t studentId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), services_(services), studentId_(studentId) {
  // With no_show_all set, a show_all from a parent does not reveal the section; it shows or hides
  // itself in set().
  set_no_show_all(true);
  const auto& key = app::services::lessonRecord(classId);
  record_ = services_.listen<app::AsyncValue<data::LessonRecordRef>>(
      key, [this](const auto& value) { set(value); });
  set(services_.read(key));
}

void StudentRecordSection::set(const app::AsyncValue<data::LessonRecordRef>& value) {
  // Loading, errors and an empty record reference leave the current labels and lines_ as they are.
  if (!value.isData() || !*value.value()) return;
  const data::LessonRecord& record = **value.value();
  const auto blocks =
      recordBlocks(record, studentId_, services_.read(app::services::averageDecimals));
  std::vector<std::string> lines;
  // The heading is counted in lines_ only when there are blocks, matching the title label packed
  // below.
  if (!blocks.empty()) lines.push_back(lessonTexts().recordHeading());
  for (const auto& block : blocks) {
    lines.push_back(block.title);
    lines.insert(lines.end(), block.summary.begin(), block.summary.end());
    lines.insert(lines.end(), block.lessons.begin(), block.lessons.end());
  }
  // Unchanged lines leave the widgets alone, so a reload with the same content rebuilds nothing.
  if (lines == lines_) return;
  lines_ = lines;
  // The labels are managed: taking them out destroys them.
  for (Gtk::Widget* child : get_children()) remove(*child);
  if (blocks.empty()) {
    // lines_ is empty here as well, so the next result without blocks returns at the comparison
    // above.
    hide();
    return;
  }
  pack_start(*app::makeLabel(lessonTexts().recordHeading(), "section-title"), Gtk::PACK_SHRINK);
  for (const auto& block : blocks) {
    // The cards and labels are managed widgets, owned by the box they are packed into.
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    card->get_style_context()->add_class("card");
    card->pack_start(*app::makeLabel(block.title, "semibold"), Gtk::PACK_SHRINK);
    for (const auto& line : block.summary) card->pack_start(*app::makeLabel(line), Gtk::PACK_SHRINK);
    for (const auto& line : block.lessons) {
      auto* label = app::makeLabel(line, "muted");
      label->set_line_wrap(true);
      card->pack_start(*label, Gtk::PACK_SHRINK);
    }
    pack_start(*card, Gtk::PACK_SHRINK);
  }
  show_all();
  show();
}

}  // namespace vidaroradi::features
