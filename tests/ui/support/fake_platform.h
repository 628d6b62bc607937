#pragma once

// Stand-ins for what this machine lacks (a printer, a browser) and for the file chooser's
// dialog: they record what they were asked and answer what the test queued.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/platform_services.h"

namespace vidaroradi::testing::ui {

class FakeFileChooser : public app::FileChooser {
 public:
  struct OpenRequest {
    std::string groupLabel;
    std::vector<std::string> extensions;
  };
  struct SaveRequest {
    std::string suggestedName;
    std::optional<app::FileType> fileType;
  };
  Task<std::optional<std::string>> openFile(std::string groupLabel,
                                            std::vector<std::string> extensions) override;
  Task<std::optional<std::string>> saveFile(std::string suggestedName,
                                            std::optional<app::FileType> fileType) override;
  Task<std::optional<std::string>> chooseFolder(std::string title) override;

  // Answers of the next calls, in order; without one the user "cancels" (none).
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::vector<std::string> folderRequests;  // the dialogs' titles
  std::vector<OpenRequest> openRequests;
  std::vector<SaveRequest> saveRequests;
};

class FakePrinting : public app::Printing {
 public:
  struct Job {
    std::vector<unsigned char> pdf;
    std::string name;
  };
  Task<void> printPdf(std::vector<unsigned char> pdf, std::string jobName) override;
  std::vector<Job> jobs;
};

class FakeUrlOpener : public app::UrlOpener {
 public:
  Task<void> open(std::string url) override;
  std::vector<std::string> opened;
  std::optional<std::string> failWith;  // makes the next open fail with this text
};

}  // namespace vidaroradi::testing::ui
