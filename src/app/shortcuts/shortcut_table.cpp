/*
 * Builds once, and keeps, the list of shortcuts. Each entry pairs space-separated accelerators
 * with an action name, a description and a group text. ShortcutKeys::actionFor returns the action
 * of the first entry whose accelerator matches a key press.
 */
#include "app/shortcuts/shortcut_table.h"

#include "app/app_texts.h"
#include "app/shortcuts/screen_actions.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::app {

const std::vector<Shortcut>& shortcutTable() {
  // The static local is initialised on the first call only, so the texts are fetched once and
  // reused afterwards.
  static const std::vector<Shortcut> table = [] {
    const auto& t = appTexts();
    const auto general = t.shortcutsGeneral();
    const auto screens = t.shortcutsScreens();
    const auto classes = t.shortcutsClass();
    const auto exam = t.shortcutsExam();
    const auto& l = l10n::lessonTexts();
    const auto lesson = l.shortcutsGroup();
    // actionFor skips entries with an empty action, such as Return Tab or 1...5, so those keys go
    // on to the focused control and only their description is kept.
    return std::vector<Shortcut>{
        {"<Primary>question F1", actions::showShortcuts, t.shortcutShowShortcuts(), general},
        {"<Primary>comma", actions::settings, t.shortcutSettings(), general},
        {"<Alt>Left", actions::back, t.shortcutBack(), general},
        {"<Primary>n", actions::create, t.shortcutCreate(), screens},
        {"<Primary>p", actions::report, t.shortcutReport(), screens},
        {"<Primary>1", actions::firstTab, t.shortcutStudentsTab(), classes},
        {"<Primary>2", actions::secondTab, t.shortcutSubjectsTab(), classes},
        {"<Primary>3", actions::thirdTab, t.shortcutOverviewTab(), classes},
        {"<Primary>f", actions::find, t.shortcutFind(), classes},
        {"<Primary>e", actions::exportGrades, t.exportTitle(), classes},
        {"Return Tab", "", t.shortcutNextStudent(), exam},
        {"<Shift>Tab", "", t.shortcutPreviousStudent(), exam},
        {"<Alt>a", actions::absent, t.shortcutAbsent(), exam},
        {"<Primary>z", actions::undo, t.shortcutUndo(), exam},
        // The lesson screen's single keys in a student's row.
        {"1...5", "", l.shortcutMarks(), lesson},
        {"plus o minus BackSpace", "", l.shortcutMarkSigns(), lesson},
        {"a f", "", l.shortcutPresentOrMissing(), lesson},
        {"v", "", l.shortcutLate(), lesson},
        {"e h", "", l.shortcutExcusedOrHomework(), lesson},
        {"n", "", l.shortcutNote(), lesson},
        {"Return Down Up", "", l.shortcutMoveStudent(), lesson},
    };
  }();
  // Every call returns the same static vector, so the c_str pointers that actionFor hands out stay
  // valid.
  return table;
}

}  // namespace vidaroradi::app
