#pragma once

// The route table and the current location. All navigation replaces the location; there is
// no history. The widgets that show the pages are in router_outlet.h.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services/subscription.h"

namespace Gtk {
class Widget;
}

namespace vidaroradi::app {

// The matched location as the page builders see it.
struct RouteMatch {
  std::string location;
  std::string pattern;  // the full pattern, "/classes/:classId/exams/:examId"
  std::map<std::string, std::string> params;
  // Equal keys mean the same page: the pattern for fixed pages, the location for pages
  // with parameters, so another class (or exam…) always gets a fresh page.
  std::string pageKey;
};

// The named path parameter as a decimal integer; throws std::invalid_argument when it is
// missing or not a decimal integer.
std::int64_t intParam(const RouteMatch& match, const std::string& name);
inline std::int64_t classIdParam(const RouteMatch& match) { return intParam(match, "classId"); }

using PageFactory = std::function<std::unique_ptr<Gtk::Widget>(const RouteMatch&)>;

// One route: a path pattern (absolute at the top, relative below a parent) and its page.
struct Route {
  std::string path;
  PageFactory page;
  std::vector<Route> children;
};

// The table: the routes nested in the shell, all shown in the shell's content area.
struct RouteTable {
  std::vector<Route> routes;
};

class Router {
 public:
  explicit Router(RouteTable table, std::string initialLocation = "/");
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  const std::string& location() const { return location_; }

  // Replaces the current location; listeners hear of a different location.
  void go(std::string path);

  // The deepest route matching the path with its parameters, or none.
  std::optional<RouteMatch> match(std::string_view path) const;
  // The page factory of a match.
  const PageFactory& pageFor(const RouteMatch& match) const;

  Subscription listen(std::function<void(const std::string& location)> onLocation);

  // Stops all listening; later navigation is ignored.
  void dispose();
  bool disposed() const { return disposed_; }

 private:
  struct Flat {
    std::vector<std::string> segments;
    std::string pattern;
    const PageFactory* page;
    bool parametrised;
  };
  void flatten(const std::vector<Route>& routes, const std::vector<std::string>& prefix);

  RouteTable table_;
  std::vector<Flat> flat_;
  std::string location_;
  std::shared_ptr<std::vector<std::shared_ptr<std::function<void(const std::string&)>>>>
      listeners_;
  bool disposed_ = false;
};

}  // namespace vidaroradi::app
