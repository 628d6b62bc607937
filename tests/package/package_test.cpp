// The Debian package as a teacher's computer gets it: built from this tree by CPack,
// unpacked into a scratch root, its files checked with the desktop's own tools and its
// program started from there under Xvfb.

#include <gtest/gtest.h>
#include <gio/gio.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "package/command.h"
#include "package/program_window.h"
#include "package/unpacked_package.h"
#include "support/temp_dir.h"

namespace vidaroradi::testing::package {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "de.vidaroradi.Vidaroradi";

const UnpackedPackage& package() { return UnpackedPackage::get(); }
fs::path installed(const fs::path& relative) { return package().root / "usr" / relative; }

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DebianPackage, DependsOnTheLibrariesItLinksOrOpensAndTheFonts) {
  const std::string depends = package().depends;
  // dpkg-shlibdeps names each linked library's package with its minimal version; the package
  // names those opened on first use (PDF and SVG renderers, archives, HTTP client,
  // spreadsheet writer, collation) itself.
  for (const char* library : {"libc6", "libstdc++6", "libgtkmm-3.0-1v5", "libgtk-3-0",
                              "libsqlcipher0", "libzip4", "libsoup-3.0-0", "librsvg2-2",
                              "libpoppler-glib8", "libxlsxwriter4", "libfontconfig1",
                              "libicu72"}) {
    // A plain search: package names hold regex characters ("libstdc++6").
    const std::string name = std::string(library) + " (>= ";
    const auto at = depends.find(name);
    EXPECT_TRUE(at != std::string::npos && (at == 0 || depends.compare(at - 2, 2, ", ") == 0))
        << library << " missing in: " << depends;
  }
  EXPECT_TRUE(std::regex_search(depends, std::regex("(^|, )fonts-noto-core(,|$)"))) << depends;
}

TEST(DebianPackage, HoldsNoBuildPaths) {
  const std::vector<std::string> buildPaths = {VIDARORADI_SOURCE_DIR, VIDARORADI_BINARY_DIR};
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(package().root)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    ++files;
    const std::string content = readFile(entry.path());
    for (const auto& path : buildPaths) {
      EXPECT_EQ(content.find(path), std::string::npos) << entry.path() << " holds " << path;
    }
  }
  EXPECT_GT(files, 10);

  // The program finds its library relative to itself; the library needs no run path.
  const auto program = run({"readelf", "-d", installed("bin/vidaroradi").string()});
  ASSERT_TRUE(program.succeeded()) << program.output;
  EXPECT_NE(program.output.find("Library rpath: [$ORIGIN/../" VIDARORADI_PRIVATE_LIBDIR "]"),
            std::string::npos)
      << program.output;
  const auto library =
      run({"readelf", "-d", installed(VIDARORADI_PRIVATE_LIBDIR "/libvidaroradi-app.so")});
  ASSERT_TRUE(library.succeeded()) << library.output;
  EXPECT_EQ(library.output.find("path:"), std::string::npos) << library.output;
  // The database engine and the spreadsheet library are opened on first use, not at start;
  // the spreadsheet parsers lie beside the library, where it looks for them.
  for (const char* opened : {"libsqlcipher", "liborcus"}) {
    EXPECT_EQ(library.output.find(opened), std::string::npos) << library.output;
  }
  const auto parsers =
      run({"readelf", "-d", installed(VIDARORADI_PRIVATE_LIBDIR "/libvidaroradi-workbooks.so")});
  ASSERT_TRUE(parsers.succeeded()) << parsers.output;
  EXPECT_NE(parsers.output.find("liborcus-0.17.so"), std::string::npos) << parsers.output;
}

TEST(DebianPackage, BinariesCarryNoCompilerNotes) {
  // lintian's binary-has-unneeded-section: strip leaves the section .comment in place.
  for (const char* file : {"bin/vidaroradi", VIDARORADI_PRIVATE_LIBDIR "/libvidaroradi-app.so",
                           VIDARORADI_PRIVATE_LIBDIR "/libvidaroradi-workbooks.so"}) {
    const auto sections = run({"readelf", "-S", "-W", installed(file).string()});
    ASSERT_TRUE(sections.succeeded()) << sections.output;
    EXPECT_NE(sections.output.find(" .text "), std::string::npos) << sections.output;
    EXPECT_EQ(sections.output.find(" .comment "), std::string::npos) << file;
    EXPECT_EQ(sections.output.find(" .debug_info "), std::string::npos) << file << " is not stripped";
  }
}

TEST(DebianPackage, LinksTheFontsOfFontsNotoCore) {
  for (const char* font : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}) {
    const auto link = installed("share/vidaroradi/fonts") / font;
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    const auto target = fs::read_symlink(link);
    EXPECT_TRUE(target.is_relative()) << target;
    // Where the link leads once the package is installed into /.
    const auto resolved = (fs::path("/usr/share/vidaroradi/fonts") / target).lexically_normal();
    const auto owner = run({"dpkg-query", "-S", resolved.string()});
    EXPECT_TRUE(owner.succeeded() && owner.output.rfind("fonts-noto-core:", 0) == 0)
        << resolved << ": " << owner.output;
  }
}

TEST(DebianPackage, DesktopEntryAndMetainfoPassTheirValidators) {
  const auto entry = installed("share/applications") / (std::string(kAppId) + ".desktop");
  const auto desktop = run({"desktop-file-validate", entry.string()});
  EXPECT_TRUE(desktop.succeeded()) << desktop.output;
  // Not even a hint (such as the one about more than one main category).
  EXPECT_EQ(desktop.output.find("error:"), std::string::npos) << desktop.output;
  EXPECT_EQ(desktop.output.find("warning:"), std::string::npos) << desktop.output;
  EXPECT_EQ(desktop.output.find("hint:"), std::string::npos) << desktop.output;

  const auto metainfo = installed("share/metainfo") / (std::string(kAppId) + ".metainfo.xml");
  const auto appstream = run({"appstreamcli", "validate", "--no-net", metainfo.string()});
  EXPECT_TRUE(appstream.succeeded()) << appstream.output;
  EXPECT_FALSE(std::regex_search(appstream.output, std::regex("^[EWI]:", std::regex::multiline)))
      << appstream.output;
  EXPECT_NE(appstream.output.find("Validation was successful"), std::string::npos)
      << appstream.output;
  EXPECT_NE(readFile(metainfo).find("<release version=\"" VIDARORADI_VERSION "\""),
            std::string::npos);
}

TEST(DebianPackage, IconsAreRenderedInTheirSizes) {
  EXPECT_TRUE(fs::is_regular_file(installed("share/icons/hicolor/scalable/apps") /
                                  (std::string(kAppId) + ".svg")));
  for (int size : {48, 128, 256}) {
    const auto file = installed("share/icons/hicolor") /
                      (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                      (std::string(kAppId) + ".png");
    const std::string png = readFile(file);
    ASSERT_GE(png.size(), 24u) << file;
    ASSERT_EQ(png.substr(1, 3), "PNG") << file;
    // The IHDR chunk: width and height as big-endian 32-bit numbers from byte 16.
    auto number = [&](std::size_t at) {
      return (std::uint8_t(png[at]) << 24) | (std::uint8_t(png[at + 1]) << 16) |
             (std::uint8_t(png[at + 2]) << 8) | std::uint8_t(png[at + 3]);
    };
    EXPECT_EQ(number(16), size) << file;
    EXPECT_EQ(number(20), size) << file;
  }
}

TEST(DebianPackage, FileManagersNameAndIconBackupFiles) {
  // What the shared-mime-info trigger does on installation ...
  const auto mime = installed("share/mime");
  const auto update = run({"update-mime-database", mime.string()});
  ASSERT_TRUE(update.succeeded()) << update.output;
  // ... then the file type as GIO, and so the file manager, sees it: by the file's name, in
  // German. GLib reads these variables on first use, which comes only here in this program.
  g_setenv("XDG_DATA_DIRS", (package().root / "usr" / "share").c_str(), TRUE);
  g_setenv("XDG_DATA_HOME", "/nonexistent", TRUE);
  g_setenv("LANGUAGE", "de", TRUE);
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess("Vidaroradi-2026-12-15.vidaroradi", nullptr, 0, &uncertain);
  EXPECT_STREQ(type, "application/x-vidaroradi-backup");
  gchar* description = g_content_type_get_description(type);
  EXPECT_STREQ(description, "Vidaroradi-Sicherung");
  GIcon* icon = g_content_type_get_icon(type);
  gchar* iconNames = g_icon_to_string(icon);
  EXPECT_NE(std::string(iconNames).find(kAppId), std::string::npos) << iconNames;
  g_free(iconNames);
  g_object_unref(icon);
  g_free(description);
  g_free(type);
}

TEST(DebianPackage, BackupFilesOpenWithTheProgram) {
  const std::string desktopId = std::string(kAppId) + ".desktop";
  const auto applications = installed("share/applications");
  const std::string entry = readFile(applications / desktopId);
  EXPECT_NE(entry.find("\nMimeType=application/x-vidaroradi-backup;\n"), std::string::npos)
      << entry;
  // The opened file reaches the program as its argument.
  EXPECT_NE(entry.find("\nExec=vidaroradi %F\n"), std::string::npos) << entry;

  // What the desktop-file-utils trigger does on installation ...
  const auto update = run({"update-desktop-database", applications.string()});
  ASSERT_TRUE(update.succeeded()) << update.output;
  // ... then the desktop's own question which program opens such a file, with no setting
  // of a user's or a system's own that could answer it instead.
  TempDir config;
  const auto query = run({"xdg-mime", "query", "default", "application/x-vidaroradi-backup"},
                         {"XDG_DATA_DIRS=" + (package().root / "usr" / "share").string(),
                          "XDG_DATA_HOME=/nonexistent", "XDG_CONFIG_HOME=" + config.path().string(),
                          "XDG_CONFIG_DIRS=" + config.path().string()});
  ASSERT_TRUE(query.succeeded()) << query.output;
  EXPECT_EQ(query.output, desktopId + "\n");
}

// The unpacked program, started with a fresh data directory; stopped when the test ends.
class StartedProgram {
 public:
  explicit StartedProgram(const fs::path& program) {
    std::vector<std::string> argv = {program.string()};
    std::vector<char*> args = {argv[0].data(), nullptr};
    gchar** env = g_get_environ();
    env = g_environ_setenv(env, "XDG_DATA_HOME", (data_.path() / "data").c_str(), TRUE);
    // The scratch root's shared files first, then the system's (GTK's settings schemas and
    // icon themes), as on a machine where the package is installed into /usr.
    const std::string dataDirs = (package().root / "usr" / "share").string() +
                                 ":/usr/local/share:/usr/share";
    env = g_environ_setenv(env, "XDG_DATA_DIRS", dataDirs.c_str(), TRUE);
    env = g_environ_setenv(env, "GDK_BACKEND", "x11", TRUE);
    env = g_environ_setenv(env, "NO_AT_BRIDGE", "1", TRUE);
    GError* error = nullptr;
    const bool started = g_spawn_async(nullptr, args.data(), env, G_SPAWN_DO_NOT_REAP_CHILD,
                                       nullptr, nullptr, &pid_, &error);
    g_strfreev(env);
    if (!started) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("Cannot start " + program.string() + ": " + message);
    }
  }
  ~StartedProgram() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  TempDir data_;
  GPid pid_ = 0;
};

std::string startupWmClass(const fs::path& desktopEntry) {
  std::smatch match;
  const std::string text = readFile(desktopEntry);
  return std::regex_search(text, match, std::regex("\nStartupWMClass=([^\n]*)")) ? match[1].str()
                                                                                : "";
}

TEST(DebianPackage, TheUnpackedProgramShowsItsThemedWindowWithItsIcon) {
  StartedProgram program(installed("bin/vidaroradi"));
  const auto window = ProgramWindow::waitFor(program.pid(), std::chrono::seconds(60));
  ASSERT_TRUE(window) << "no window of the unpacked program appeared";
  EXPECT_EQ(window->title(), "Vidaroradi");
  EXPECT_EQ(window->windowClass(),
            startupWmClass(installed("share/applications") / (std::string(kAppId) + ".desktop")));
  // The icon follows the first frame.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!window->hasIcon() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(window->hasIcon()) << "the icon was not found in the unpacked tree";

  // The theme from share/vidaroradi paints the muted sidebar and the white page; without
  // it GTK's own grey would show.
  const Rgb sidebar{0xf4, 0xf4, 0xf5}, page{0xff, 0xff, 0xff};
  const int middle = window->height() / 2;
  const auto themed = [&] {
    return window->pixel(8, middle) == sidebar && window->pixel(window->width() - 8, middle) == page;
  };
  for (int i = 0; i < 100 && !themed(); ++i) g_usleep(100 * 1000);
  EXPECT_EQ(toString(window->pixel(8, middle)), toString(sidebar)) << "sidebar";
  EXPECT_EQ(toString(window->pixel(window->width() - 8, middle)), toString(page)) << "page";
}

}  // namespace
}  // namespace vidaroradi::testing::package
