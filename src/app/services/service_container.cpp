/*
 * Runs change propagation and shutdown for the container. changed marks as dirty each dependent
 * whose watched value, or selected part, moved, and queues the node's listeners. flush then
 * rebuilds dirty nodes, oldest stamp first. Only when nothing is dirty does it call the listeners,
 * one queued node at a time. dispose tears nodes down newest stamp first and leaves the container
 * refusing further use.
 */
#include "app/services/service_container.h"

namespace vidaroradi::app {

namespace detail {

void NodeBase::tearDown() {
  // Each edge belongs to the watching node but is listed by raw pointer in its dependency, so it
  // must leave that list before it is freed.
  for (auto& edge : watched) std::erase(edge->dependency->dependents, edge.get());
  watched.clear();
  // Moving the lists out first means a subscription or action that reaches back into this node
  // finds them empty.
  auto subscriptions = std::move(owned);
  owned.clear();
  subscriptions.clear();
  auto actions = std::move(teardown);
  teardown.clear();
  for (auto& action : actions) action();
}

}  // namespace detail

ServiceContainer::ServiceContainer() = default;

ServiceContainer::~ServiceContainer() {
  dispose();
  // Once alive_ is gone, Subscriptions and Setters that outlive the container do nothing.
  alive_.reset();
}

void ServiceContainer::checkUsable() const {
  if (disposed_) throw std::logic_error("The service container is disposed");
}

void ServiceContainer::dispose() {
  if (disposed_) return;
  disposed_ = true;
  dirty_.clear();
  toNotify_.clear();
  // Dependents before what they depend on: the newest build stamp first.
  auto order = creationOrder_;
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->stamp > b->stamp; });
  for (detail::NodeBase* node : order) {
    node->listeners.clear();
    // Bumping the generation makes every Setter handed to an earlier build stale.
    ++node->generation;
    node->tearDown();
  }
}

void ServiceContainer::changed(detail::NodeBase& node) {
  if (disposed_) return;
  const auto dependents = node.dependents;  // rebuilds below edit the list
  for (detail::Edge* edge : dependents) {
    // An edge without a selector always marks its dependent; one with a selector marks it only
    // when the selected part changed, and records the new part.
    if (!edge->selectionChanged || edge->selectionChanged()) markDirty(*edge->dependent);
  }
  if (!node.listeners.empty() &&
      std::find(toNotify_.begin(), toNotify_.end(), &node) == toNotify_.end()) {
    toNotify_.push_back(&node);
  }
  flush();
}

void ServiceContainer::markDirty(detail::NodeBase& node) {
  // A node that is already queued, or is inside its own build, is not queued again, so it is
  // rebuilt once per change.
  if (node.dirty || node.building) return;
  node.dirty = true;
  dirty_.push_back(&node);
}

void ServiceContainer::flush() {
  // A change raised inside a rebuild or a listener only adds to the queues; the running loop
  // handles it, and Reset clears the flag even on an exception.
  if (flushing_) return;
  flushing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{flushing_};
  while (!disposed_) {
    if (!dirty_.empty()) {
      // The oldest stamp first: what a node watches was built before it.
      auto oldest = std::min_element(dirty_.begin(), dirty_.end(),
                                     [](auto* a, auto* b) { return a->stamp < b->stamp; });
      detail::NodeBase* node = *oldest;
      dirty_.erase(oldest);
      if (node->dirty) node->rebuild();  // it may have been rebuilt on demand already
      continue;
    }
    if (!toNotify_.empty()) {
      detail::NodeBase* node = toNotify_.front();
      toNotify_.pop_front();
      // The copy lets listeners subscribe or unsubscribe during the calls; a slot whose
      // Subscription has ended is inactive and skipped.
      const auto slots = node->listeners;
      for (const auto& slot : slots) {
        if (slot->active) slot->notify();
      }
      continue;
    }
    break;
  }
}

}  // namespace vidaroradi::app
