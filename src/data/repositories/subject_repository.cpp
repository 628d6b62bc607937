/*
 * Keeps the subjects of a class and the tracks of a subject, each kept as an ordered list through
 * a position column. A new item goes after its last sibling (nextPosition), and a move renumbers
 * all siblings (moveAmongSiblings). Every change runs through the class writer: a new subject with
 * the class given, every other change with the class read first from the subject, or for a track
 * through its subject. watchForClass reads subjects and tracks in one joined query and folds the
 * rows into one entry per subject.
 */
#include "data/repositories/subject_repository.h"

#include <algorithm>
#include <utility>

#include "data/checkpoints/class_writer.h"
#include "data/repositories/class_size.h"
#include "data/repositories/class_write.h"
#include "data/repositories/row_checks.h"

namespace vidaroradi::data {

namespace {

// The position after the last sibling, or 0 without siblings. `table` and `parent` are fixed
// identifiers of this file.
int nextPosition(const ReadContext& context, std::string_view table, std::string_view parent,
                 std::int64_t parentId) {
  // Uses the highest position, not the count, so an item added after a deletion still ends last:
  // positions 0, 1 and 3 give 4.
  auto statement = context.connection().query("SELECT \"position\" FROM \"" + std::string(table) +
                                                  "\" WHERE \"" + std::string(parent) +
                                                  "\" = ? ORDER BY \"position\" DESC LIMIT 1",
                                              parentId);
  // No row means no sibling, so the first item gets position 0.
  if (!statement.step()) return 0;
  return static_cast<int>(statement.getInt64(0)) + 1;
}

// Moves the item one step among its siblings and renumbers them all 0 … n−1, so that gaps
// left by deletions and equal positions disappear with the first move.
void moveAmongSiblings(WriteContext& context, std::string_view table, std::string_view parent,
                       std::int64_t parentId, std::int64_t id, int step) {
  std::vector<std::int64_t> ids;
  {
    // Ties in position are broken by id, so siblings with equal positions have a fixed order
    // before renumbering; the braces end the statement's scope before the updates below.
    auto statement =
        context.connection().query("SELECT \"id\" FROM \"" + std::string(table) + "\" WHERE \"" +
                                       std::string(parent) + "\" = ? ORDER BY \"position\", \"id\"",
                                   parentId);
    while (statement.step()) ids.push_back(statement.getInt64(0));
  }
  auto found = std::find(ids.begin(), ids.end(), id);
  // An id that is not among this parent's children fails like a missing row.
  if (found == ids.end()) throw NoSuchElementError::row(table, id);
  auto count = static_cast<long>(ids.size());
  long index = found - ids.begin();
  // A move stops at the ends: with 4 siblings, index 0 and step −1 stays at 0, and index 2 and
  // step +5 goes to 3.
  long target = std::clamp(index + step, 0L, count - 1);
  // Erasing first and then inserting at target puts the item at that index of the final list: a,
  // b, c with b moved by +1 gives a, c, b.
  ids.erase(found);
  ids.insert(ids.begin() + target, id);
  const std::string sql =
      "UPDATE \"" + std::string(table) + "\" SET \"position\" = ? WHERE \"id\" = ?";
  // Each sibling gets an update, even when its position already equals its index.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    context.execute(table, ChangeKind::update, sql, static_cast<std::int64_t>(i), ids[i]);
  }
}

Task<std::int64_t> classOfSubject(AppDatabase& database, std::int64_t subjectId) {
  return database.read(
      [subjectId](ReadContext& context) { return requireById<Subject>(context, subjectId).classId; });
}

// Two lookups, the track's subject and then that subject's class; either missing fails with
// NoSuchElementError naming its own table.
Task<std::int64_t> classOfTrack(AppDatabase& database, std::int64_t trackId) {
  return database.read([trackId](ReadContext& context) {
    return requireById<Subject>(context, requireById<Track>(context, trackId).subjectId).classId;
  });
}

}  // namespace

SubjectRepository::SubjectRepository(AppDatabase& database, ClassWriter& writer)
    : database_(database), writer_(writer) {}

std::shared_ptr<LiveQuery<std::vector<SubjectWithTracks>>> SubjectRepository::watchForClass(
    std::int64_t classId) const {
  return watch(database_.shared_from_this(),
               {std::string(tables::subjects), std::string(tables::tracks)},
               [classId](ReadContext& context) {
                 const auto& subjects = tableSchema<Subject>();
                 const auto& tracks = tableSchema<Track>();
                 // The LEFT OUTER JOIN keeps a subject without tracks as one row with null track
                 // columns, and ordering by subject first keeps the rows of each subject together.
                 auto statement = context.connection().query(
                     "SELECT " + subjects.selectList("s") + ", " + tracks.selectList("t") +
                         " FROM \"subjects\" s LEFT OUTER JOIN \"tracks\" t"
                         " ON t.\"subject_id\" = s.\"id\" WHERE s.\"class_id\" = ?"
                         " ORDER BY s.\"position\", s.\"id\", t.\"position\", t.\"id\"",
                     classId);
                 // The track columns start right after the subject's columns in the select list.
                 const int trackColumn = static_cast<int>(subjects.columns.size());
                 std::vector<SubjectWithTracks> result;
                 while (statement.step()) {
                   Subject subject = Subject::read(statement, 0);
                   // Rows of one subject come together, so only the last entry can be its own.
                   if (result.empty() || result.back().subject.id != subject.id) {
                     result.push_back(SubjectWithTracks{std::move(subject), {}});
                   }
                   // Null track columns come from a subject without tracks, which then keeps an
                   // empty track list.
                   if (!statement.isNull(trackColumn)) {
                     result.back().tracks.push_back(Track::read(statement, trackColumn));
                   }
                 }
                 return result;
               });
}

Task<std::int64_t> SubjectRepository::createSubject(std::int64_t classId, std::string name) const {
  // The class is the one given, so no read of the class comes before this write, unlike changes to
  // an existing subject.
  return writer_.write<std::int64_t>(classId, [=](WriteContext& context) {
    // Checked inside the write, so the count is the one the insert sees.
    requireRoomForSubject(context, classId);
    int position = nextPosition(context, tables::subjects, "class_id", classId);
    return context.insert(SubjectPatch{.classId = classId, .name = name, .position = position});
  });
}

Task<void> SubjectRepository::renameSubject(std::int64_t subjectId, std::string name) const {
  return writeInClass<void>(
      classOfSubject(database_, subjectId), writer_,
      [=](WriteContext& context) { updateExisting(context, subjectId, SubjectPatch{.name = name}); });
}

Task<void> SubjectRepository::moveSubject(std::int64_t subjectId, int step) const {
  return writeInClass<void>(
      classOfSubject(database_, subjectId), writer_, [=](WriteContext& context) {
        // The class is read again from the row inside the write, since the subject may have gone
        // after classOfSubject read it.
        std::int64_t classId = requireById<Subject>(context, subjectId).classId;
        moveAmongSiblings(context, tables::subjects, "class_id", classId, subjectId, step);
      });
}

Task<void> SubjectRepository::deleteSubject(std::int64_t subjectId) const {
  return writeInClass<void>(classOfSubject(database_, subjectId), writer_,
                            [=](WriteContext& context) { removeExisting<Subject>(context, subjectId); });
}

Task<std::int64_t> SubjectRepository::createTrack(std::int64_t subjectId, std::string name,
                                                  double weight) const {
  return writeInClass<std::int64_t>(
      classOfSubject(database_, subjectId), writer_, [=](WriteContext& context) {
        // The subject is checked again inside the write, so a subject deleted in between fails
        // with NoSuchElementError before the room check and the insert.
        requireById<Subject>(context, subjectId);
        requireRoomForTrack(context, subjectId);
        int position = nextPosition(context, tables::tracks, "subject_id", subjectId);
        return context.insert(TrackPatch{
            .subjectId = subjectId, .name = name, .weight = weight, .position = position});
      });
}

Task<void> SubjectRepository::updateTrack(std::int64_t trackId, std::string name,
                                          double weight) const {
  return writeInClass<void>(classOfTrack(database_, trackId), writer_, [=](WriteContext& context) {
    // Only name and weight are set in the patch; the track's subject and position stay.
    updateExisting(context, trackId, TrackPatch{.name = name, .weight = weight});
  });
}

Task<void> SubjectRepository::moveTrack(std::int64_t trackId, int step) const {
  return writeInClass<void>(classOfTrack(database_, trackId), writer_, [=](WriteContext& context) {
    // The siblings are the tracks of the track's subject as read in this transaction.
    std::int64_t subjectId = requireById<Track>(context, trackId).subjectId;
    moveAmongSiblings(context, tables::tracks, "subject_id", subjectId, trackId, step);
  });
}

Task<void> SubjectRepository::deleteTrack(std::int64_t trackId) const {
  // removeExisting turns a track already gone into NoSuchElementError instead of a silent success.
  return writeInClass<void>(classOfTrack(database_, trackId), writer_,
                            [=](WriteContext& context) { removeExisting<Track>(context, trackId); });
}

}  // namespace vidaroradi::data
