#pragma once

// The student screen's lesson record: per subject and half-year the lessons, missed lessons
// (excused and unexcused), minutes late, missing homework, the suggestion the marks give, and
// the marks themselves with their dates and notes, as a teacher shows them in a talk with
// parents. Hidden while the class has no lessons. Follows the class's lesson record.

#include <gtkmm/box.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/services/async_value.h"
#include "app/services/service_container.h"
#include "data/lesson_record.h"

namespace vidaroradi::features {

class StudentRecordSection : public Gtk::Box {
 public:
  StudentRecordSection(app::ServiceContainer& services, std::int64_t classId,
                       std::int64_t studentId);

  // Every line shown, top to bottom.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void set(const app::AsyncValue<data::LessonRecordRef>& value);

  app::ServiceContainer& services_;
  std::int64_t studentId_;
  std::vector<std::string> lines_;
  app::Subscription record_;
};

// The lines of one student's record, as the section shows them (also for the reports).
struct RecordBlock {
  std::string title;                 // "Mathematik · 1. Halbjahr"
  std::vector<std::string> summary;  // the totals and the suggestion
  std::vector<std::string> lessons;  // "01.10.2024 · ++ · Notiz"
};
std::vector<RecordBlock> recordBlocks(const data::LessonRecord& record, std::int64_t studentId,
                                      int averageDecimals);

}  // namespace vidaroradi::features
