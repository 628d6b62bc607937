// The common views in the real application window: toasts, the guarded runner, the two
// dialogs, the async view and the page frame.

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <stdexcept>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/async_view.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/screen_scaffold.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "app/router/router_outlet.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"

namespace vidaroradi::testing::ui {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh AppHarness, with the real window, services and router.
class CommonViews : public ::testing::Test {
 protected:
  AppHarness harness;

  // Navigates, then settles so that the new page is built before the test looks at it.
  void go(const std::string& path) {
    harness.services().read(app::services::router)->go(path);
    settle();
  }
  // The current page of the shell.
  Gtk::Widget& pageView() {
    // Throws instead of returning null when there is not exactly one outlet with a page. The test
    // then fails at the lookup rather than on a dangling reference.
    auto outlets = descendantsOf<app::RouterOutlet>(harness.root());
    if (outlets.size() != 1 || !outlets.front()->page()) throw std::runtime_error("no page shown");
    return *outlets.front()->page();
  }
};

// The first toast starts at 0 ms and would end at 5000 ms; the second starts at 300 ms. At 5000 ms
// (300 + 4700) the second toast is still shown, which proves the first toast's timer does not
// close it. At 5500 ms, past 5300, it is gone.
TEST_F(CommonViews, TwoToastsInQuickSuccessionShowOnlyTheSecondForFiveSeconds) {
  app::showToast(harness.root(), "Erste Meldung");
  settleFor(300ms);
  // The third argument marks the toast as an error, as isError() confirms.
  app::showToast(harness.root(), "Zweite Meldung", true);
  settle();
  EXPECT_FALSE(isShown("Erste Meldung"));
  EXPECT_TRUE(isShown("Zweite Meldung"));
  EXPECT_TRUE(harness.toaster().isError());
  settleFor(4700ms);  // the first toast's time is over, the second's is not
  EXPECT_TRUE(isShown("Zweite Meldung"));
  settleFor(500ms);
  EXPECT_FALSE(isShown("Zweite Meldung"));
  EXPECT_FALSE(harness.toaster().showing());
}

// runGuarded turns an exception into an error toast "Fehler: " + what() and a false result. A
// success with a message shows that message as a non-error toast and answers true.
TEST_F(CommonViews, GuardedFailureShowsTheErrorToastAndAnswersFalse) {
  auto task = app::runGuarded(harness.root(), []() -> Task<void> {
    co_await delay(1ms);
    throw std::runtime_error("Exam is not in points mode");
  });
  // waitFor runs the main loop until the task finishes and yields its result.
  EXPECT_FALSE(waitFor(task));
  settle();
  EXPECT_TRUE(isShown("Fehler: Exam is not in points mode"));
  EXPECT_TRUE(harness.toaster().isError());

  auto ok = app::runGuarded(
      harness.root(), []() -> Task<void> { co_await delay(1ms); }, "Gespeichert.");
  EXPECT_TRUE(waitFor(ok));
  settle();
  EXPECT_TRUE(isShown("Gespeichert."));
  EXPECT_FALSE(harness.toaster().isError());
}

// A write that fails after its page was left is still reported, by the window's toaster.
TEST_F(CommonViews, GuardedFailureAfterItsViewClosedIsShownAtTheWindow) {
  go("/settings");
  // A TaskSource lets the test decide when, and with what outcome, the guarded work finishes.
  TaskSource<void> work;
  auto task = app::runGuarded(pageView(), [&]() { return work.task(); },
                              "Gespeichert.");
  // The page's address is kept to prove below that navigation replaced it.
  Gtk::Widget* settingsPage = &pageView();
  go("/");  // the settings page is destroyed while the action runs
  EXPECT_NE(&pageView(), settingsPage);
  // The failure arrives only after the page that started the work was destroyed. The error must
  // still reach the window's toaster.
  work.setException(std::make_exception_ptr(std::runtime_error("too late")));
  settle();
  ASSERT_TRUE(task.isDone());
  EXPECT_FALSE(task.result());
  EXPECT_TRUE(harness.toaster().showing());
  EXPECT_TRUE(harness.toaster().isError());
  EXPECT_TRUE(isShown("Fehler: too late"));
}

// A success after the page is gone answers true but shows no toast, since the success message
// belongs to the page that no longer exists.
TEST_F(CommonViews, GuardedSuccessAfterItsViewClosedShowsNoToastButAnswersTrue) {
  go("/settings");
  TaskSource<void> work;
  auto task = app::runGuarded(pageView(), [&]() { return work.task(); },
                              "Gespeichert.");
  go("/deleted-classes");
  work.setValue();
  settle();
  EXPECT_TRUE(task.result());
  EXPECT_FALSE(harness.toaster().showing());
}

// Text made only of blanks and a tab is refused and keeps the dialog and the task open. A trailing
// no-break space (U+00A0) is trimmed like any blank.
TEST_F(CommonViews, PromptRefusesBlankTextAndReturnsItTrimmed) {
  auto task = app::promptText(harness.root(), "Neue Klasse", "Name der Klasse", "Anlegen",
                              std::nullopt, std::string("z. B. 7b"));
  settle();
  ASSERT_EQ(openDialogs(harness.window()).size(), 1u);
  EXPECT_TRUE(isShown("Name der Klasse"));
  EXPECT_FALSE(isShown("Bitte einen Namen eingeben."));

  // The field is addressed by its placeholder "z. B. 7b".
  typeText("z. B. 7b", "   \t ");
  click("Anlegen");
  EXPECT_FALSE(task.isDone());
  EXPECT_EQ(openDialogs(harness.window()).size(), 1u);
  EXPECT_TRUE(isShown("Bitte einen Namen eingeben."));

  typeText("z. B. 7b", "  7b \u00a0");
  // Enter in the field submits like the "Anlegen" button.
  pressEnter("z. B. 7b");
  ASSERT_TRUE(task.isDone());
  EXPECT_EQ(task.result(), std::optional<std::string>("7b"));
  settle();
  EXPECT_TRUE(openDialogs(harness.window()).empty());
}

// With an empty label, the field is looked up by the dialog's title. It starts with the initial
// text and has the focus. Cancelling answers nullopt.
TEST_F(CommonViews, PromptStartsWithTheInitialTextAndCancelGivesNone) {
  auto task = app::promptText(harness.root(), "Klasse umbenennen", "", "Speichern",
                              std::string("8a"));
  settle();
  auto& field = dynamic_cast<Gtk::Entry&>(get("Klasse umbenennen"));
  EXPECT_EQ(field.get_text(), "8a");
  EXPECT_TRUE(field.is_focus());
  click("Abbrechen");
  ASSERT_TRUE(task.isDone());
  EXPECT_EQ(task.result(), std::nullopt);
}

// Each case opens a fresh confirmation and answers it differently: the confirm button gives true,
// "Abbrechen" gives false, and closing the window gives false.
TEST_F(CommonViews, ConfirmAnswersByButtonAndFalseWhenClosed) {
  struct Case {
    std::function<void()> answer;
    bool expected;
  };
  const Case cases[] = {
      {[] { click("Löschen"); }, true},
      {[] { click("Abbrechen"); }, false},
      {[this] {
         // The third case closes the dialog the way a window manager does, by a delete event on
         // its GDK window.
         auto dialogs = openDialogs(harness.window());
         ASSERT_EQ(dialogs.size(), 1u);
         GdkEvent* event = gdk_event_new(GDK_DELETE);
         // gdk_event_free drops a reference to event->any.window, hence the g_object_ref here.
         event->any.window = GDK_WINDOW(g_object_ref(dialogs[0]->get_window()->gobj()));
         gtk_main_do_event(event);
         gdk_event_free(event);
         settle();
       },
       false},
  };
  for (const auto& c : cases) {
    auto task = app::confirm(harness.root(), "Klasse löschen?", "„7b“ wird gelöscht.",
                             "Löschen", true);
    settle();
    EXPECT_TRUE(isShown("„7b“ wird gelöscht."));
    // The fifth argument of confirm styles the confirm button as destructive.
    EXPECT_TRUE(get("Löschen").get_style_context()->has_class("destructive"));
    c.answer();
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), c.expected);
    settle();
    // After every answer the dialog is gone, so the next case starts with none open.
    EXPECT_TRUE(openDialogs(harness.window()).empty());
  }
}

// The view shows only a progress bar while loading, "Fehler: " + what() on error, and the
// builder's widget for data. Loading again hides even earlier data (no labels).
TEST_F(CommonViews, AsyncViewShowsProgressThenErrorThenData) {
  // The harness root is an Overlay, so the view is added as an overlay to be realized inside the
  // real window.
  auto& overlay = dynamic_cast<Gtk::Overlay&>(harness.root());
  app::AsyncView<int> view([](const int& n) {
    return std::make_unique<Gtk::Label>("Anzahl " + std::to_string(n));
  });
  overlay.add_overlay(view);
  view.show();
  settle();
  EXPECT_EQ(labelTexts(view), std::vector<std::string>{});
  EXPECT_NE(dynamic_cast<Gtk::ProgressBar*>(view.get_children().at(0)), nullptr);

  view.set(app::AsyncValue<int>::error(std::make_exception_ptr(std::runtime_error("kaputt"))));
  settle();
  EXPECT_EQ(labelTexts(view), std::vector<std::string>{"Fehler: kaputt"});
  view.set(app::AsyncValue<int>::data(3));
  settle();
  EXPECT_EQ(labelTexts(view), std::vector<std::string>{"Anzahl 3"});
  view.set(app::AsyncValue<int>::loading(3));  // reloading with earlier data
  settle();
  EXPECT_EQ(labelTexts(view), std::vector<std::string>{});
  // The view is detached again before this local widget goes out of scope.
  static_cast<Gtk::Container&>(overlay).remove(view);
}

// The header shows the title, subtitle and text-button labels before the body. The icon button has
// no label, only the accessible name and tooltip "Löschen".
TEST_F(CommonViews, ScaffoldShowsTitleSubtitleAndNamedActions) {
  auto& overlay = dynamic_cast<Gtk::Overlay&>(harness.root());
  Gtk::Label body("Inhalt");
  app::ScreenScaffold page(
      "7b", std::string("Schuljahr 26/27"),
      {app::makeButton("Bearbeiten"), app::makeIconButton("user-trash-symbolic", "Löschen")},
      body);
  overlay.add_overlay(page);
  settle();
  EXPECT_EQ(labelTexts(page), (std::vector<std::string>{"7b", "Schuljahr 26/27", "Bearbeiten",
                                                        "Inhalt"}));
  EXPECT_NE(dynamic_cast<Gtk::Button*>(&get("Löschen")), nullptr);
  EXPECT_EQ(get("Löschen").get_tooltip_text(), "Löschen");
  // nullopt removes the subtitle from the header.
  page.setSubtitle(std::nullopt);
  settle();
  EXPECT_FALSE(isShown("Schuljahr 26/27"));
  static_cast<Gtk::Container&>(overlay).remove(page);
}

}  // namespace
}  // namespace vidaroradi::testing::ui

namespace vidaroradi::testing::ui {
namespace {

// showToast given a dialog widget still uses the main window's toaster.
TEST_F(CommonViews, AToastRaisedFromInsideADialogReachesTheMainWindow) {
  auto task = app::confirm(harness.root(), "Klasse löschen?", "„7b“ wird gelöscht.", "Löschen",
                           true);
  settle();
  auto dialogs = openDialogs(harness.window());
  ASSERT_EQ(dialogs.size(), 1u);
  app::showToast(*dialogs[0], "Aus dem Dialog");
  settle();
  EXPECT_TRUE(harness.toaster().showing());
  EXPECT_TRUE(isShown("Aus dem Dialog"));
  // Cancelled so that no dialog stays open after the test.
  click("Abbrechen");
  settle();
}

}  // namespace
}  // namespace vidaroradi::testing::ui
