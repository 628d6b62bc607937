/*
 * Builds one flat navigation button from its content. Expanded, it shows the optional icon, an
 * ellipsizing label and an optional subtitle at the end. Collapsed, it shows only the icon, or the
 * label's first three characters when there is none, and moves label and subtitle into the
 * tooltip. A click calls the given callback.
 */
#include "app/nav_item.h"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/app_texts.h"
#include "app/grapheme.h"
#include "app/views/accessible.h"
#include "app/views/ellipsized_label.h"
#include "app/views/symbolic_icon.h"

namespace vidaroradi::app {

NavItem::NavItem(Content content, std::function<void()> onTap) : content_(std::move(content)) {
  set_relief(Gtk::RELIEF_NONE);
  auto style = get_style_context();
  style->add_class("nav-item");
  if (content_.selected) {
    style->add_class("selected");
    // The flag lets state-based style rules match as well; false adds it to the current flags
    // instead of replacing them.
    set_state_flags(Gtk::STATE_FLAG_SELECTED, false);
  }

  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Image* icon = nullptr;
  if (content_.iconName) {
    icon = makeSymbolicImage(*content_.iconName);
  }
  if (content_.collapsed) {
    set_margin_start(0);
    box->set_halign(Gtk::ALIGN_CENTER);
    if (icon) {
      box->pack_start(*icon, Gtk::PACK_SHRINK);
    } else {
      // Counted in user-perceived characters, so "Ökonomie" gives "Öko" and a leading emoji is
      // never split.
      auto* abbreviation = Gtk::make_managed<Gtk::Label>(leadingCharacters(content_.label, 3));
      abbreviation->get_style_context()->add_class("nav-label");
      box->pack_start(*abbreviation, Gtk::PACK_SHRINK);
    }
    style->add_class("collapsed");
    set_tooltip_text(content_.subtitle
                         ? appTexts().labelWithDetail(content_.label, *content_.subtitle)
                         : content_.label);
  } else {
    if (icon) box->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* label = Gtk::make_managed<EllipsizedLabel>(content_.label);
    label->get_style_context()->add_class("nav-label");
    label->set_hexpand(true);
    box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    if (content_.subtitle) {
      auto* subtitle = Gtk::make_managed<Gtk::Label>(*content_.subtitle);
      subtitle->get_style_context()->add_class("nav-subtitle");
      box->pack_end(*subtitle, Gtk::PACK_SHRINK);
    }
  }
  add(*box);
  box->show_all();
  // A collapsed item may show only an icon, so the full label is set as the accessible name in
  // both layouts.
  setAccessibleName(*this, content_.label);
  signal_clicked().connect(std::move(onTap));
}

}  // namespace vidaroradi::app
