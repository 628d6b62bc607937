/*
 * Builds the start page as a centred vertical column: an icon, a title that appears only once the
 * class list is known to be empty, the instruction, and a button that runs the class-creation
 * flow. The title's visibility is decided by follow alone. The constructor subscribes to the
 * classes service and then calls follow once, so the title also matches a list that has already
 * loaded.
 */
#include "features/classes/start_screen.h"

#include <gtkmm/image.h>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "app/views/symbolic_icon.h"
#include "features/classes/class_flows.h"

namespace vidaroradi::features {

StartScreen::StartScreen(app::ServiceContainer& services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), services_(services) {
  const auto& texts = app::appTexts();
  get_style_context()->add_class("start-screen");
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);

  auto* icon = app::makeSymbolicImage("x-office-address-book-symbolic", 64);
  icon->get_style_context()->add_class("start-icon");
  pack_start(*icon, Gtk::PACK_SHRINK);

  noClasses_.set_text(texts.noClassesYet());
  noClasses_.get_style_context()->add_class("start-title");
  // Kept out of show_all, so the title stays hidden until follow decides otherwise.
  noClasses_.set_no_show_all(true);
  pack_start(noClasses_, Gtk::PACK_SHRINK);

  auto* instruction = Gtk::make_managed<Gtk::Label>(texts.chooseOrCreateClass());
  instruction->get_style_context()->add_class("muted");
  pack_start(*instruction, Gtk::PACK_SHRINK);

  auto* create = app::makeButton(texts.newClass(), "list-add-symbolic", app::ButtonStyle::primary);
  create->set_halign(Gtk::ALIGN_CENTER);
  create->set_margin_top(8);
  app::onOperation(*create, [this] { return createClass(*this, services_); });
  pack_start(*create, Gtk::PACK_SHRINK);

  classes_ = services_.listen<app::AsyncValue<std::vector<data::SchoolClass>>>(
      app::services::classes, [this](const auto&) { follow(); });
  show_all();
  follow();
}

void StartScreen::follow() {
  const auto& value = services_.read(app::services::classes);
  // Only loaded data with no classes shows the title; any other state of the value, such as still
  // loading, keeps it hidden, so the message never flashes before the list arrives.
  noClasses_.set_visible(value.isData() && value.value()->empty());
}

}  // namespace vidaroradi::features
