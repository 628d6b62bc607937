#include "app/views/lazy_page.h"

namespace vidaroradi::app {

LazyPage::LazyPage(Make make) : make_(std::move(make)) {}

LazyPage::~LazyPage() {
  // The content leaves the box before it goes, so the box never destroys a widget it does
  // not own.
  if (content_) remove(*content_);
}

void LazyPage::build() {
  if (content_ || !make_) return;
  content_ = make_();
  pack_start(*content_, Gtk::PACK_EXPAND_WIDGET);
  content_->show_all();
}

}  // namespace vidaroradi::app
