/*
 * Builds a page frame as a vertical box: a header row on top and the given body below it, filling
 * the remaining height. The header holds a column with the title and subtitle, which expands, and
 * a wrapping row of actions packed at its end. setTitle and setSubtitle also work after
 * construction, and the subtitle label is visible only while a subtitle is set.
 */
#include "app/views/screen_scaffold.h"

namespace vidaroradi::app {

ScreenScaffold::ScreenScaffold(const std::string& title, std::optional<std::string> subtitle,
                               std::vector<Gtk::Widget*> actions, Gtk::Widget& body)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 24) {
  get_style_context()->add_class("screen");
  set_border_width(24);

  title_.get_style_context()->add_class("page-title");
  title_.set_xalign(0);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  subtitle_.get_style_context()->add_class("page-subtitle");
  subtitle_.set_xalign(0);
  // Keeps the show_all at the end of the constructor from revealing an empty subtitle, so only
  // setSubtitle decides its visibility.
  subtitle_.set_no_show_all(true);
  headings_.pack_start(title_, Gtk::PACK_SHRINK);
  headings_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  headings_.set_valign(Gtk::ALIGN_START);
  setTitle(title);
  setSubtitle(std::move(subtitle));

  actions_.set_halign(Gtk::ALIGN_END);
  actions_.set_valign(Gtk::ALIGN_START);
  actions_.get_style_context()->add_class("screen-actions");
  // Each action pointer is dereferenced, so none may be null.
  for (auto* action : actions) actions_.add(*action);

  header_.pack_start(headings_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_end(actions_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(body, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

void ScreenScaffold::setTitle(const std::string& title) { title_.set_text(title); }

void ScreenScaffold::setSubtitle(std::optional<std::string> subtitle) {
  subtitle_.set_text(subtitle.value_or(""));
  // An empty optional hides the label, while an empty string keeps it shown with no text.
  subtitle_.set_visible(subtitle.has_value());
}

}  // namespace vidaroradi::app
