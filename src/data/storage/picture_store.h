#pragma once

// The student pictures: square JPEG files named by the SHA-256 digest of their bytes, in one
// directory. The database holds only the file name (Student::picture).
//
// Pictures being chosen are protected from the clean-up: a picture is imported when the user
// picks it, but a student refers to it only once the dialog is saved, and a clean-up that
// runs in between (after an unlock or a backup import, or one that had read the names in use
// just before the import) would otherwise delete a file the student is about to point at.
// Every name imported in this run of the program is therefore spared by every clean-up of
// the same directory until the program ends; the next start's clean-up removes those that
// were never saved. The record is process-wide, because the clean-up after opening and the
// dialogs use different PictureStore objects. Checking a name and deleting its file happen
// under one lock that the import also takes before the file is written, so an import racing
// with a clean-up either is seen by it or finds the file gone and writes it again.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/storage/app_paths.h"

namespace vidaroradi::data {

class PictureStore {
 public:
  explicit PictureStore(std::filesystem::path directory);

  const std::filesystem::path& directory() const { return directory_; }

  // The file of that name in the directory, whether or not it exists. Throws
  // std::invalid_argument for anything but a plain file name (a database from a backup is
  // outside input: its names must not lead out of the directory).
  std::filesystem::path file(std::string_view name) const;

  // Normalises the image (square_jpeg.h) on a background thread and stores it under the
  // digest of its JPEG bytes + ".jpg", creating the directory when needed; an existing file
  // of that name is left as it is. Returns the name. Fails with UnsupportedImageException
  // ("Unsupported image") for bytes that are no image; nothing is written then. A directory
  // that is a link, or a link under the picture's name, fails the import (std::runtime_error):
  // the store never writes through a link out of the data directory.
  Task<std::string> import(std::string bytes);

  // Deletes every plain file directly in the directory that neither a student nor a student
  // of any checkpoint refers to (and that was not imported in this run), and returns how
  // many. Links are never followed: a directory that is a link gives 0 like a missing one,
  // and a link inside it stays. The names in use are read once, before the listing.
  // The first failure ends the run; what was deleted until then stays deleted.
  Task<int> collectGarbage(std::shared_ptr<AppDatabase> database);

  // For DatabaseSession::afterOpen: the clean-up of `paths.pictures()` after every opening.
  static std::function<Task<void>(const std::shared_ptr<AppDatabase>&, const AppPaths&)>
  cleanUpAfterOpen();

 private:
  std::filesystem::path directory_;
};

// The lowercase hexadecimal SHA-256 digest of the bytes.
std::string sha256Hex(std::string_view bytes);

}  // namespace vidaroradi::data
