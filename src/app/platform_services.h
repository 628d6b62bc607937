#pragma once

// What the library needs from the platform and the runner registers: choosing files,
// printing and opening addresses. Tests register fakes through the same registry.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/async/task.h"

namespace vidaroradi::app {

// A labelled group of file extensions ("PDF-Dokument": "pdf") that a chooser offers.
struct FileType {
  std::string label;
  std::vector<std::string> extensions;  // without the dot
  bool operator==(const FileType&) const = default;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // One existing file of the labelled group of extensions ("png", "jpg"), or none.
  virtual Task<std::optional<std::string>> openFile(std::string groupLabel,
                                                    std::vector<std::string> extensions) = 0;
  // A path to save to, with the suggested file name preset, or none. With a file type the
  // chooser shows only files of that type.
  virtual Task<std::optional<std::string>> saveFile(std::string suggestedName,
                                                    std::optional<FileType> fileType) = 0;
  // An existing folder, chosen in a dialog with the given title, or none.
  virtual Task<std::optional<std::string>> chooseFolder(std::string title) = 0;
};

class Printing {
 public:
  virtual ~Printing() = default;
  // Shows the system's print dialog for a PDF document.
  virtual Task<void> printPdf(std::vector<unsigned char> pdf, std::string jobName) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual Task<void> open(std::string url) = 0;
};

// The services the runner (or a test) registered. A service that was not registered is none.
class PlatformServices {
 public:
  FileChooser* fileChooser() const { return fileChooser_.get(); }
  Printing* printing() const { return printing_.get(); }
  UrlOpener* urlOpener() const { return urlOpener_.get(); }

  void setFileChooser(std::unique_ptr<FileChooser> s) { fileChooser_ = std::move(s); }
  void setPrinting(std::unique_ptr<Printing> s) { printing_ = std::move(s); }
  void setUrlOpener(std::unique_ptr<UrlOpener> s) { urlOpener_ = std::move(s); }

 private:
  std::unique_ptr<FileChooser> fileChooser_;
  std::unique_ptr<Printing> printing_;
  std::unique_ptr<UrlOpener> urlOpener_;
};

}  // namespace vidaroradi::app
