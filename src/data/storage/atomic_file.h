#pragma once

#include <filesystem>
#include <string>

namespace vidaroradi::data {

// Replaces the file at path with content: a temporary file beside it (a new name, created
// exclusively with mode 0600, so that no link or file planted there is written through) is
// written, flushed to disk, renamed over the target, and the directory is flushed, so a
// reader (or a crash) sees either the old or the new content, never a mixture. Creates the directory if needed.
// Throws std::runtime_error on failure and leaves no temporary file behind.
void writeFileAtomically(const std::filesystem::path& path, const std::string& content);

}  // namespace vidaroradi::data
