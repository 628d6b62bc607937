#include "features/settings/display_section.h"

#include <gtkmm/label.h>

#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/views/accessible.h"

namespace vidaroradi::features {

DisplaySection::DisplaySection(app::ServiceContainer& services)
    : SettingsCard(app::appTexts().displayTitle(), app::appTexts().displayDescription()),
      services_(services) {
  const auto& texts = app::appTexts();
  auto* label = Gtk::make_managed<Gtk::Label>(texts.averageDecimalsLabel());
  label->get_style_context()->add_class("field-label");
  label->set_xalign(0);
  add(*label);
  choice_.append("1", texts.oneDecimal());
  choice_.append("2", texts.twoDecimals());
  choice_.set_halign(Gtk::ALIGN_START);
  app::setAccessibleName(choice_, texts.averageDecimalsLabel());
  choice_.signal_changed().connect([this] {
    if (showing_) return;
    const auto id = choice_.get_active_id();
    // No choice (cleared) changes nothing.
    if (id == "1" || id == "2") {
      services_.notifier(app::services::averageDecimals).set(id == "1" ? 1 : 2);
    }
  });
  add(choice_);
  decimals_ = services_.listen<int>(app::services::averageDecimals,
                                    [this](const int& decimals) { showDecimals(decimals); });
  showDecimals(services_.read(app::services::averageDecimals));
  show_all();
}

void DisplaySection::showDecimals(int decimals) {
  showing_ = true;
  choice_.set_active_id(decimals == 2 ? "2" : "1");
  showing_ = false;
}

}  // namespace vidaroradi::features
