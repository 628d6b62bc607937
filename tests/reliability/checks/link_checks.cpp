/*
 * Checks that opening the data, importing a picture and exporting a backup never reach through
 * symbolic links to files outside the data directory. linkedPicturesCheck builds a sandbox holding
 * a folder of documents and a data directory whose pictures path leads there, once as one
 * directory link and once as one link per file. It runs useTheData on each and compares the folder
 * and the backup with what was written before. useTheData opens the database, runs the picture
 * clean-up, an import and a backup export, and closes the database before passing on any failure.
 */
#include "reliability/checks/link_checks.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <exception>
#include <map>
#include <memory>
#include <stdexcept>

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"
#include "data/storage/app_paths.h"
#include "data/storage/picture_store.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;

namespace {

// A small one-coloured PNG: enough for the picture store to import.
std::string smallPng() {
  // The pixbuf is released by g_object_unref on every way out, including the throws below.
  std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> pixbuf(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 24, 24), g_object_unref);
  if (!pixbuf) throw std::runtime_error("cannot create an image");
  gdk_pixbuf_fill(pixbuf.get(), 0xc03020ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  // The buffer comes from GLib and is freed with g_free once copied into the string.
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr)) {
    throw std::runtime_error("cannot encode an image");
  }
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

// Distinct per index, so each document can be looked for in the backup on its own.
std::string documentText(int index) {
  return "Dokument " + std::to_string(index) + " der Lehrerin, nicht vom Programm";
}

// Maps file name to contents, one level deep, for a before-and-after comparison.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = readBytes(entry.path());
  }
  return contents;
}

struct Outcome {
  int deletedByCleanUp = 0;
  bool importRefused = false;
};

// Start-up clean-up, one picture import and one backup export on the data directory.
Outcome useTheData(const AppPaths& paths, const std::filesystem::path& backup) {
  Outcome outcome;
  auto database = waitFor(openDatabaseFile(paths.databaseFile(), std::nullopt));
  std::exception_ptr failure;
  // The failure is kept, so the database is closed before it is rethrown; otherwise a throwing
  // step would leave it open.
  try {
    outcome.deletedByCleanUp = waitFor(PictureStore(paths.pictures()).collectGarbage(database));
    // Only a runtime_error from the import counts as a refusal; any other exception goes to the
    // outer catch and fails the setup.
    try {
      waitFor(PictureStore(paths.pictures()).import(smallPng()));
    } catch (const std::runtime_error&) {
      outcome.importRefused = true;
    }
    waitFor(BackupService().exportBackup(database, paths, backup));
  } catch (...) {
    failure = std::current_exception();
  }
  waitFor(database->close());
  if (failure) std::rethrow_exception(failure);
  return outcome;
}

}  // namespace

Report linkedPicturesCheck(int documents) {
  Report report("links out of the data directory");
  int deleted = 0;
  int changed = 0;
  int added = 0;
  int inBackup = 0;
  int cleanUpCount = 0;
  // Runs twice: first with pictures as a link to the folder, then with a real pictures directory
  // of per-file links.
  for (const bool linkedDirectory : {true, false}) {
    const std::string setup = linkedDirectory ? "linked pictures directory" : "linked pictures";
    ScratchDir sandbox;
    const auto folder = sandbox.path() / "Dokumente";
    std::filesystem::create_directories(folder);
    std::map<std::string, std::string> before;
    for (int i = 0; i < documents; ++i) {
      const std::string name = "dokument-" + std::to_string(i) + ".jpg";
      writeBytes(folder / name, documentText(i));
      before[name] = documentText(i);
    }
    const AppPaths paths{sandbox.path() / "data"};
    std::filesystem::create_directories(paths.root);
    createSampleDatabase(paths.databaseFile(), std::nullopt);
    if (linkedDirectory) {
      std::filesystem::create_directory_symlink(folder, paths.pictures());
    } else {
      std::filesystem::create_directories(paths.pictures());
      for (const auto& [name, bytes] : before) {
        // Each link bears the document's own name, so the data directory holds only links into the
        // folder.
        std::filesystem::create_symlink(folder / name, paths.pictures() / name);
      }
    }

    const auto backup = sandbox.path() / "sicherung.vidaroradi";
    try {
      const Outcome outcome = useTheData(paths, backup);
      cleanUpCount += outcome.deletedByCleanUp;
      // Into a linked directory nothing is imported; beside linked files a picture is.
      if (outcome.importRefused != linkedDirectory) {
        report.fail(setup + ": the import was " + (outcome.importRefused ? "refused" : "accepted"));
      }
    } catch (const std::exception& error) {
      report.fail(setup + ": " + error.what());
      // A setup that threw adds nothing to the counts below, since its failure is already
      // reported.
      continue;
    }
    const auto after = folderContents(folder);
    for (const auto& [name, bytes] : before) {
      const auto found = after.find(name);
      if (found == after.end()) ++deleted;
      else if (found->second != bytes) ++changed;
    }
    for (const auto& [name, bytes] : after) {
      if (!before.contains(name)) ++added;
    }
    // Pictures are stored uncompressed in a backup, so a copied document shows as its text.
    for (int i = 0; i < documents; ++i) {
      if (countOccurrences(backup, documentText(i)) > 0) ++inBackup;
    }
  }
  // Two setups of `documents` each, e.g. 2 x 5 = 10 in the short test.
  const std::string of = " of " + std::to_string(2 * documents);
  report.figure("documents deleted", std::to_string(deleted) + of);
  report.figure("documents changed", std::to_string(changed) + of);
  report.figure("files written into the linked folder", std::to_string(added));
  report.figure("documents copied into a backup", std::to_string(inBackup) + of);
  report.figure("files counted as deleted by the clean-up", std::to_string(cleanUpCount));
  // Any nonzero count fails. The only files under pictures are the documents or links to them, so
  // the clean-up must count 0 as well.
  if (deleted + changed + added + inBackup + cleanUpCount > 0) {
    report.fail("a link out of the data directory was followed");
  }
  return report;
}

}  // namespace vidaroradi::reliability
