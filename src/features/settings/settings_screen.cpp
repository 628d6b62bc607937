/*
 * Builds the settings page: five cards stacked in a column, a scroller that only scrolls
 * vertically, and the screen scaffold titled with the settings text. Each card gets the same
 * service container and manages its own content. The column asks for a fixed natural width but can
 * shrink to what its cards need at least.
 */
#include "features/settings/settings_screen.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/app_texts.h"
#include "app/views/screen_scaffold.h"
#include "features/settings/backup_section.h"
#include "features/settings/display_section.h"
#include "features/settings/password_section.h"
#include "features/settings/presets_section.h"
#include "features/settings/updates_section.h"

namespace vidaroradi::features {

namespace {

constexpr int kColumnWidth = 720;
// The vertical spacing between the cards.
constexpr int kCardGap = 16;

// A column that is 720 pixels wide where the page has room and narrower where it has not.
class CardColumn : public Gtk::Box {
 public:
  CardColumn() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, kCardGap) {}

 protected:
  // Keeps the box's own minimum width but raises the natural width to 720. For example, a minimum
  // of 400 gives a natural width of 720, while a minimum of 800 gives 800.
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    Gtk::Box::get_preferred_width_vfunc(minimum, natural);
    natural = std::max(minimum, kColumnWidth);
  }
};

}  // namespace

SettingsScreen::SettingsScreen(app::ServiceContainer& services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  auto* column = Gtk::make_managed<CardColumn>();
  // Start alignment keeps the column at its requested width, in the top left corner, instead of
  // stretching it.
  column->set_halign(Gtk::ALIGN_START);
  column->set_valign(Gtk::ALIGN_START);
  column->pack_start(*Gtk::make_managed<DisplaySection>(services), Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<PresetsSection>(services), Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<PasswordSection>(services), Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<BackupSection>(services), Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<UpdatesSection>(services), Gtk::PACK_SHRINK);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // With horizontal scrolling off, the scroller needs at least the column's minimum width and
  // sizes the column to the page's width, so a narrow page gets a narrower column.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*column);
  auto* scaffold = Gtk::make_managed<app::ScreenScaffold>(
      app::appTexts().settings(), std::nullopt, std::vector<Gtk::Widget*>{}, *scroller);
  pack_start(*scaffold, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace vidaroradi::features
