/*
 * Shows one class's checkpoints and keeps them current through two service subscriptions. One
 * follows the class and feeds its name into the subtitle and the back button. The other follows
 * the checkpoint list and feeds the AsyncView, which rebuilds the tiles through buildList. The
 * constructor also sets both current values once. Create, restore and delete run as the checkpoint
 * flows, with this screen as their view.
 */
#include "features/checkpoints/checkpoints_screen.h"

#include <gtkmm/label.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/checkpoint_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "features/checkpoints/checkpoint_flows.h"
#include "features/checkpoints/checkpoint_list.h"

namespace vidaroradi::features {

using app::appTexts;

CheckpointsScreen::CheckpointsScreen(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), services_(services), classId_(classId) {
  const auto& texts = appTexts();
  // Starts without text; followClass fills in the class name.
  classButton_ = app::makeButton("", app::ButtonStyle::outline);
  classButton_->signal_clicked().connect([this] {
    services_.read(app::services::router)->go(app::Routes::schoolClass(classId_));
  });
  auto* create = app::makeButton(texts.createCheckpoint(), "list-add-symbolic",
                                 app::ButtonStyle::primary);
  // onOperation runs the flow's task from the button, which stays insensitive while it runs.
  app::onOperation(*create, [this] { return createCheckpoint(*this, services_, classId_); });

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  auto* hint = Gtk::make_managed<Gtk::Label>(texts.checkpointHint());
  hint->get_style_context()->add_class("muted");
  hint->set_xalign(0);
  hint->set_line_wrap(true);
  body->pack_start(*hint, Gtk::PACK_SHRINK);
  list_ = Gtk::make_managed<app::AsyncView<data::CheckpointList>>(
      [this](const data::CheckpointList& list) { return buildList(list); });
  body->pack_start(*list_, Gtk::PACK_EXPAND_WIDGET);

  scaffold_ = Gtk::make_managed<app::ScreenScaffold>(
      texts.checkpoints(), std::string(), std::vector<Gtk::Widget*>{classButton_, create}, *body);
  pack_start(*scaffold_, Gtk::PACK_EXPAND_WIDGET);

  // The listener ignores the value it is passed and rereads it in followClass, so the initial call
  // and the updates share one path.
  schoolClass_ = services_.listen<app::AsyncValue<std::optional<data::SchoolClass>>>(
      app::services::schoolClass(classId_), [this](const auto&) { followClass(); });
  const auto& key = app::services::classCheckpoints(classId_);
  checkpoints_ = services_.listen<app::AsyncValue<data::CheckpointList>>(
      key, [this](const auto& value) { list_->set(value); });
  // Sets the current list once; later values arrive through the listener above.
  list_->set(services_.read(key));
  followClass();
  show_all();
}

void CheckpointsScreen::followClass() {
  const auto& value = services_.read(app::services::schoolClass(classId_));
  // Empty while loading or when the class does not exist.
  std::string name;
  // Requires both loaded data and an existing class; loading, an error or a missing class leave
  // the name empty.
  if (value.isData() && *value.value()) name = (*value.value())->name;
  scaffold_->setSubtitle(name);
  app::setButtonText(*classButton_, name);
}

std::unique_ptr<Gtk::Widget> CheckpointsScreen::buildList(const data::CheckpointList& list) {
  // The tiles have no title, so each heading shows the creation time, and every tile here can be
  // deleted.
  return makeCheckpointList(list, appTexts().noCheckpoints(), [this](const data::CheckpointInfo& info) {
    return Gtk::make_managed<CheckpointTile>(
        info, std::nullopt, true,
        [this](const data::CheckpointInfo& i) { return restoreCheckpoint(*this, services_, i); },
        [this](const data::CheckpointInfo& i) { return deleteCheckpoint(*this, services_, i); });
  });
}

}  // namespace vidaroradi::features
