/*
 * Builds the statistics card once in the constructor and only changes label texts and visibility
 * in update. The warning and the two count lines start hidden and appear only when update finds
 * something to report. poorResultsText reads the warning label's visibility back, so it always
 * matches the last update.
 */
#include "features/exams/stats_panel.h"

#include "app/app_texts.h"
#include "domain/averages.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Shared look of the two caption lines above the average and the chart: left-aligned and styled
// "muted".
void caption(Gtk::Label& label, const std::string& text) {
  label.set_text(text);
  label.set_xalign(0);
  label.get_style_context()->add_class("muted");
}

}  // namespace

StatsPanel::StatsPanel() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6) {
  get_style_context()->add_class("card");
  title_.set_text(appTexts().statisticsTitle());
  title_.set_xalign(0);
  title_.get_style_context()->add_class("card-title");
  pack_start(title_, Gtk::PACK_SHRINK);

  caption(averageCaption_, appTexts().averageLabel());
  pack_start(averageCaption_, Gtk::PACK_SHRINK);
  average_.set_xalign(0);
  average_.get_style_context()->add_class("stat-value");
  pack_start(average_, Gtk::PACK_SHRINK);

  caption(distributionCaption_, appTexts().distributionLabel());
  distributionCaption_.set_margin_top(8);
  pack_start(distributionCaption_, Gtk::PACK_SHRINK);
  pack_start(chart_, Gtk::PACK_SHRINK);

  poorResults_.set_xalign(0);
  poorResults_.set_line_wrap(true);
  poorResults_.set_max_width_chars(36);
  poorResults_.get_style_context()->add_class("warning-text");
  // set_no_show_all keeps a show_all on an enclosing container from revealing the warning, so only
  // update's set_visible decides whether it is shown.
  poorResults_.set_no_show_all(true);
  pack_start(poorResults_, Gtk::PACK_SHRINK);

  for (auto* label : {&absent_, &notGraded_}) {
    label->set_xalign(0);
    label->get_style_context()->add_class("muted");
    // Same as the warning: these lines stay hidden through a show_all until update finds a count
    // above zero.
    label->set_no_show_all(true);
    pack_start(*label, Gtk::PACK_SHRINK);
  }
}

void StatsPanel::update(const domain::ExamStats& stats, int averageDecimals,
                        domain::PoorResultsRule poorResultsRule) {
  average_.set_text(domain::formatAverage(stats.average, averageDecimals));
  chart_.setCounts(stats.counts);
  const auto poor = domain::poorResultsWarning(stats, poorResultsRule);
  // The text is emptied when poorResultsWarning gives none, so a hidden label keeps no old
  // warning.
  poorResults_.set_text(poor ? appTexts().poorResultsWarning(poor->poor, poor->graded, poor->percent())
                             : std::string());
  poorResults_.set_visible(poor.has_value());
  absent_.set_text(appTexts().absentCount(stats.absent));
  // A count of zero hides its line; with 2 absent and 0 not graded, only the absent line is shown.
  absent_.set_visible(stats.absent > 0);
  notGraded_.set_text(appTexts().notGradedCount(stats.notGraded));
  notGraded_.set_visible(stats.notGraded > 0);
}

std::optional<std::string> StatsPanel::poorResultsText() const {
  // A hidden label means the last update found no warning, so none is returned rather than an
  // empty string.
  if (!poorResults_.get_visible()) return std::nullopt;
  return poorResults_.get_text();
}

}  // namespace vidaroradi::features
