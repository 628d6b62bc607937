/*
 * Builds the sidebar's content and rebuilds it whenever the route, the shown collapse state or the
 * update status changes. The constructor reads each value once, subscribes to its changes and
 * renders at once; each change stores the new value and queues one render on idle, so several
 * changes in a row cost one rebuild. A render replaces the whole content box and makes a new class
 * list view, which renderClassList fills from the classes service. A change of the classes refills
 * only that view and leaves the rest as it is.
 */
#include "app/sidebar.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>

#include <variant>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/nav_item.h"
#include "app/router/routes.h"
#include "app/sidebar_class_list.h"
#include "app/sidebar_layout.h"
#include "app/update_services.h"
#include "app/views/accessible.h"
#include "app/views/ellipsized_label.h"
#include "app/views/operation.h"
#include "l10n/formatting.h"

namespace vidaroradi::app {

namespace {

// Only the UpdateAvailable alternative counts; every other status hides the update entry.
bool isUpdateAvailable(const data::UpdateStatus& status) {
  return std::holds_alternative<data::UpdateAvailable>(status);
}

// A fixed vertical gap: the width of -1 leaves the box its natural width.
Gtk::Widget* space(int height) {
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->set_size_request(-1, height);
  return box;
}

}  // namespace

Sidebar::Sidebar(ServiceContainer& services, std::function<Task<void>(Gtk::Widget&)> createClass)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      router_(services.read(services::router)),
      createClass_(std::move(createClass)) {
  get_style_context()->add_class("sidebar-content");
  location_ = router_->location();
  collapsed_ = services_.read(services::sidebarLayout).shownCollapsed();
  updateAvailable_ = isUpdateAvailable(services_.read(services::updateController));

  subscriptions_.push_back(router_->listen([this](const std::string& location) {
    location_ = location;
    scheduleRender();
  }));
  // The selector reduces the layout to shownCollapsed, so the callback gets only the
  // collapsed-or-squeezed flag and no width.
  subscriptions_.push_back(services_.listenSelected(
      services::sidebarLayout, [](const SidebarLayout& l) { return l.shownCollapsed(); },
      std::function<void(const bool&)>([this](const bool& collapsed) {
        collapsed_ = collapsed;
        scheduleRender();
      })));
  subscriptions_.push_back(services_.listenSelected(
      services::updateController, isUpdateAvailable,
      std::function<void(const bool&)>([this](const bool& available) {
        updateAvailable_ = available;
        scheduleRender();
      })));
  // Value and error both refill the list; renderClassList reads the service again rather than
  // using what the callback was given.
  subscriptions_.push_back(services_.listen<AsyncValue<std::vector<data::SchoolClass>>>(
      services::classes, [this](const auto&) { renderClassList(); },
      [this](std::exception_ptr) { renderClassList(); }));
  render();
}

// The queued idle render is dropped first, and the subscriptions after it, so that neither can
// call into a half-destroyed sidebar; the content is then taken out of the box before its
// unique_ptr frees it.
Sidebar::~Sidebar() {
  pendingRender_.disconnect();
  subscriptions_.clear();
  if (content_) remove(*content_);
}

// The entry that was tapped must not be destroyed inside its own click handler: the content
// is built again once the handler has returned.
void Sidebar::scheduleRender() {
  // A render already queued covers this change too, because render reads the current fields.
  if (pendingRender_.connected()) return;
  pendingRender_ = Glib::signal_idle().connect([this] {
    render();
    // Returning false makes the idle handler run only once.
    return false;
  });
}

void Sidebar::render() {
  // A direct call, such as the constructor's, also cancels a queued render, so the content is not
  // built twice.
  pendingRender_.disconnect();
  if (content_) remove(*content_);
  // The old list view is a child of the old content, which the next line destroys.
  classList_ = nullptr;
  const auto& texts = appTexts();
  content_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto& box = *content_;
  box.set_border_width(collapsed_ ? 8 : 12);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto& layout = services_.notifier(services::sidebarLayout);
  if (collapsed_) {
    auto* expand = makeIconButton("pan-end-symbolic", texts.expandSidebar());
    // Toggling changes the layout, whose listener queues the render, so this button outlives its
    // own handler.
    expand->signal_clicked().connect([&layout] { layout.toggleCollapsed(); });
    expand->set_hexpand(true);
    header->pack_start(*expand, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* name = Gtk::make_managed<Gtk::Button>();
    auto* label = Gtk::make_managed<EllipsizedLabel>(texts.appTitle());
    label->get_style_context()->add_class("product-name");
    label->set_hexpand(true);
    name->add(*label);
    name->set_relief(Gtk::RELIEF_NONE);
    name->get_style_context()->add_class("product-button");
    setAccessibleName(*name, texts.appTitle());
    // The router is captured by its shared pointer, not through this.
    name->signal_clicked().connect([router = router_] { router->go(Routes::start); });
    header->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
    auto* collapse = makeIconButton("pan-start-symbolic", texts.collapseSidebar());
    collapse->signal_clicked().connect([&layout] { layout.toggleCollapsed(); });
    header->pack_end(*collapse, Gtk::PACK_SHRINK);
  }
  box.pack_start(*header, Gtk::PACK_SHRINK);
  box.pack_start(*space(12), Gtk::PACK_SHRINK);

  if (!collapsed_) {
    auto* section = Gtk::make_managed<Gtk::Label>(texts.classesSection());
    section->get_style_context()->add_class("section-label");
    section->set_xalign(0);
    section->set_margin_bottom(4);
    section->set_margin_start(6);
    box.pack_start(*section, Gtk::PACK_SHRINK);
  }

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The class entries take the focus themselves; the list around them is no Tab stop (empty,
  // it would take the focus and show nothing).
  scroller->set_can_focus(false);
  auto* list = Gtk::make_managed<AsyncView<std::vector<data::SchoolClass>>>(
      [this](const std::vector<data::SchoolClass>& classes) { return buildClassList(classes); });
  classList_ = list;
  scroller->add(*list);
  box.pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  Gtk::Button* newClass = collapsed_
                              ? makeIconButton("list-add-symbolic", texts.newClass())
                              : makeButton(texts.newClass(), "list-add-symbolic", ButtonStyle::outline);
  // Without a createClass function the button runs a task that is already finished.
  onOperation(*newClass, [this] { return createClass_ ? createClass_(*this) : readyTask(); });
  newClass->set_margin_top(8);
  box.pack_start(*newClass, Gtk::PACK_SHRINK);
  box.pack_start(*space(8), Gtk::PACK_SHRINK);

  // The update entry leads to the settings and is never shown as selected.
  if (updateAvailable_) {
    box.pack_start(*fixedEntry(texts.updateAvailable(), "software-update-available-symbolic",
                               false, Routes::settings),
                   Gtk::PACK_SHRINK);
  }
  // An entry is selected only when the location equals its route exactly.
  box.pack_start(*fixedEntry(texts.deletedClasses(), "user-trash-symbolic",
                             location_ == Routes::deletedClasses, Routes::deletedClasses),
                 Gtk::PACK_SHRINK);
  box.pack_start(*fixedEntry(texts.settings(), "emblem-system-symbolic",
                             location_ == Routes::settings, Routes::settings),
                 Gtk::PACK_SHRINK);

  // The box stays owned by content_; packing it does not hand it over to GTK.
  pack_start(box, Gtk::PACK_EXPAND_WIDGET);
  box.show_all();
  // This comes last because classList_ exists only once the list view above has been made.
  renderClassList();
}

void Sidebar::renderClassList() {
  // Nothing is filled before the first render has made the view.
  if (!classList_) return;
  try {
    // When reading throws, the exception is put into the view as its error instead of leaving the
    // listener.
    classList_->set(services_.read(services::classes));
  } catch (const std::exception& e) {
    classList_->set(AsyncValue<std::vector<data::SchoolClass>>::error(std::current_exception()));
  }
}

std::unique_ptr<Gtk::Widget> Sidebar::buildClassList(
    const std::vector<data::SchoolClass>& classes) {
  // The class open in the current location; each entry compares it with its class's id to show
  // itself as selected.
  const auto openClass = classIdFromPath(location_);
  // The router, the open class and the collapse flag are copied into the factory, so entries made
  // later on idle match this render.
  auto list = std::make_unique<SidebarClassList>(
      classes, [router = router_, openClass, collapsed = collapsed_](
                   const data::SchoolClass& schoolClass) {
        // A class entry shows the name with the formatted school year and no icon.
        return std::make_unique<NavItem>(
            NavItem::Content{schoolClass.name, l10n::formatSchoolYear(schoolClass.startYear),
                             std::nullopt, openClass == schoolClass.id, collapsed},
            [router, id = schoolClass.id] { router->go(Routes::schoolClass(id)); });
      });
  list->show_all();
  return list;
}

NavItem* Sidebar::fixedEntry(const std::string& label, const std::string& icon, bool selected,
                             const std::string& target) {
  // A fixed entry has an icon and no second line; tapping it goes to its route.
  return Gtk::make_managed<NavItem>(
      NavItem::Content{label, std::nullopt, icon, selected, collapsed_},
      [router = router_, target] { router->go(target); });
}

}  // namespace vidaroradi::app
