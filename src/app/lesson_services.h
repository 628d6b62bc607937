#pragma once

// The lesson record's services: its repository and the live record of a class. Built on the
// open database like the other data services (data_services.h).

#include <cstdint>
#include <memory>

#include "app/data_services.h"
#include "data/lesson_record.h"
#include "data/repositories/lesson_repository.h"

namespace vidaroradi::app::services {

extern const ServiceKey<std::shared_ptr<data::LessonRepository>> lessonRepository;
extern const ServiceFamily<AsyncValue<data::LessonRecordRef>, std::int64_t> lessonRecord;

}  // namespace vidaroradi::app::services
