// Files handed to the program, through its own application object: started with arguments
// as main() starts it, and the application's "open" signal while it runs (what a double
// click in the file manager does). A backup gets the confirmation of "Sicherung
// importieren" and is imported only on a yes; other arguments are ignored.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "app/app_services.h"
#include "app/application.h"
#include "app/data_services.h"
#include "app/embedding_internal.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/session.h"
#include "data/storage/app_paths.h"
#include "my_application.h"
#include "support/temp_dir.h"
#include "ui/support/gtk_session.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program's application (runner/my_application) on a data directory of its own, started
// the way main() starts it: g_application_run hands the command line to its
// local_command_line handler and then runs the main loop, which here the test's waits run.
class Program {
 public:
  // prepare runs on the (empty) data directory before the program starts.
  explicit Program(const std::vector<std::string>& arguments,
                   const std::function<void(const data::AppPaths&)>& prepare = {}) {
    g_setenv("XDG_DATA_HOME", home_.path().c_str(), TRUE);
    ensureGtk();
    if (prepare) prepare(data::AppPaths::fromEnvironment());
    application_ = my_application_new();
    std::vector<const char*> argv = {"vidaroradi"};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    gchar** copy = g_strdupv(const_cast<gchar**>(argv.data()));
    int status = -1;
    G_APPLICATION_GET_CLASS(application_)
        ->local_command_line(G_APPLICATION(application_), &copy, &status);
    g_strfreev(copy);
    if (status != 0) throw std::runtime_error("The program did not start");
    if (!waitUntil([this] { return window() && gtk_widget_get_mapped(GTK_WIDGET(window())); },
                   10s)) {
      throw std::runtime_error("The program's window was not shown");
    }
  }
  ~Program() {
    for (auto* dialog : openDialogs(mainWindow())) dialog->hide();
    if (GtkWindow* shown = window()) gtk_widget_destroy(GTK_WIDGET(shown));
    settle();
    g_object_unref(application_);
  }

  // The main window, or null before it exists.
  GtkWindow* window() const {
    GList* windows = gtk_application_get_windows(GTK_APPLICATION(application_));
    return windows ? GTK_WINDOW(g_list_last(windows)->data) : nullptr;
  }
  Gtk::Window& mainWindow() const { return *Glib::wrap(window()); }
  app::Application& app() const {
    return app::applicationOf(gtk_bin_get_child(GTK_BIN(window())));
  }
  int windowCount() const {
    return static_cast<int>(g_list_length(gtk_application_get_windows(GTK_APPLICATION(application_))));
  }
  fs::path dataDir() const { return data::AppPaths::fromEnvironment().root; }

  // What the desktop does when the teacher opens a file with the running program.
  void open(const fs::path& file) {
    GFile* files[] = {g_file_new_for_path(file.c_str())};
    g_application_open(G_APPLICATION(application_), files, 1, "");
    g_object_unref(files[0]);
  }

  bool dataLocked() {
    const auto& state = app().services().read(app::services::databaseSession);
    return state.isData() && std::holds_alternative<data::DatabaseLocked>(*state.value());
  }
  bool dataOpen() {
    const auto& state = app().services().read(app::services::databaseSession);
    return state.isData() && std::holds_alternative<data::DatabaseOpen>(*state.value());
  }
  std::vector<std::string> classNames() {
    std::vector<std::string> names;
    const auto& value = app().services().read(app::services::classes);
    if (value.isData()) {
      for (const auto& c : *value.value()) names.push_back(c.name);
    }
    return names;
  }
  void createClass(const std::string& name) {
    ASSERT_TRUE(waitUntil([this] { return dataOpen(); }));
    (void)waitFor(app().services().read(app::services::classRepository)->create(name, 2026));
    ASSERT_TRUE(waitUntil([&] { return classNames() == std::vector<std::string>{name}; }));
  }
  bool replaced() const { return fs::exists(dataDir() / "replaced"); }

 private:
  TempDir home_;
  MyApplication* application_ = nullptr;
};

// A backup made by the program's export from a data directory of its own, with one class.
fs::path makeBackup(const fs::path& folder) {
  const data::AppPaths paths{folder / "source"};
  fs::create_directories(paths.root);
  data::DatabaseSession session(paths);
  const auto state = waitFor(session.build());
  const auto database = std::get<data::DatabaseOpen>(state).database;
  const fs::path file = folder / "Sicherung 2026-12-18.vidaroradi";
  waitFor(data::BackupService().exportBackup(database, paths, file));
  waitFor(session.close());
  return file;
}

bool askedToImport(Program& program) {
  const auto dialogs = openDialogs(program.mainWindow());
  return dialogs.size() == 1 && hasLabel(*dialogs.front(), "Sicherung importieren?");
}

// Only what the test expects: nothing asked, nothing said, nothing replaced.
void expectNothingHappens(Program& program) {
  settleFor(500ms);
  EXPECT_TRUE(openDialogs(program.mainWindow()).empty());
  EXPECT_FALSE(program.app().toaster().showing()) << program.app().toaster().text();
  EXPECT_FALSE(program.replaced());
}

TEST(OpenFiles, StartedWithABackupAsksWithTheImportsConfirmationAndImportsOnYes) {
  TempDir files;
  const fs::path backup = makeBackup(files.path());
  const fs::path text = files.path() / "notizen.txt";
  std::ofstream(text) << "Keine Sicherung";
  // The other arguments before it are passed over; the relative path is the working
  // directory's.
  const fs::path here = fs::current_path();
  fs::current_path(files.path());
  Program program({text.string(), "fehlt.vidaroradi", backup.filename().string()});
  fs::current_path(here);
  EXPECT_EQ(program.windowCount(), 1);

  ASSERT_TRUE(waitUntil([&] { return askedToImport(program); }, 10s));
  auto& question = theDialog(program.mainWindow());
  bool described = false;
  for (const auto& shown : labelTexts(question)) {
    described = described || shown.rfind("Alle aktuellen Daten werden durch die Sicherung vom ", 0) == 0;
  }
  EXPECT_TRUE(described);
  // Nothing is imported while the question is open.
  settleFor(300ms);
  EXPECT_FALSE(program.replaced());

  clickWithin(question, "Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return program.replaced() && program.dataOpen(); }, 20s));
  EXPECT_TRUE(fs::exists(program.dataDir() / "vidaroradi.sqlite"));
  EXPECT_EQ(program.app().services().read(app::services::router)->location(), app::Routes::start);
  EXPECT_TRUE(openDialogs(program.mainWindow()).empty());
}

TEST(OpenFiles, ArgumentsThatNameNoBackupAreIgnored) {
  TempDir files;
  const fs::path text = files.path() / "notizen.txt";
  std::ofstream(text) << "Keine Sicherung";
  fs::create_directory(files.path() / "Ordner.vidaroradi");
  Program program({text.string(), (files.path() / "fehlt.vidaroradi").string(),
                   (files.path() / "Ordner.vidaroradi").string(), "--hilfe"});
  ASSERT_TRUE(waitUntil([&] { return program.dataOpen(); }));
  EXPECT_EQ(program.windowCount(), 1);
  expectNothingHappens(program);
  EXPECT_EQ(program.app().services().read(app::services::router)->location(), app::Routes::start);
}

TEST(OpenFiles, ABackupOpenedWhileRunningIsImportedOnlyWhenConfirmed) {
  TempDir files;
  Program program({});
  program.createClass("7b");
  const fs::path backup = makeBackup(files.path());

  // A missing file and a file that is no backup by its name: nothing.
  program.open(files.path() / "fehlt.vidaroradi");
  const fs::path text = files.path() / "notizen.txt";
  std::ofstream(text) << "Keine Sicherung";
  program.open(text);
  expectNothingHappens(program);

  // Declined: the data stay.
  program.open(backup);
  ASSERT_TRUE(waitUntil([&] { return askedToImport(program); }));
  // A second backup while the first is asked for is not asked for on top of it.
  program.open(backup);
  settleFor(200ms);
  EXPECT_EQ(openDialogs(program.mainWindow()).size(), 1u);
  clickWithin(theDialog(program.mainWindow()), "Abbrechen");
  settleFor(300ms);
  EXPECT_EQ(program.classNames(), std::vector<std::string>{"7b"});
  EXPECT_FALSE(program.replaced());
  EXPECT_EQ(program.windowCount(), 1);

  // Confirmed: the backup's data (no class) replace them.
  program.open(backup);
  ASSERT_TRUE(waitUntil([&] { return askedToImport(program); }));
  clickWithin(theDialog(program.mainWindow()), "Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return program.replaced() && program.classNames().empty(); }, 20s));
  EXPECT_EQ(program.windowCount(), 1);
}

TEST(OpenFiles, ADamagedBackupGetsTheImportsMessageAndNoQuestion) {
  TempDir files;
  Program program({});
  program.createClass("7b");
  const fs::path damaged = files.path() / "kaputt.vidaroradi";
  std::ofstream(damaged) << "PK nur der Anfang";
  program.open(damaged);
  ASSERT_TRUE(waitUntil([&] { return program.app().toaster().showing(); }));
  EXPECT_EQ(program.app().toaster().text(), "Die Datei ist keine gültige Vidaroradi-Sicherung.");
  EXPECT_TRUE(openDialogs(program.mainWindow()).empty());
  EXPECT_EQ(program.classNames(), std::vector<std::string>{"7b"});
  EXPECT_FALSE(program.replaced());
}

TEST(OpenFiles, WithLockedDataTheQuestionComesOnlyAfterTheUnlock) {
  TempDir files;
  const fs::path backup = makeBackup(files.path());
  // The program's own data are encrypted: a double click must not replace them unseen.
  Program program({backup.string()}, [](const data::AppPaths& paths) {
    fs::create_directories(paths.root);
    data::DatabaseSession session(paths);
    (void)waitFor(session.build());
    waitFor(session.changePassword(std::string("geheim")));
    waitFor(session.close());
  });
  ASSERT_TRUE(waitUntil([&] { return program.dataLocked(); }));
  expectNothingHappens(program);

  auto& session = program.app().services().notifier(app::services::databaseSession).require();
  ASSERT_TRUE(waitFor(session.unlock("geheim")));
  ASSERT_TRUE(waitUntil([&] { return askedToImport(program); }));
  clickWithin(theDialog(program.mainWindow()), "Abbrechen");
  settleFor(300ms);
  EXPECT_FALSE(program.replaced());
  EXPECT_TRUE(program.dataOpen());
}

}  // namespace
}  // namespace vidaroradi::testing::ui
