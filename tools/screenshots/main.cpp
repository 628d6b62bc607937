// Takes pictures of the main screens and two report pages as PNG files for a person to look at:
//   build/tools/screenshots <folder>
// Run under an X server (xvfb-run -a -s "-screen 0 1280x720x24"). Each picture is read from
// the X screen: the real application, hosted as the program hosts it, in a 1280 × 720 window
// over a small data set made through the repositories in a temporary data directory (see
// shot_data.h); the report pages are built by the report builder and rasterised with poppler.

#include <cairo.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/main.h>
#include <gtkmm/notebook.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <poppler.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/app_services.h"
#include "app/application.h"
#include "app/average_format.h"
#include "app/data_services.h"
#include "app/embedding_internal.h"
#include "app/views/date_picker.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/sidebar_layout.h"
#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/install_paths.h"
#include "data/session.h"
#include "features/classes/class_dialog.h"
#include "features/classes/overview_tab.h"
#include "features/exams/exam_dialog.h"
#include "features/exams/exam_screen.h"
#include "features/lessons/lesson_screen.h"
#include "features/exchange/student_import_flow.h"
#include "features/exams/stats_panel.h"
#include "features/reports/report_builder.h"
#include "l10n/app_localizations.h"
#include "shot_data.h"
#include "ui/support/tree.h"
#include "view_host.h"

namespace fs = std::filesystem;
using namespace vidaroradi;

namespace {

// Each round drains every pending main-loop event and then sleeps 5 ms, until the time is up. A
// call therefore lasts at least the duration even when nothing is pending, which gives timers such
// as the frame clock time to fire.
void pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

// The condition is first checked after a 20 ms pump, never before. It returns true as soon as the
// condition holds, or false after 10 s so each caller can throw with its own message.
bool waitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    pump(std::chrono::milliseconds(20));
    if (condition()) return true;
  }
  return false;
}

// The whole screen's first 1280 × 720 pixels: the main window and any dialog over it.
void capture(const fs::path& file) {
  // The pointer goes to the screen's corner, so no tooltip or hover look lands in the picture.
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  // With no seat or no pointer, the warp is skipped and the capture goes ahead without it.
  if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) {
    gdk_device_warp(pointer, gdk_screen_get_default(), 1279, 719);
  }
  pump(std::chrono::milliseconds(400));  // the frame clock draws on its own timer
  GdkWindow* root = gdk_get_default_root_window();
  // Reading the root window rather than the main window is what lets dialogs, popovers and
  // calendars placed over it show up. A null pixbuf means the read failed.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, 1280, 720);
  if (!pixbuf) throw std::runtime_error("Cannot capture the screen");
  GError* error = nullptr;
  // The pixbuf is released before the throw, so a failed save leaks nothing.
  gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (error) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  // Each written file's path goes to stdout.
  std::cout << file.string() << "\n";
}

// The one dialog shown over the main window, or null.
GtkWindow* shownDialog(Gtk::Window& main) {
  // If more than one dialog is mapped, the last one in the toplevel list wins.
  GtkWindow* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    auto* window = GTK_WINDOW(l->data);
    // Unmapped dialogs are skipped, so one that is already hidden or not yet shown does not count.
    if (window != main.gobj() && GTK_IS_DIALOG(window) && gtk_widget_get_mapped(GTK_WIDGET(window))) {
      found = window;
    }
  }
  // The list itself must be freed, while the windows it names stay untouched.
  g_list_free(toplevels);
  return found;
}

// Content is shown once no page shows its loading bar any more and the page's own condition
// holds.
void waitForContent(Gtk::Widget& root, const std::string& what,
                    const std::function<bool()>& ready = [] { return true; }) {
  // Any mapped progress bar under root means some page is still loading. The page's own ready
  // condition is asked only when no such bar is mapped.
  const bool shown = waitUntil([&] {
    for (auto* bar : testing::ui::descendantsOf<Gtk::ProgressBar>(root)) {
      if (bar->get_mapped()) return false;
    }
    return ready();
  });
  if (!shown) throw std::runtime_error("The " + what + " did not show its content");
}

// This does not wait. It needs the gradebook service to already hold a non-null gradebook, which
// holds once the exam screen has shown its content, and it throws otherwise.
domain::DateTime loadedExamDate(app::ServiceContainer& services, std::int64_t classId,
                                std::int64_t examId) {
  const auto& book = services.read(app::services::gradebook(classId));
  if (!book.isData() || !*book.value()) throw std::runtime_error("The gradebook did not load");
  const auto exam = (*book.value())->exam(examId);
  if (!exam) throw std::runtime_error("The exam is missing");
  return exam->date;
}

// Navigation goes through the application's router, just as the application's own navigation does.
// The 200 ms pump lets the route change and the new screen start loading before the caller waits
// for its content.
void go(app::ServiceContainer& services, const std::string& path) {
  services.read(app::services::router)->go(path);
  pump(std::chrono::milliseconds(200));
}

// Page 1 of the PDF at 1.5 times its size (108 dpi) on white.
void renderFirstPage(const features::PdfBytes& pdf, const fs::path& file) {
  // The bytes are released right after loading, since the document made from them keeps its own
  // reference.
  GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
  GError* error = nullptr;
  PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, &error);
  g_bytes_unref(bytes);
  if (!document) {
    // Poppler may return no document without filling error, so a fixed message covers that case.
    std::string message = error ? error->message : "unreadable PDF";
    if (error) g_error_free(error);
    throw std::runtime_error(message);
  }
  PopplerPage* page = poppler_document_get_page(document, 0);
  if (!page) {
    g_object_unref(document);
    throw std::runtime_error("The report has no page");
  }
  double width = 0;
  double height = 0;
  poppler_page_get_size(page, &width, &height);
  // PDF units are 1/72 inch, so 1.5 × 72 gives 108 dpi. For example, an A4 page of 595 × 842
  // points becomes 892 × 1263 pixels, because the cast truncates 892.5 to 892.
  constexpr double scale = 1.5;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width * scale),
                                 static_cast<int>(height * scale));
  cairo_t* cr = cairo_create(surface);
  // A new cairo image surface starts as all zeros, which is black in RGB24. Painting it white
  // first keeps the page's unpainted areas white.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Scaling comes after the paint, and only the page drawing is scaled.
  cairo_scale(cr, scale, scale);
  poppler_page_render_for_printing(page, cr);
  cairo_destroy(cr);
  // The write status is checked only after the surface, page and document are freed, so the throw
  // leaks none of them.
  const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  g_object_unref(page);
  g_object_unref(document);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("Cannot write ") + file.string() + ": " +
                             cairo_status_to_string(status));
  }
  std::cout << file.string() << "\n";
}

// g_mkdtemp fills in the XXXXXX of the string in place and creates the directory, returning null
// on failure. The returned path is the filled-in name, which main removes at the end.
fs::path makeTempHome() {
  std::string pattern = (fs::temp_directory_path() / "vidaroradi-shots-XXXXXX").string();
  if (!g_mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary directory");
  return pattern;
}

// The order is required: the database is built before a password can be set, and closing it lets
// the application open the file later. The next start on this directory then finds a
// password-protected database.
void encryptedData(const fs::path& dataDir) {
  data::DatabaseSession session(data::AppPaths{dataDir});
  waitFor(session.build());
  waitFor(session.changePassword(std::string("geheim")));
  waitFor(session.close());
}

// The application hosted as the program hosts it (runner/view_host): what the pictures
// show is the window a teacher sees.
struct Running {
  // Destroying the window also destroys the hosted view and, with it, the application.
  std::unique_ptr<Gtk::Window> window;
  // Valid only while window lives.
  app::Application* app = nullptr;  // owned by the view in the window
  // The window goes first, then a 100 ms pump lets the main loop process the teardown before the
  // next start or before main returns.
  ~Running() {
    window.reset();
    pump(std::chrono::milliseconds(100));
  }
};

// XDG_DATA_HOME is set before the application is hosted, so it finds its data directory under
// home, where main created it.
std::unique_ptr<Running> start(const fs::path& home) {
  g_setenv("XDG_DATA_HOME", home.c_str(), TRUE);
  auto running = std::make_unique<Running>();
  // As the program does: the project before the window.
  VidaroradiProject* project = vidaroradi_project_new();
  running->window = std::make_unique<Gtk::Window>();
  running->window->set_title("Vidaroradi");
  running->window->set_default_size(1280, 720);
  // Placed at the screen origin so the whole window falls inside the captured 1280 × 720 area.
  running->window->move(0, 0);
  GtkWidget* view =
      runner::hostApplicationView(running->window->gobj(), project, [](VidaroradiRegistry*) {});
  vidaroradi_project_unref(project);
  running->app = &app::applicationOf(view);
  // This throws if the window is not mapped within 10 s.
  if (!waitUntil([&] { return running->window->get_mapped(); })) {
    throw std::runtime_error("The window was not shown after its first frame");
  }
  return running;
}

}  // namespace

int main(int argc, char** argv) {
  // argc is checked before gtk_init, so a GTK option such as --display counts as an extra argument
  // and gets the usage message.
  if (argc != 2) {
    std::cerr << "usage: screenshots <folder>\n";
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  gtk_init(&argc, &argv);
  Gtk::Main::init_gtkmm_internals();  // before the first gtkmm widget

  // There are two separate homes: one holds the plain shot data, the other an encrypted database
  // for the unlock screen. Both are removed at the end, whether the run succeeded or not.
  const fs::path home = makeTempHome();
  const fs::path lockedHome = makeTempHome();
  int status = 0;
  try {
    const fs::path dataDir = home / data::AppPaths::applicationId;
    fs::create_directories(dataDir);
    // The school year is the one the class dialog would suggest for today, so the data and the
    // dialog agree on the year.
    const int year =
        features::ClassDialog::defaultStartYear(data::CheckpointService::systemNow());
    // The returned ids pick the class, student, subject, exams and lesson for the routes below.
    const auto ids = tools::fillShotData(dataDir, year);
    const auto classId = ids.classId;
    {
      auto running = start(home);
      auto& services = running->app->services();
      // The application opens its database on its own, and the first picture is only taken once
      // the session service holds data.
      if (!waitUntil([&] {
            const auto& classes = services.read(app::services::databaseSession);
            return classes.isData();
          })) {
        throw std::runtime_error("The data did not open");
      }
      // Extra time lets the start screen finish drawing after the session opens.
      pump(std::chrono::milliseconds(300));
      capture(out / "start-screen.png");

      services.read(app::services::router)->go(app::Routes::schoolClass(classId));
      pump(std::chrono::milliseconds(300));
      capture(out / "class-screen.png");

      const auto& loaded = services.read(app::services::schoolClass(classId));
      if (!loaded.isData() || !*loaded.value()) throw std::runtime_error("The class did not load");
      // The dialog edits the loaded class. Resetting it right after the capture closes it before
      // the next picture.
      auto dialog = std::make_unique<features::ClassDialog>(
          features::ClassDialog::Mode::edit, **loaded.value(), data::CheckpointService::systemNow);
      dialog->placeOver(running->app->rootWidget());
      dialog->present();
      capture(out / "class-dialog.png");
      dialog.reset();

      // The preview of a student list pasted from a spreadsheet, through the tab's own flow.
      Gtk::Clipboard::get()->set_text(
          "Nachname\tVorname\tGeburtsdatum\nBergmann\tLena\t03.05.2012\n"
          "Çelik\tÖzlem\t17.11.2011\nBecker\tAnna\t22.01.2012\nFischer\tJonas\t09.09.2011\n"
          "\t\t\nKrüger\tPaul\t30.06.2012\nfischer\tjonas\t09.09.2011\n"
          "Schulz\tEmma\t14.02.2012\nWeiß\tJakob\t01.04.2012\n");
      // The clipboard text includes an empty row and a lower-case repeat of Fischer Jonas, so the
      // preview has such rows to show. This pump lets the clipboard take the text before the
      // import flow reads it.
      pump(std::chrono::milliseconds(100));
      // The returned value is kept for the rest of the block rather than discarded.
      auto importing = features::importStudentsFromClipboard(running->app->rootWidget(), services,
                                                             classId);
      GtkWindow* preview = nullptr;
      // The flow creates the preview itself, so it is found among the toplevels. The assignment
      // inside the condition hands it out.
      if (!waitUntil([&] { return (preview = shownDialog(*running->window)) != nullptr; })) {
        throw std::runtime_error("The import preview did not open");
      }
      // Puts the dialog's left edge at 640 − 320 = 320 and its top at 60, inside the captured
      // area.
      gtk_window_move(preview, 1280 / 2 - 320, 60);
      capture(out / "student-import.png");
      // Cancelling means no students get imported, so later pictures show the data unchanged.
      gtk_dialog_response(GTK_DIALOG(preview), GTK_RESPONSE_CANCEL);
      pump(std::chrono::milliseconds(200));

      // The sidebar is collapsed for one picture and toggled back afterwards, so every later
      // picture shows it at its normal width.
      services.notifier(app::services::sidebarLayout).toggleCollapsed();
      pump(std::chrono::milliseconds(300));
      capture(out / "collapsed-sidebar.png");
      services.notifier(app::services::sidebarLayout).toggleCollapsed();
      pump(std::chrono::milliseconds(300));

      Gtk::Widget& root = *running->window;
      // This checks only that the gradebook service holds data. Callers that dereference the
      // gradebook check for null themselves.
      const auto gradebookLoaded = [&] {
        return services.read(app::services::gradebook(classId)).isData();
      };

      // The overview tab with the half-year chosen.
      go(services, app::Routes::schoolClass(classId));
      auto notebooks = testing::ui::descendantsOf<Gtk::Notebook>(root);
      // Exactly one notebook is expected. Page 2 is the third tab, and the OverviewTab lookup
      // below confirms it.
      if (notebooks.size() != 1) throw std::runtime_error("The class screen has no tabs");
      notebooks[0]->set_current_page(2);
      pump(std::chrono::milliseconds(100));
      auto overviews = testing::ui::descendantsOf<features::OverviewTab>(root);
      if (overviews.size() != 1) throw std::runtime_error("The overview tab is missing");
      overviews[0]->chooseTerm(domain::Term::midterm);
      // The overview counts as ready once at least one grade cell exists, not merely when loading
      // has stopped.
      waitForContent(root, "class overview", [&] {
        return !testing::ui::descendantsOf<features::OverviewGradeCell>(root).empty();
      });
      capture(out / "class-overview.png");

      go(services, app::Routes::student(classId, ids.studentId));
      waitForContent(root, "student screen", gradebookLoaded);
      capture(out / "student-screen.png");

      go(services, app::Routes::subject(classId, ids.subjectId));
      waitForContent(root, "subject screen", gradebookLoaded);
      capture(out / "subject-screen.png");

      go(services, app::Routes::exam(classId, ids.examId));
      waitForContent(root, "exam screen", [&] {
        auto screens = testing::ui::descendantsOf<features::ExamScreen>(root);
        return screens.size() == 1 && screens[0]->view() != nullptr;
      });
      capture(out / "exam-screen.png");
      // The exam dialog with its calendar open, as a click on the date opens it.
      {
        // A standalone dialog titled "Klassenarbeit 1", given the exam's loaded date. It is
        // destroyed when this block ends, before the statistics picture.
        auto examDialog =
            std::make_unique<features::ExamDialog>("Klassenarbeit 1", loadedExamDate(services, classId, ids.examId), false);
        examDialog->placeOver(running->app->rootWidget());
        examDialog->present();
        pump(std::chrono::milliseconds(200));
        auto pickers = testing::ui::descendantsOf<app::DatePicker>(*examDialog);
        if (pickers.size() != 1) throw std::runtime_error("The exam dialog has no date picker");
        // Activating the picker opens its calendar.
        pickers[0]->set_active(true);
        capture(out / "exam-dialog.png");
      }
      // The statistics below the grading key: the right column scrolled to its end.
      {
        // Index 0 is valid here because waitForContent has just confirmed exactly one exam screen
        // with a view, and the route has not changed since.
        auto* view = testing::ui::descendantsOf<features::ExamScreen>(root)[0]->view();
        auto* column = testing::ui::ancestorOf<Gtk::ScrolledWindow>(view->statsPanel());
        if (!column) throw std::runtime_error("The statistics do not scroll");
        auto adjustment = column->get_vadjustment();
        // The largest scroll value is upper minus page size. For example, upper 1500 with a 600
        // page gives 900, which shows the column's end.
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
        capture(out / "exam-statistics.png");
      }
      // A test with too many results below "ausreichend": the warning under its distribution.
      go(services, app::Routes::exam(classId, ids.hardExamId));
      waitForContent(root, "hard exam", [&] {
        auto screens = testing::ui::descendantsOf<features::ExamScreen>(root);
        return screens.size() == 1 && screens[0]->view() != nullptr;
      });
      capture(out / "exam-warning.png");

      // A biology lesson being recorded: the third student's row has the keyboard.
      go(services, app::Routes::lesson(classId, ids.lessonId));
      waitForContent(root, "lesson screen", [&] {
        auto screens = testing::ui::descendantsOf<features::LessonScreen>(root);
        return screens.size() == 1 && screens[0]->view() != nullptr;
      });
      {
        auto* view = testing::ui::descendantsOf<features::LessonScreen>(root)[0]->view();
        // Focus is given only when there are at least three rows. Index 2 is the third row.
        if (view->rows().size() > 2) view->rows()[2]->grab_focus();
        pump(std::chrono::milliseconds(100));
      }
      capture(out / "lesson-screen.png");

      // The reports, from the gradebook the exam screen follows.
      const auto& loadedBook = services.read(app::services::gradebook(classId));
      // Both the service state and the gradebook pointer are checked, because the pointer is
      // dereferenced below.
      if (!loadedBook.isData() || !*loadedBook.value()) {
        throw std::runtime_error("The gradebook did not load");
      }
      const data::GradebookRef gradebook = *loadedBook.value();
      // The reports use German text, the fonts from the installed assets, and the application's
      // average-decimals setting, so their numbers round as the screens do.
      const features::ReportBuilder reports(
          gradebook, features::ReportFonts::inDirectory(data::assetsDirectory()),
          l10n::lookupAppLocalizations("de"), services.read(app::services::averageDecimals));
      // Uses the same midterm as the overview tab picture above.
      renderFirstPage(reports.render(reports.classOverviewDocument(domain::Term::midterm)),
                      out / "report-class-overview.png");
      const auto student = gradebook->student(ids.studentId);
      // The student is looked up in the gradebook, and a missing one throws instead of producing
      // an empty report.
      if (!student) throw std::runtime_error("The student is missing");
      renderFirstPage(reports.render(reports.studentReportDocument(*student)),
                      out / "report-student.png");

      go(services, app::Routes::checkpoints(classId));
      waitForContent(root, "checkpoints screen");
      capture(out / "checkpoints-screen.png");

      go(services, app::Routes::settings);
      waitForContent(root, "settings screen");
      capture(out / "settings-screen.png");

      // The shortcuts window, as Ctrl+? opens it.
      if (!app::activateScreenAction(root, app::actions::showShortcuts)) {
        // This throws when no screen in the window offers the action.
        throw std::runtime_error("No screen offers the shortcuts window");
      }
      // There is no condition to wait for, so a fixed 400 ms gives the window time to appear
      // before the capture.
      pump(std::chrono::milliseconds(400));
      capture(out / "shortcuts-window.png");
    }

    // The first Running was destroyed at the end of the block above. The second start also resets
    // XDG_DATA_HOME, now to the locked home.
    const fs::path lockedDir = lockedHome / data::AppPaths::applicationId;
    fs::create_directories(lockedDir);
    encryptedData(lockedDir);
    {
      auto running = start(lockedHome);
      // There is no content check here, only a fixed wait before the unlock screen is captured.
      pump(std::chrono::milliseconds(500));
      capture(out / "unlock-screen.png");
    }
  } catch (const std::exception& e) {
    // Any failure ends the remaining pictures, but the temporary homes below are still removed.
    std::cerr << "screenshots: " << e.what() << "\n";
    status = 1;
  }
  // The error code keeps a failed removal from throwing, so the exit status stays that of the
  // pictures.
  std::error_code ignored;
  fs::remove_all(home, ignored);
  fs::remove_all(lockedHome, ignored);
  return status;
}
