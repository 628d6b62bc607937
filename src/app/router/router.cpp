/*
 * Matches location paths against a route table that is flattened once into full segment patterns,
 * and tells listeners when the location changes. The constructor flattens the nested routes and
 * sorts the longer patterns first. match takes the first flat route with the same segment count
 * whose fixed segments agree, and collects the ":" segments as parameters. Listeners are shared
 * function entries in a shared list, so a Subscription can remove its entry without keeping the
 * list alive.
 */
#include "app/router/router.h"

#include <algorithm>
#include <stdexcept>

#include "app/router/routes.h"

namespace vidaroradi::app {

// Example: params {"classId": "12"} give 12, while "12a" or a missing name throw.
std::int64_t intParam(const RouteMatch& match, const std::string& name) {
  auto it = match.params.find(name);
  if (it == match.params.end()) throw std::invalid_argument("Missing path parameter " + name);
  auto value = parseDecimal(it->second);
  if (!value) {
    throw std::invalid_argument("Path parameter " + name + " is not a decimal integer: " +
                                it->second);
  }
  return *value;
}

Router::Router(RouteTable table, std::string initialLocation)
    : table_(std::move(table)),
      location_(std::move(initialLocation)),
      listeners_(std::make_shared<
                 std::vector<std::shared_ptr<std::function<void(const std::string&)>>>>()) {
  flatten(table_.routes, {});
  // Deeper routes first, so that a nested page wins over its parent's.
  std::stable_sort(flat_.begin(), flat_.end(), [](const Flat& a, const Flat& b) {
    return a.segments.size() > b.segments.size();
  });
}

void Router::flatten(const std::vector<Route>& routes, const std::vector<std::string>& prefix) {
  for (const auto& route : routes) {
    auto segments = prefix;
    for (auto& s : pathSegments(route.path)) segments.push_back(std::move(s));
    std::string pattern;
    bool parametrised = false;
    for (const auto& s : segments) {
      pattern += "/" + s;
      parametrised = parametrised || s.starts_with(":");
    }
    // The root route has no segments and would otherwise get an empty pattern.
    if (pattern.empty()) pattern.push_back('/');
    // table_ is not changed after construction, so these pointers into its routes stay valid.
    flat_.push_back(Flat{segments, pattern, &route.page, parametrised});
    flatten(route.children, segments);
  }
}

std::optional<RouteMatch> Router::match(std::string_view path) const {
  const auto segments = pathSegments(path);
  for (const auto& route : flat_) {
    if (route.segments.size() != segments.size()) continue;
    // Example: "/classes/12/exams/3" against "/classes/:classId/exams/:examId" gives classId 12
    // and examId 3, with the location as page key.
    RouteMatch m{std::string(path), route.pattern, {}, {}};
    bool ok = true;
    for (std::size_t i = 0; ok && i < segments.size(); ++i) {
      const auto& want = route.segments[i];
      // Parameter values are not checked here; intParam parses them when the page is built.
      if (want.starts_with(":")) m.params[want.substr(1)] = segments[i];
      else ok = want == segments[i];
    }
    if (!ok) continue;
    m.pageKey = route.parametrised ? m.location : route.pattern;
    return m;
  }
  return std::nullopt;
}

const PageFactory& Router::pageFor(const RouteMatch& match) const {
  for (const auto& route : flat_) {
    if (route.pattern == match.pattern) return *route.page;
  }
  throw std::invalid_argument("No route for " + match.pattern);
}

void Router::go(std::string path) {
  if (disposed_ || path == location_) return;
  location_ = std::move(path);
  // Because of the copy, the loop survives listeners unsubscribing, and the find skips entries
  // already removed. now keeps every listener of this round on the same location even if one
  // navigates again.
  const auto listeners = *listeners_;  // a listener may unsubscribe while we call
  const auto now = location_;
  for (const auto& l : listeners) {
    if (std::find(listeners_->begin(), listeners_->end(), l) != listeners_->end()) (*l)(now);
  }
}

Subscription Router::listen(std::function<void(const std::string&)> onLocation) {
  auto entry = std::make_shared<std::function<void(const std::string&)>>(std::move(onLocation));
  listeners_->push_back(entry);
  std::weak_ptr<std::vector<std::shared_ptr<std::function<void(const std::string&)>>>> list =
      listeners_;
  // Through the weak reference a Subscription that outlives the router does nothing.
  return Subscription([list, entry] {
    if (auto l = list.lock()) std::erase(*l, entry);
  });
}

void Router::dispose() {
  disposed_ = true;
  listeners_->clear();
}

}  // namespace vidaroradi::app
