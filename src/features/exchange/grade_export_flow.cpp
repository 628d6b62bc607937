/*
 * exportGrades runs the whole export as one coroutine. It shows the term and format dialog, then
 * the platform's save chooser, then a replace question when appending the extension names an
 * existing file. It ends with writeExport under runGuarded. writeExport awaits the gradebook and
 * the lesson record, then builds and writes the bytes on a background thread through
 * runInBackground. After each await the flow checks the view's lifetime and stops without doing
 * anything if the view is gone.
 */
#include "features/exchange/grade_export_flow.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "data/async/main_loop.h"
#include "data/exchange/csv_export.h"
#include "data/exchange/grade_export.h"
#include "data/lesson_record.h"
#include "data/exchange/xlsx_export.h"
#include "data/storage/atomic_file.h"
#include "features/exchange/grade_export_dialog.h"
#include "features/reports/report_actions.h"
#include "features/reports/report_file_name.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// The extension without its dot; every format other than csv maps to "xlsx".
std::string extensionOf(ExportFormat format) { return format == ExportFormat::csv ? "csv" : "xlsx"; }

app::FileType fileTypeOf(ExportFormat format) {
  const auto& t = appTexts();
  // The chooser's file type: the format's label with a one-element extension list.
  return {format == ExportFormat::csv ? t.csvFileType() : t.xlsxFileType(), {extensionOf(format)}};
}

// The file's bytes from the gradebook: built and encoded on a thread of its own, since a
// large class takes a moment and the gradebook never changes once built.
std::string fileBytes(const data::Gradebook& gradebook, const data::LessonRecord* lessons,
                      GradeExportChoice choice, int decimals,
                      const std::filesystem::path& dataDirectory) {
  const auto tables = data::buildGradeExport(gradebook, choice.term, appTexts(), lessons);
  // The CSV holds only the first sheet of the built tables; the workbook gets all of them.
  if (choice.format == ExportFormat::csv) return data::overviewCsv(tables.sheets.front(), decimals);
  return data::xlsxBytes(tables, decimals, dataDirectory);
}

using LessonReader = std::function<Task<data::LessonRecordRef>()>;

// The class's lesson record, read once for the file (its attendance totals).
LessonReader lessonReader(app::ServiceContainer& services, std::int64_t classId) {
  // The database handle is captured when the reader is made. Each call starts a fresh read for
  // classId.
  return [db = services.read(app::services::database), classId] {
    return db->read(
        [classId](data::ReadContext& context) { return data::loadLessonRecord(context, classId); });
  };
}

Task<void> writeExport(ReportSources sources, LessonReader readLessons, GradeExportChoice choice,
                       std::string path, std::filesystem::path dataDirectory) {
  auto reading = sources.readGradebook();
  const data::GradebookRef gradebook = co_await reading;
  // A missing class ends the export with an exception before any file is written.
  if (!gradebook) throw std::runtime_error("Class not found");
  auto readingLessons = readLessons();
  const data::LessonRecordRef lessons = co_await readingLessons;
  const int decimals = sources.averageDecimals();
  // Everything is captured by value because the lambda runs on another thread while this frame is
  // suspended. The gradebook and lesson handles are copied into it.
  auto writing = runInBackground<void>([gradebook, lessons, choice, decimals, path, dataDirectory] {
    data::writeFileAtomically(path,
                              fileBytes(*gradebook, lessons.get(), choice, decimals, dataDirectory));
  });
  co_await writing;
}

}  // namespace

std::string withExtension(std::string path, const std::string& extension) {
  const std::string ending = "." + extension;
  // ASCII only: the C library's lower-casing follows the locale that GTK sets.
  std::string tail = path.size() >= ending.size() ? path.substr(path.size() - ending.size()) : "";
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (tail != ending) path += ending;
  return path;
}

Task<void> exportGrades(Gtk::Widget& view, app::ServiceContainer& services,
                        data::SchoolClass schoolClass) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto asking = showGradeExportDialog(view);
  const auto choice = co_await asking;
  // A cancelled dialog, or a view that closed while the dialog was open, ends the flow with
  // nothing done.
  if (!choice || !lifetime->onScreen()) co_return;

  const auto sources = reportSources(services, schoolClass.id);
  if (!sources.fileChooser) {
    // The missing chooser is raised inside runGuardedNow instead of being thrown out of this
    // coroutine.
    auto failing = app::runGuardedNow(
        *lifetime->get(), [] { throw std::runtime_error("Saving is not available"); });
    co_await failing;
    co_return;
  }
  const std::string extension = extensionOf(choice->format);
  const std::vector<std::string> parts{appTexts().gradesFileName(), schoolClass.name};
  // For example, "Noten_<class>.xlsx", built by reportFileName from the texts' file name and the
  // class name, plus the chosen extension.
  auto choosing = sources.fileChooser->saveFile(reportFileName(parts) + "." + extension,
                                                fileTypeOf(choice->format));
  const auto chosen = co_await choosing;
  if (!chosen || !lifetime->onScreen()) co_return;

  // The chooser asks before the file it returns is replaced; a name it returned without the
  // extension now names another file, which may exist.
  const std::string path = withExtension(*chosen, extension);
  std::error_code error;
  // This only asks when the extension was appended, because an unchanged path was already
  // confirmed by the chooser. The error_code overload makes a location that cannot be checked
  // count as not existing instead of throwing.
  if (path != *chosen && std::filesystem::exists(path, error)) {
    auto confirming = app::confirm(
        *lifetime->get(),
        appTexts().replaceFileTitle(std::filesystem::path(path).filename().string()),
        appTexts().replaceFileMessage(), appTexts().replaceLabel(), true);
    const bool replace = co_await confirming;
    if (!replace || !lifetime->onScreen()) co_return;
  }

  const LessonReader readLessons = lessonReader(services, schoolClass.id);
  // services is captured by reference and the rest by value. The action is built now but only run
  // when runGuarded calls it.
  std::function<Task<void>()> action = [&services, sources, readLessons, choice = *choice, path] {
    // The workbook's temporaries stay in the data directory, known once the data are open.
    const auto* paths = services.read(app::services::appPaths).value();
    // The data directory is looked up when the action runs, not when it is built.
    if (!paths) throw std::runtime_error("Data directory is not known");
    return writeExport(sources, readLessons, choice, path, paths->root);
  };
  auto exporting = app::runGuarded(*lifetime->get(), std::move(action), appTexts().gradesExported());
  (void)co_await exporting;
}

}  // namespace vidaroradi::features
