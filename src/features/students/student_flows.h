#pragma once

// The students tab's actions: each shows its dialog or confirmation, then writes through the
// student repository (guarded), and goes on only while its view is on screen.

#include <gtkmm/widget.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "data/storage/picture_store.h"

namespace vidaroradi::features {

Task<void> addStudent(Gtk::Widget& view, app::ServiceContainer& services, std::int64_t classId);
Task<void> editStudent(Gtk::Widget& view, app::ServiceContainer& services, data::Student student);
Task<void> setStudentActive(Gtk::Widget& view, app::ServiceContainer& services,
                            std::int64_t studentId, bool active);
Task<void> deleteStudent(Gtk::Widget& view, app::ServiceContainer& services, data::Student student);

// The picture store; throws while it is not ready.
std::shared_ptr<data::PictureStore> pictureStoreOf(app::ServiceContainer& services);

// The file of the student's picture in the picture store; none without a usable one.
std::optional<std::filesystem::path> pictureFileOf(app::ServiceContainer& services,
                                                   const data::Student& student);

}  // namespace vidaroradi::features
