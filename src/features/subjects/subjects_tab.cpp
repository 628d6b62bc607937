#include "features/subjects/subjects_tab.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "domain/averages.h"
#include "features/subjects/subject_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

Gtk::Label* label(const std::string& text, const char* styleClass = nullptr) {
  auto* l = Gtk::make_managed<Gtk::Label>(text);
  l->set_xalign(0);
  if (styleClass) l->get_style_context()->add_class(styleClass);
  return l;
}

}  // namespace

Gtk::Button* makeIconTip(const std::string& iconName, const std::string& tooltip,
                         std::function<void()> action) {
  auto* button = app::makeIconButton(iconName, tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  if (action) button->signal_clicked().connect(std::move(action));
  else button->set_sensitive(false);
  return button;
}

SubjectsTab::SubjectsTab(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      view_([this](const std::vector<data::SubjectWithTracks>& s) { return build(s); }) {
  const auto& key = app::services::subjects(classId_);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  subscription_ = services_.listen<app::AsyncValue<std::vector<data::SubjectWithTracks>>>(
      key, [this](const auto& value) { view_.set(value); });
  view_.set(services_.read(key));
  show_all();
}

std::unique_ptr<Gtk::Widget> SubjectsTab::build(
    const std::vector<data::SubjectWithTracks>& subjects) {
  const auto& texts = appTexts();
  auto content = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_margin_top(12);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* add = app::makeButton(texts.addSubject(), "list-add-symbolic", app::ButtonStyle::primary);
  add->signal_clicked().connect([this] { (void)addSubject(*this, services_, classId_); });
  header->pack_end(*add, Gtk::PACK_SHRINK);
  content->pack_start(*header, Gtk::PACK_SHRINK);

  if (subjects.empty()) {
    content->pack_start(*label(texts.noSubjectsInClass(), "muted"), Gtk::PACK_SHRINK);
  } else {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* cards = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      cards->pack_start(*buildCard(subjects[i], i == 0, i + 1 == subjects.size()),
                        Gtk::PACK_SHRINK);
    }
    scroller->add(*cards);
    content->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  content->show_all();
  return content;
}

Gtk::Widget* SubjectsTab::buildCard(const data::SubjectWithTracks& item, bool first, bool last) {
  const auto& texts = appTexts();
  const data::Subject subject = item.subject;
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  card->get_style_context()->add_class("card");

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* title = label(subject.name, "card-title");
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  header->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  auto* open = app::makeButton(texts.openLabel(), app::ButtonStyle::outline, true);
  open->set_image_from_icon_name("go-next-symbolic", Gtk::ICON_SIZE_MENU);
  open->set_image_position(Gtk::POS_RIGHT);
  open->set_always_show_image(true);
  open->set_valign(Gtk::ALIGN_CENTER);
  open->signal_clicked().connect([this, id = subject.id] {
    services_.read(app::services::router)->go(app::Routes::subject(classId_, id));
  });
  header->pack_start(*open, Gtk::PACK_SHRINK);
  auto& services = services_;
  header->pack_start(*makeIconTip("go-up-symbolic", texts.moveUp(),
                                  first ? std::function<void()>{}
                                        : [this, &services, id = subject.id] {
                                            (void)moveSubject(*this, services, id, -1);
                                          }),
                     Gtk::PACK_SHRINK);
  header->pack_start(*makeIconTip("go-down-symbolic", texts.moveDown(),
                                  last ? std::function<void()>{}
                                       : [this, &services, id = subject.id] {
                                           (void)moveSubject(*this, services, id, +1);
                                         }),
                     Gtk::PACK_SHRINK);
  header->pack_start(*makeIconTip("document-edit-symbolic", texts.rename(),
                                  [this, subject] { (void)renameSubject(*this, services_, subject); }),
                     Gtk::PACK_SHRINK);
  header->pack_start(*makeIconTip("user-trash-symbolic", texts.deleteLabel(),
                                  [this, subject] { (void)deleteSubject(*this, services_, subject); }),
                     Gtk::PACK_SHRINK);
  card->pack_start(*header, Gtk::PACK_SHRINK);

  card->pack_start(*label(texts.tracksLabel(), "muted"), Gtk::PACK_SHRINK);
  if (item.tracks.empty()) {
    auto* hint = label(texts.noTracksHint(), "muted");
    hint->set_line_wrap(true);
    card->pack_start(*hint, Gtk::PACK_SHRINK);
  }
  for (std::size_t i = 0; i < item.tracks.size(); ++i) {
    card->pack_start(*buildTrackRow(item, item.tracks[i], i == 0, i + 1 == item.tracks.size()),
                     Gtk::PACK_SHRINK);
  }
  auto* addTrackButton =
      app::makeButton(texts.addTrack(), "list-add-symbolic", app::ButtonStyle::ghost, true);
  addTrackButton->set_halign(Gtk::ALIGN_START);
  addTrackButton->signal_clicked().connect(
      [this, id = subject.id] { (void)addTrack(*this, services_, id); });
  card->pack_start(*addTrackButton, Gtk::PACK_SHRINK);
  return card;
}

Gtk::Widget* SubjectsTab::buildTrackRow(const data::SubjectWithTracks& subject,
                                        const data::Track& track, bool first, bool last) {
  const auto& texts = appTexts();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->get_style_context()->add_class("track-row");
  row->pack_start(*label(track.name), Gtk::PACK_SHRINK);
  row->pack_start(*label(texts.weightShare(domain::formatWeight(track.weight),
                                           domain::formatShare(subject.share(track))),
                         "muted"),
                  Gtk::PACK_EXPAND_WIDGET);
  auto& services = services_;
  row->pack_start(*makeIconTip("go-up-symbolic", texts.moveUp(),
                               first ? std::function<void()>{}
                                     : [this, &services, id = track.id] {
                                         (void)moveTrack(*this, services, id, -1);
                                       }),
                  Gtk::PACK_SHRINK);
  row->pack_start(*makeIconTip("go-down-symbolic", texts.moveDown(),
                               last ? std::function<void()>{}
                                    : [this, &services, id = track.id] {
                                        (void)moveTrack(*this, services, id, +1);
                                      }),
                  Gtk::PACK_SHRINK);
  row->pack_start(*makeIconTip("document-edit-symbolic", texts.edit(),
                               [this, track] { (void)editTrack(*this, services_, track); }),
                  Gtk::PACK_SHRINK);
  row->pack_start(*makeIconTip("user-trash-symbolic", texts.deleteLabel(),
                               [this, track] { (void)deleteTrack(*this, services_, track); }),
                  Gtk::PACK_SHRINK);
  return row;
}

}  // namespace vidaroradi::features
