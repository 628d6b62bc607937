/*
 * Binds two combo boxes both ways to the averageDecimals and poorResultsRule values in the service
 * container: a choice by the teacher is written through the value's notifier, and a change
 * arriving through the subscriptions is shown in the combo. The showing_ flag is set while the
 * code itself moves a combo, so that the change handler does not write the same value back. The
 * subscriptions are members, so they last as long as the card.
 */
#include "features/settings/display_section.h"

#include <gtkmm/label.h>

#include <string>
#include <utility>

#include "app/app_texts.h"
#include "app/average_format.h"
#include "app/poor_results_setting.h"
#include "app/views/accessible.h"

namespace vidaroradi::features {

namespace {

// Adds a left-aligned label styled "field-label" above the next control in the card.
void addFieldLabel(SettingsCard& card, const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class("field-label");
  label->set_xalign(0);
  card.add(*label);
}

}  // namespace

DisplaySection::DisplaySection(app::ServiceContainer& services)
    : SettingsCard(app::appTexts().displayTitle(), app::appTexts().displayDescription()),
      services_(services) {
  const auto& texts = app::appTexts();
  addFieldLabel(*this, texts.averageDecimalsLabel());
  // The ids "1" and "2" are turned back into the ints 1 and 2 in the change handler.
  choice_.append("1", texts.oneDecimal());
  choice_.append("2", texts.twoDecimals());
  choice_.set_halign(Gtk::ALIGN_START);
  app::setAccessibleName(choice_, texts.averageDecimalsLabel());
  choice_.signal_changed().connect([this] {
    // Set only while showDecimals or showPoorResultsRule moves the combo, which would otherwise
    // send the same value straight back.
    if (showing_) return;
    const auto id = choice_.get_active_id();
    // No choice (cleared) changes nothing.
    if (id == "1" || id == "2") {
      services_.notifier(app::services::averageDecimals).set(id == "1" ? 1 : 2);
    }
  });
  add(choice_);

  addFieldLabel(*this, texts.poorResultsLabel());
  using domain::PoorResultsRule;
  for (const auto& [rule, text] :
       {std::pair{PoorResultsRule::off, texts.poorResultsOff()},
        std::pair{PoorResultsRule::moreThanThird, texts.poorResultsMoreThanThird()},
        std::pair{PoorResultsRule::moreThanHalf, texts.poorResultsMoreThanHalf()}}) {
    // Each entry's id is the rule's name, so parsePoorResultsRule can turn the active id back into
    // the rule; an id that does not parse sets nothing.
    poorResultsChoice_.append(std::string(domain::poorResultsRuleName(rule)), text);
  }
  poorResultsChoice_.set_halign(Gtk::ALIGN_START);
  app::setAccessibleName(poorResultsChoice_, texts.poorResultsLabel());
  poorResultsChoice_.signal_changed().connect([this] {
    if (showing_) return;
    const auto rule = domain::parsePoorResultsRule(poorResultsChoice_.get_active_id().raw());
    if (rule) services_.notifier(app::services::poorResultsRule).set(*rule);
  });
  add(poorResultsChoice_);

  // Changes made elsewhere arrive here and move the combos.
  decimals_ = services_.listen<int>(app::services::averageDecimals,
                                    [this](const int& decimals) { showDecimals(decimals); });
  poorResultsRule_ = services_.listen<domain::PoorResultsRule>(
      app::services::poorResultsRule,
      [this](const domain::PoorResultsRule& rule) { showPoorResultsRule(rule); });
  // The current values are shown once at start, because the listeners only react to later changes.
  showDecimals(services_.read(app::services::averageDecimals));
  showPoorResultsRule(services_.read(app::services::poorResultsRule));
  show_all();
}

void DisplaySection::showDecimals(int decimals) {
  showing_ = true;
  // Any value other than 2 shows one decimal, e.g. 3 selects "1".
  choice_.set_active_id(decimals == 2 ? "2" : "1");
  showing_ = false;
}

void DisplaySection::showPoorResultsRule(domain::PoorResultsRule rule) {
  showing_ = true;
  poorResultsChoice_.set_active_id(std::string(domain::poorResultsRuleName(rule)));
  showing_ = false;
}

}  // namespace vidaroradi::features
