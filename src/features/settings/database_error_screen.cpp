/*
 * Builds the screen shown when the data cannot be opened: a centred card with a title, a German
 * explanation picked by the type of the stored exception, the DataWaysForward buttons, and an
 * expander that holds the data file's path and the exception's own message. Both texts come from
 * rethrowing the same exception_ptr, once to match its type and once to read what(). The details
 * stay hidden until the expander opens, and the restore button takes the focus each time the
 * screen is mapped.
 */
#include "features/settings/database_error_screen.h"

#include <gtkmm/expander.h>
#include <gtkmm/label.h>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "data/database/database_file.h"
#include "data/database/sqlite.h"
#include "features/settings/data_ways_forward.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// What the teacher reads about the failure.
std::string explanation(std::exception_ptr error) {
  const auto& texts = appTexts();
  // Rethrowing is the way to test an exception_ptr's type; the catch clauses are tried in order,
  // so the three named data errors are matched before SqliteError and the catch-all.
  try {
    std::rethrow_exception(error);
  } catch (const data::NewerDatabaseError&) {
    return texts.databaseFromNewerVersion();
  } catch (const data::UntrustedDatabaseError&) {
    return texts.databaseDamaged();
  } catch (const data::NotARegularFileError&) {
    return texts.databaseNotAFile();
  } catch (const data::SqliteError& e) {
    // The listed primary codes all read as a damaged file; any other code, such as SQLITE_BUSY or
    // SQLITE_IOERR, falls to the more general "unreadable" text.
    switch (e.primaryCode()) {
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
      case SQLITE_FORMAT:
      case SQLITE_SCHEMA:
      case SQLITE_ERROR:
      case SQLITE_CONSTRAINT:
      case SQLITE_MISMATCH:
        return texts.databaseDamaged();
      default:
        return texts.databaseUnreadable();
    }
  } catch (...) {
    // Anything else, including exceptions not derived from std::exception, also gets the
    // "unreadable" text.
    return texts.databaseUnreadable();
  }
}

// Returns the exception's what() text for the technical details, or a fixed English fallback when
// the thrown object is not a std::exception.
std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

// Makes a managed, left-aligned label that wraps within about 60 characters; the optional CSS
// class sets its look, such as "card-title" or "muted".
Gtk::Label* paragraph(const std::string& text, const char* style = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  if (style) label->get_style_context()->add_class(style);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);  // a path has no blanks to break at
  label->set_max_width_chars(60);
  return label;
}

}  // namespace

DatabaseErrorScreen::DatabaseErrorScreen(app::ServiceContainer& services,
                                         std::exception_ptr error)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  const auto& texts = appTexts();
  const auto* paths = services.read(app::services::appPaths).value();
  // Without known paths the technical file line still shows, with an empty path.
  const std::string file = paths ? paths->databaseFile().string() : std::string();

  get_style_context()->add_class("database-error-screen");
  card_.get_style_context()->add_class("card");
  card_.set_size_request(480, -1);
  card_.set_halign(Gtk::ALIGN_CENTER);
  card_.set_valign(Gtk::ALIGN_CENTER);
  card_.set_margin_top(24);
  card_.set_margin_bottom(24);
  card_.set_margin_start(24);
  card_.set_margin_end(24);

  card_.pack_start(*paragraph(texts.databaseUnopenable(), "card-title"), Gtk::PACK_SHRINK);
  card_.pack_start(*paragraph(explanation(error)), Gtk::PACK_SHRINK);
  auto* ways = Gtk::make_managed<DataWaysForward>(services, texts.databaseWayForward());
  card_.pack_start(*ways, Gtk::PACK_SHRINK);

  // For whoever helps the teacher: copyable, but nothing is selected before someone does.
  auto* details = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  // Two selectable lines: the data file's path and the exception's message.
  for (const std::string& line : {texts.technicalFile(file), texts.technicalMessage(messageOf(error))}) {
    auto* label = paragraph(line, "muted");
    label->set_selectable(true);
    details->pack_start(*label, Gtk::PACK_SHRINK);
  }
  auto* expander = Gtk::make_managed<Gtk::Expander>(texts.technicalDetails());
  expander->get_style_context()->add_class("technical-details");
  expander->add(*details);
  // Hidden, not only folded away: closed, the details are not in the accessibility tree either.
  details->set_no_show_all(true);
  // The box follows the expander's state, so opening shows the details and closing hides them
  // again.
  expander->property_expanded().signal_changed().connect(
      [expander, details] { details->set_visible(expander->get_expanded()); });
  card_.pack_start(*expander, Gtk::PACK_SHRINK);

  pack_start(card_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // show_all does not enter a no_show_all box, so its labels are shown here; after that, toggling
  // the box alone is enough to reveal or hide them.
  for (auto* line : details->get_children()) line->show();
  // The first way forward takes the focus, so that no text is focused and selected.
  signal_map().connect([ways] { ways->restoreButton().grab_focus(); });
}

}  // namespace vidaroradi::features
