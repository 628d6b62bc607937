/*
 * Keeps the page of the router's current location as the box's only child, and replaces it when
 * the location's page key changes. The constructor subscribes to the router and shows the current
 * location at once. showLocation either keeps the page, builds a new one, or falls back to the
 * not-found or error page. The fallback pages get keys made of "not found:" or "error:" and the
 * location.
 */
#include "app/router/router_outlet.h"

#include <gtkmm/label.h>

#include "app/app_texts.h"
#include "app/views/error_text.h"

namespace vidaroradi::app {

namespace {

std::unique_ptr<Gtk::Box> centredColumn() {
  auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_border_width(24);
  return box;
}

}  // namespace

std::unique_ptr<Gtk::Widget> makeNotFoundPage(const std::string& location) {
  auto box = centredColumn();
  auto* title = Gtk::make_managed<Gtk::Label>(appTexts().pageNotFound());
  title->get_style_context()->add_class("page-title");
  auto* path = Gtk::make_managed<Gtk::Label>(location);
  path->get_style_context()->add_class("muted");
  path->set_selectable(true);
  box->pack_start(*title, Gtk::PACK_SHRINK);
  box->pack_start(*path, Gtk::PACK_SHRINK);
  // The labels are shown here; setPage shows only the box itself.
  box->show_all();
  return box;
}

std::unique_ptr<Gtk::Widget> makePageErrorPage(const std::string& message) {
  auto box = centredColumn();
  auto* title = Gtk::make_managed<Gtk::Label>(appTexts().pageCannotBeShown());
  box->pack_start(*title, Gtk::PACK_SHRINK);
  box->pack_start(*Gtk::make_managed<ErrorText>(appTexts().errorMessage(message)), Gtk::PACK_SHRINK);
  box->show_all();
  return box;
}

RouterOutlet::RouterOutlet(std::shared_ptr<Router> router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), router_(std::move(router)) {
  // The listener captures this; it lives in the member subscription_, which ends with the outlet.
  subscription_ = router_->listen([this](const std::string& location) { showLocation(location); });
  showLocation(router_->location());
}

void RouterOutlet::showLocation(const std::string& location) {
  auto match = router_->match(location);
  if (!match) {
    setPage(makeNotFoundPage(location), "not found:" + location);
    return;
  }
  // Example: "/settings" then "/settings?tab=2" both have the key "/settings", so the page and its
  // state stay.
  if (page_ && match->pageKey == pageKey_) return;
  std::unique_ptr<Gtk::Widget> page;
  try {
    // A factory that throws, such as intParam on a malformed id, leads to the error page instead.
    page = router_->pageFor(*match)(*match);
  } catch (const std::exception& e) {
    setPage(makePageErrorPage(e.what()), "error:" + location);
    return;
  }
  setPage(std::move(page), match->pageKey);
}

void RouterOutlet::setPage(std::unique_ptr<Gtk::Widget> page, std::string key) {
  if (page_) remove(*page_);
  page_ = std::move(page);  // the old page goes only after it left the window
  pageKey_ = std::move(key);
  // A factory that returns null leaves the outlet empty, but its key is still recorded.
  if (page_) {
    pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
    page_->show();
  }
}

}  // namespace vidaroradi::app
