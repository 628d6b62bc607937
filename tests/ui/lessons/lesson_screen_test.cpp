// Recording a lesson on the lesson screen: by keyboard alone from row to row, with the mouse,
// and what the teacher is refused; every change stored at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "features/lessons/lesson_dialog.h"
#include "ui/class_data.h"
#include "ui/lessons/lesson_fixture.h"
#include "ui/support/input.h"
#include "ui/support/keys.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using domain::Attendance;
using domain::LessonMark;
using features::LessonRow;

// Iterates the text as Unicode characters rather than bytes and presses one key per character, so
// "15" becomes the presses 1 then 5, each going to whichever widget holds focus.
void typeKeys(Gtk::Window& window, const std::string& text) {
  for (const gunichar c : Glib::ustring(text)) pressKey(window, gdk_unicode_to_keyval(c));
}

TEST(LessonScreen, RecordsALessonByKeyboardAloneAndStoresEveryRow) {
  LessonFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareLessonClass(dir); });
  auto& view = openLesson(harness, fixture, fixture.lessonId);
  ASSERT_EQ(view.rows().size(), 4u);
  auto& window = harness.window();
  const auto& rows = view.rows();
  // Key presses reach a row only through focus, so the test waits until the first row holds it
  // before typing anything.
  ASSERT_TRUE(waitUntil([&] { return rows[0]->is_focus(); }));

  // Per the expected entries, 1 sets the mark plusPlus, and Return moves focus to the next row.
  pressKey(window, GDK_KEY_1);  // ++
  pressKey(window, GDK_KEY_Return);
  EXPECT_TRUE(rows[1]->is_focus());
  // f and e act on the focused row without moving focus, so both land on the second student:
  // attendance missing with excused set.
  pressKey(window, GDK_KEY_f);  // missing, and at once excused
  pressKey(window, GDK_KEY_e);
  pressKey(window, GDK_KEY_Down);
  EXPECT_TRUE(rows[2]->is_focus());
  // Once v marks the student late, focus must sit in the minutes field; otherwise the digits 1 and
  // 5 would be taken as row keys instead of text.
  pressKey(window, GDK_KEY_v);  // late: the minutes take the keys
  ASSERT_TRUE(rows[2]->minutesField().is_focus());
  typeKeys(window, "15");
  pressKey(window, GDK_KEY_Return);
  EXPECT_TRUE(rows[3]->is_focus());
  // minus sets the mark, h sets homework missing, and n moves focus into the note field for the
  // text typed next.
  pressKey(window, GDK_KEY_minus);
  pressKey(window, GDK_KEY_h);
  pressKey(window, GDK_KEY_n);
  ASSERT_TRUE(rows[3]->noteField().is_focus());
  typeKeys(window, "gut vorbereitet");
  pressKey(window, GDK_KEY_Return);

  const std::int64_t lesson = fixture.lessonId;
  const auto& ids = fixture.studentIds;
  // Fields not named keep the defaults of data::LessonEntry, so the comparison also proves that
  // nothing else was set on any row.
  const std::vector<data::LessonEntry> expected{
      {.lessonId = lesson, .studentId = ids[0], .mark = LessonMark::plusPlus},
      {.lessonId = lesson, .studentId = ids[1], .attendance = Attendance::missing, .excused = true},
      {.lessonId = lesson, .studentId = ids[2], .attendance = Attendance::late, .minutesLate = 15},
      {.lessonId = lesson,
       .studentId = ids[3],
       .mark = LessonMark::minus,
       .homeworkMissing = true,
       .note = "gut vorbereitet"},
  };
  // Storing happens after the key presses return, so the test polls; on failure the message
  // reports how many entries were stored.
  ASSERT_TRUE(waitUntil([&] { return storedEntries(harness) == expected; }))
      << "stored: " << storedEntries(harness).size() << " entries";
  // The rows show what is stored.
  ASSERT_TRUE(waitUntil([&] { return rows[3]->entry() == expected[3]; }));
  EXPECT_TRUE(rows[0]->markButton(LessonMark::plusPlus).get_active());
  EXPECT_EQ(rows[1]->attendanceChoice().get_active_text(), "fehlt");
  EXPECT_TRUE(rows[1]->excusedBox().get_visible());
  EXPECT_TRUE(rows[1]->excusedBox().get_active());
  EXPECT_TRUE(rows[2]->minutesField().get_visible());
  EXPECT_EQ(rows[2]->minutesField().get_text(), "15");
  EXPECT_TRUE(rows[3]->homeworkBox().get_active());

  // Backspace takes the mark back; "a" makes the missing student present again.
  rows[0]->grab_focus();
  pressKey(window, GDK_KEY_BackSpace);
  rows[1]->grab_focus();
  pressKey(window, GDK_KEY_a);
  // Both rows now hold nothing, so their entries leave storage: four become two, and the first is
  // now the third student's.
  ASSERT_TRUE(waitUntil([&] { return storedEntries(harness).size() == 2; }));
  EXPECT_EQ(storedEntries(harness)[0].studentId, ids[2]);
}

// Clicks on the first row store one entry that holds both values; a 501-character note is then
// rejected in the row itself.
TEST(LessonScreen, TheMouseWorksTooAndANoteTooLongIsRefusedInline) {
  LessonFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareLessonClass(dir, 2); });
  auto& view = openLesson(harness, fixture, fixture.lessonId);
  LessonRow& row = *view.rows().at(0);
  clickOn(row.markButton(LessonMark::neutral));
  clickOn(row.homeworkBox());
  ASSERT_TRUE(waitUntil([&] {
    const auto stored = storedEntries(harness);
    return stored.size() == 1 && stored[0].mark == LessonMark::neutral &&
           stored[0].homeworkMissing;
  }));

  row.noteField().grab_focus();
  row.noteField().set_text(std::string(501, 'x'));
  // gtk_widget_activate emits the entry's activate signal, as Return in the field does, submitting
  // 501 characters, one more than the message allows.
  gtk_widget_activate(GTK_WIDGET(row.noteField().gobj()));
  settle();
  EXPECT_EQ(row.error(), "Höchstens 500 Zeichen.");
  EXPECT_TRUE(row.noteField().is_focus());  // not moved on
  EXPECT_EQ(row.noteField().get_text().size(), 501u);  // nothing cut
  // The extra 150 ms give any pending save time to run, so the still empty stored note shows that
  // the long text was never written.
  settleFor(std::chrono::milliseconds(150));
  EXPECT_EQ(storedEntries(harness).at(0).note, "");
}

// The subject page's record button opens the lesson dialog, which refuses a date outside the
// class's school year and otherwise stores the lesson and opens it; each delete asks first, and a
// cancel keeps the lesson.
TEST(SubjectLessons, RecordLessonOpensTheNewLessonAndTheListDeletesAfterAsking) {
  LessonFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareLessonClass(dir, 2); });
  ASSERT_TRUE(waitUntil([] { return isShown("7b"); }));
  harness.services().read(app::services::router)->go(
      app::Routes::subject(fixture.classId, fixture.subjectId));
  ASSERT_TRUE(waitUntil([] { return isShown("Stunde erfassen"); }));
  EXPECT_TRUE(waitUntil([] { return isShown("Stunden (1)"); }));
  click("Stunde erfassen");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  auto* dialog = dynamic_cast<features::LessonDialog*>(openDialogs(harness.window())[0]);
  ASSERT_NE(dialog, nullptr);
  // Today lies outside the class's school year 2024/25: the dialog proposes its last day.
  dialog->pickDate(day(2023, 9, 1));
  dialog->hoursChoice().set_active_id("2");
  dialog->response(Gtk::RESPONSE_OK);
  settle();
  // The refused OK leaves the dialog open with its error, so the same dialog takes the corrected
  // date.
  EXPECT_EQ(dialog->error(), "Das Datum liegt außerhalb des Schuljahres der Klasse.");
  dialog->pickDate(day(2024, 11, 5));
  dialog->response(Gtk::RESPONSE_OK);
  ASSERT_TRUE(waitUntil([&] { return storedLessons(harness).size() == 2; }));
  EXPECT_EQ(storedLessons(harness)[1].hours, 2);
  EXPECT_EQ(storedLessons(harness)[1].date, day(2024, 11, 5));
  ASSERT_TRUE(waitUntil([] { return isShown("Stunde am 05.11.2024"); }));

  harness.services().read(app::services::router)->go(
      app::Routes::subject(fixture.classId, fixture.subjectId));
  ASSERT_TRUE(waitUntil([] { return isShown("Stunden (2)"); }));
  EXPECT_TRUE(isShown("05.11.2024 · Doppelstunde · 0 Bewertungen"));
  auto deletes = findAll("Stunde löschen");
  ASSERT_EQ(deletes.size(), 2u);
  // The first delete button belongs to the new lesson, since after deleting it only the fixture's
  // lesson remains.
  dynamic_cast<Gtk::Button*>(deletes[0])->clicked();
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  dynamic_cast<Gtk::Dialog*>(openDialogs(harness.window())[0])->response(Gtk::RESPONSE_CANCEL);
  settleFor(std::chrono::milliseconds(150));
  EXPECT_EQ(storedLessons(harness).size(), 2u);
  dynamic_cast<Gtk::Button*>(findAll("Stunde löschen")[0])->clicked();
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  dynamic_cast<Gtk::Dialog*>(openDialogs(harness.window())[0])->response(Gtk::RESPONSE_OK);
  ASSERT_TRUE(waitUntil([&] { return storedLessons(harness).size() == 1; }));
  EXPECT_EQ(storedLessons(harness)[0].id, fixture.lessonId);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
