#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <string>

#include "app/router/router.h"
#include "app/services/subscription.h"

namespace vidaroradi::app {

// Shows the page of the router's current location. A page is built anew when the page key
// changes (another route, or another class on the same route); the router's own page
// answers a location that matches no route, or whose page cannot be built.
class RouterOutlet : public Gtk::Box {
 public:
  explicit RouterOutlet(std::shared_ptr<Router> router);

  Gtk::Widget* page() const { return page_.get(); }
  const std::string& pageKey() const { return pageKey_; }

 private:
  void showLocation(const std::string& location);
  void setPage(std::unique_ptr<Gtk::Widget> page, std::string key);

  std::shared_ptr<Router> router_;
  std::unique_ptr<Gtk::Widget> page_;
  std::string pageKey_;
  Subscription subscription_;
};

// The router's page for a location without a route.
std::unique_ptr<Gtk::Widget> makeNotFoundPage(const std::string& location);
// The page shown when a page fails to build (a malformed id in the path).
std::unique_ptr<Gtk::Widget> makePageErrorPage(const std::string& message);

}  // namespace vidaroradi::app
