/*
 * Defines the lesson repository and each class's live lesson record as services built on the open
 * database. Both watch `database`, and the repository also watches `classWriter`, so opening
 * another database rebuilds them.
 */
#include "app/lesson_services.h"

#include "app/live_stream.h"

namespace vidaroradi::app::services {

const ServiceKey<std::shared_ptr<data::LessonRepository>> lessonRepository =
    plainService<std::shared_ptr<data::LessonRepository>>(
        "lessonRepository", [](ServiceRef& ref) {
          // The repository is handed out as an alias into a holder that also owns the database and
          // the writer, so both outlive it; it is given CheckpointService::systemNow.
          return detail::keepAlongside<data::LessonRepository>(
              [](data::AppDatabase& db, data::ClassWriter& writer) {
                return data::LessonRepository(db, writer, data::CheckpointService::systemNow);
              },
              ref.watch(database), ref.watch(classWriter));
        });

const ServiceFamily<AsyncValue<data::LessonRecordRef>, std::int64_t> lessonRecord(
    [](const std::int64_t& classId) {
      // Each class id gets its own live service from the family.
      return liveService<data::LessonRecordRef>("lessonRecord", [classId](ServiceRef& ref) {
        auto db = ref.watch(database);
        // The query reads through this database: it lives until the query is dropped.
        ref.onDispose([db] {});
        return streamOf(data::watchLessonRecord(*db, classId));
      });
    });

}  // namespace vidaroradi::app::services
