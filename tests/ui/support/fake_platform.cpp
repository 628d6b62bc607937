/*
 * Fakes for the file chooser, printing and URL opening: each call records what it was asked in a
 * public member and returns a task that `readyTask` builds from the answer at once. The chooser's
 * answers come off the front of the queue that matches the call.
 */
#include "ui/support/fake_platform.h"

#include <stdexcept>

namespace vidaroradi::testing::ui {

namespace {

// Removes the front answer as it returns it, so each queued answer serves one call, in queue
// order.
std::optional<std::string> next(std::deque<std::optional<std::string>>& answers) {
  if (answers.empty()) return std::nullopt;
  auto answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

Task<std::optional<std::string>> FakeFileChooser::openFile(std::string groupLabel,
                                                           std::vector<std::string> extensions) {
  // Recorded before the answer is taken, so the request shows even when no answer was queued.
  openRequests.push_back({std::move(groupLabel), std::move(extensions)});
  return readyTask(next(openAnswers));
}

Task<std::optional<std::string>> FakeFileChooser::saveFile(std::string suggestedName,
                                                           std::optional<app::FileType> fileType) {
  saveRequests.push_back({std::move(suggestedName), std::move(fileType)});
  return readyTask(next(saveAnswers));
}

Task<std::optional<std::string>> FakeFileChooser::chooseFolder(std::string title) {
  folderRequests.push_back(std::move(title));
  return readyTask(next(folderAnswers));
}

Task<void> FakePrinting::printPdf(std::vector<unsigned char> pdf, std::string jobName) {
  jobs.push_back({std::move(pdf), std::move(jobName)});
  return readyTask();
}

Task<void> FakeUrlOpener::open(std::string url) {
  if (failWith) {
    // std::exchange clears failWith before the throw, so only this call fails and the next one
    // records its URL; the exception leaves open() itself, not the task.
    auto message = *std::exchange(failWith, std::nullopt);
    throw std::runtime_error(message);
  }
  opened.push_back(std::move(url));
  return readyTask();
}

}  // namespace vidaroradi::testing::ui
