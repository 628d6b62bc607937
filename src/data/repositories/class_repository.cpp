/*
 * Implements ClassRepository on AppDatabase. The two watch methods return live queries that depend
 * only on tables::schoolClasses and rerun their read when that table changes. Each change is one
 * database write. Creating and duplicating hand their write to writer_.markCoveredWhenDone,
 * updating runs through writer_.write for the class's id, and removing records a beforeDelete
 * checkpoint before the delete inside the same write. insertClass is shared by create and
 * duplicate, so every new class starts with the default second half-year start, whatever the
 * source class had.
 */
#include "data/repositories/class_repository.h"

#include <algorithm>
#include <utility>

#include "data/repositories/row_checks.h"
#include "data/text_order.h"
#include "l10n/formatting.h"

namespace vidaroradi::data {

namespace {

// Returns the id that context.insert answers for the new row. The second half-year start is
// derived from startYear: startYear 2024 gives 1 February 2025.
std::int64_t insertClass(WriteContext& context, const std::string& name, int startYear) {
  return context.insert(
      SchoolClassPatch{.name = name,
                       .startYear = startYear,
                       .secondHalfStart = ClassRepository::defaultSecondHalfStart(startYear)});
}

}  // namespace

ClassRepository::ClassRepository(AppDatabase& database, ClassWriter& writer,
                                 CheckpointService& checkpoints)
    : database_(database), writer_(writer), checkpoints_(checkpoints) {}

domain::DateTime ClassRepository::defaultSecondHalfStart(int startYear) {
  // Month 2, day 1 of the calendar year after startYear; for startYear 2023 this is 2024-02-01 at
  // midnight.
  return l10n::localDateTime(startYear + 1, 2, 1);
}

std::shared_ptr<LiveQuery<std::vector<SchoolClass>>> ClassRepository::watchAll() {
  return data::watch(database_.shared_from_this(), {tables::schoolClasses},
               [](ReadContext& context) {
                 // The rows come back without an order from the engine; all ordering is done below
                 // in C++.
                 auto classes = context.select<SchoolClass>();
                 // Newest school year first, then the names in German dictionary order
                 // (data/text_order.h), which the engine does not know.
                 std::vector<std::pair<GermanOrderKey, SchoolClass>> keyed;
                 // Each name's key is built once here rather than inside the comparator, so a name
                 // is converted a single time instead of on every comparison.
                 keyed.reserve(classes.size());
                 for (auto& c : classes) keyed.emplace_back(GermanOrderKey(c.name), std::move(c));
                 // stable_sort keeps the select's order for two classes with the same year and
                 // equal keys.
                 std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
                   if (a.second.startYear != b.second.startYear) {
                     // A 2025 class sorts before a 2024 class; only within the same year is the
                     // name key compared.
                     return a.second.startYear > b.second.startYear;
                   }
                   return a.first < b.first;
                 });
                 // The elements of classes were moved into keyed, so the vector is cleared and
                 // refilled in sorted order rather than reallocated.
                 classes.clear();
                 for (auto& entry : keyed) classes.push_back(std::move(entry.second));
                 return classes;
               });
}

std::shared_ptr<LiveQuery<std::optional<SchoolClass>>> ClassRepository::watch(
    std::int64_t classId) {
  return data::watch(database_.shared_from_this(), {tables::schoolClasses},
                     [classId](ReadContext& context) {
                       // Answers an empty optional when no row has this id; because the query
                       // reruns on table changes, a class that is deleted later turns into none.
                       return context.findById<SchoolClass>(classId);
                     });
}

Task<std::int64_t> ClassRepository::create(std::string name, int startYear) {
  // The name is moved into the write's lambda; the id that the insert answers is the task's result
  // after markCoveredWhenDone.
  return writer_.markCoveredWhenDone(database_.write([name = std::move(name), startYear](WriteContext& c) {
                         return insertClass(c, name, startYear);
                       }));
}

Task<void> ClassRepository::update(std::int64_t classId, std::string name,
                                   domain::DateTime secondHalfStart, int startYear) {
  // Unlike create, this goes through writer_.write keyed by classId, and the patch sets name,
  // start year and second half-year start together.
  return writer_.write(classId, [=, name = std::move(name)](WriteContext& context) {
    updateExisting(context, classId,
                   SchoolClassPatch{.name = name,
                                    .startYear = startYear,
                                    .secondHalfStart = secondHalfStart});
  });
}

Task<void> ClassRepository::remove(std::int64_t classId) {
  // The clock is taken from checkpoints_ when remove is called and only invoked inside the
  // transaction to stamp the checkpoint. The checkpoint is created before the class is removed, so
  // both are part of one write; if the removal throws, the checkpoint is not kept either.
  return database_.write([classId, clock = checkpoints_.clock()](WriteContext& context) {
    CheckpointService::create(context, classId, domain::CheckpointKind::beforeDelete,
                              std::nullopt, clock());
    removeExisting<SchoolClass>(context, classId);
  });
}

Task<std::int64_t> ClassRepository::duplicate(std::int64_t sourceId, std::string name,
                                              int startYear) {
  return writer_.markCoveredWhenDone(
      database_.write([sourceId, name = std::move(name), startYear](WriteContext& context) {
        requireById<SchoolClass>(context, sourceId);  // else the copy would be an empty class
        // The copy gets the default second half-year start for its new startYear, not the source
        // class's date.
        const std::int64_t newId = insertClass(context, name, startYear);
        // Only students whose "active" column is nonzero are copied. Their new ids are not kept
        // because nothing copied below refers to students.
        for (const Student& student :
             context.select<Student>("WHERE \"class_id\" = ? AND \"active\" <> 0", sourceId)) {
          context.insert(StudentPatch{.classId = newId,
                                      .firstName = student.firstName,
                                      .lastName = student.lastName,
                                      .picture = student.picture,
                                      .avatarSeed = student.avatarSeed});
        }
        // Each subject's new id is needed to attach its tracks: tracks are read by the old
        // subject.id and inserted under subjectId. Exams hang below tracks and are never read, so
        // none are copied.
        for (const Subject& subject : context.select<Subject>("WHERE \"class_id\" = ?", sourceId)) {
          const std::int64_t subjectId = context.insert(
              SubjectPatch{.classId = newId, .name = subject.name, .position = subject.position});
          for (const Track& track :
               context.select<Track>("WHERE \"subject_id\" = ?", subject.id)) {
            context.insert(TrackPatch{.subjectId = subjectId,
                                      .name = track.name,
                                      .weight = track.weight,
                                      .position = track.position});
          }
        }
        // If any insert throws, the whole write fails and no part of the copy remains.
        return newId;
      }));
}

}  // namespace vidaroradi::data
