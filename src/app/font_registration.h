#pragma once

// The bundled fonts reach fontconfig on a thread of their own. Finding out whether fontconfig
// lists them already loads its whole configuration and font caches, which took a fifth of
// the time before the first screen when done on the UI thread; Pango loads the same
// configuration on a thread of its own meanwhile.

#include <filesystem>
#include <future>
#include <memory>

namespace vidaroradi::app {

class FontRegistration {
 public:
  // Starts registering every .ttf/.otf in the directory as an application font, leaving out
  // files that fontconfig already lists. Once per process and directory: a later
  // registration of the same directory does nothing.
  explicit FontRegistration(const std::filesystem::path& fontDirectory);
  ~FontRegistration();
  FontRegistration(const FontRegistration&) = delete;
  FontRegistration& operator=(const FontRegistration&) = delete;

  // Waits until the fonts are registered and, when any was added, makes the UI thread's text
  // layout see them. On the UI thread, before the first text is laid out; later calls do
  // nothing.
  void finish();

 private:
  std::future<bool> added_;
};

// The registration of the program's own fonts (the bundle's or the installed assets').
std::shared_ptr<FontRegistration> startFontRegistration();

// Registers the fonts of the directory and waits for it.
void registerFonts(const std::filesystem::path& fontDirectory);

}  // namespace vidaroradi::app
