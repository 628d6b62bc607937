/*
 * Swaps the single child of a vertical box between a pulsing progress bar, an error label and
 * built content. Each swap goes through showContent, whose clear() first removes the old child and
 * stops the pulse timer, so at most one child and one timer exist at a time.
 */
#include "app/views/async_view.h"

#include <glibmm/main.h>

namespace vidaroradi::app {

AsyncViewBase::AsyncViewBase() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {}

AsyncViewBase::~AsyncViewBase() { pulse_.disconnect(); }

void AsyncViewBase::clear() {
  pulse_.disconnect();
  if (current_) remove(*current_);
  current_.reset();
}

void AsyncViewBase::showLoading() {
  auto bar = std::make_unique<Gtk::ProgressBar>();
  bar->set_size_request(160, -1);
  bar->set_halign(Gtk::ALIGN_CENTER);
  bar->set_valign(Gtk::ALIGN_CENTER);
  bar->set_pulse_step(0.1);
  auto* shown = bar.get();
  showContent(std::move(bar));
  // Connected after showContent, whose clear() would otherwise cut it at once; the raw pointer
  // stays valid because clear() stops this timer before the bar is freed.
  pulse_ = Glib::signal_timeout().connect(
      [shown] {
        shown->pulse();
        return true;
      },
      100);
}

void AsyncViewBase::showError(const std::string& message) {
  auto text = std::make_unique<ErrorText>(appTexts().errorMessage(message));
  text->set_halign(Gtk::ALIGN_CENTER);
  text->set_valign(Gtk::ALIGN_CENTER);
  text->set_xalign(0.5);
  showContent(std::move(text));
}

void AsyncViewBase::showContent(std::unique_ptr<Gtk::Widget> content) {
  clear();
  current_ = std::move(content);
  pack_start(*current_, Gtk::PACK_EXPAND_WIDGET);
  current_->show();
}

}  // namespace vidaroradi::app
