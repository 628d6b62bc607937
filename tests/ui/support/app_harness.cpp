#include "ui/support/app_harness.h"

#include <glib.h>

#include "data/storage/app_paths.h"
#include "ui/support/gtk_session.h"

namespace vidaroradi::testing::ui {

AppHarness::AppHarness(const std::function<void(const std::filesystem::path&)>& prepare) {
  start(home_.path(), prepare);
}

AppHarness::AppHarness(std::filesystem::path xdgDataHome,
                       const std::function<void(const std::filesystem::path&)>& prepare) {
  start(xdgDataHome, prepare);
}

void AppHarness::start(const std::filesystem::path& xdgDataHome,
                       const std::function<void(const std::filesystem::path&)>& prepare) {
  g_setenv("XDG_DATA_HOME", xdgDataHome.c_str(), TRUE);
  std::filesystem::create_directories(dataDir());
  if (prepare) prepare(dataDir());
  ensureGtk();

  auto platform = std::make_shared<app::PlatformServices>();
  auto chooser = std::make_unique<FakeFileChooser>();
  auto printing = std::make_unique<FakePrinting>();
  auto opener = std::make_unique<FakeUrlOpener>();
  fileChooser_ = chooser.get();
  printing_ = printing.get();
  urlOpener_ = opener.get();
  platform->setFileChooser(std::move(chooser));
  platform->setPrinting(std::move(printing));
  platform->setUrlOpener(std::move(opener));

  window_ = std::make_unique<Gtk::Window>();
  window_->set_title("Vidaroradi");
  window_->set_default_size(1280, 720);
  app_ = app::Application::create(std::move(platform));
  window_->add(app_->rootWidget());
  window_->show();
  settle();
}

AppHarness::~AppHarness() {
  // Dialogs still open belong to flows of this test; they close with it.
  for (auto* dialog : openDialogs(*window_)) dialog->hide();
  window_->remove();
  app_.reset();
  window_.reset();
  settle();
}

std::filesystem::path AppHarness::dataDir() const { return data::AppPaths::fromEnvironment().root; }

}  // namespace vidaroradi::testing::ui
