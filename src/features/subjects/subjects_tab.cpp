/*
 * Shows a class's subjects as cards. A LiveView is fed with the subjects value from the service
 * container, and each list it receives becomes Content: an add button above either an empty text
 * or one SubjectCard per subject, each holding one TrackRow per track. KeyedRows reuse cards and
 * rows by id, and each update stores the subject or track shown, so the buttons start
 * subject_flows actions on it with the tab as the view. After the first update, a newly created
 * card or row is scrolled into view.
 */
#include "features/subjects/subjects_tab.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"
#include "app/views/keyed_rows.h"
#include "app/views/labels.h"
#include "app/views/operation.h"
#include "app/views/scroll_into_view.h"
#include "domain/averages.h"
#include "features/subjects/subject_flows.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Collects the id of each item, in order, through the given accessor; the result is the key list
// for KeyedRows.
std::vector<std::int64_t> idsOf(const auto& items, auto id) {
  std::vector<std::int64_t> ids;
  ids.reserve(items.size());
  for (const auto& item : items) ids.push_back(id(item));
  return ids;
}

// One track of a subject card. Its actions read the track it shows now; "Nach oben" and
// "Nach unten" are disabled at the ends of the list.
class TrackRow : public Gtk::Box {
 public:
  TrackRow(Gtk::Widget& owner, app::ServiceContainer& services)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
    const auto& texts = appTexts();
    get_style_context()->add_class("track-row");
    name_.set_xalign(0);
    pack_start(name_, Gtk::PACK_SHRINK);
    weight_.set_xalign(0);
    weight_.get_style_context()->add_class("muted");
    pack_start(weight_, Gtk::PACK_EXPAND_WIDGET);
    // track_.id is read when the button is clicked, after the latest update has stored the track.
    up_ = makeIconTip("go-up-symbolic", texts.moveUp(), [this, &owner, &services] {
      return moveTrack(owner, services, track_.id, -1);
    });
    pack_start(*up_, Gtk::PACK_SHRINK);
    down_ = makeIconTip("go-down-symbolic", texts.moveDown(), [this, &owner, &services] {
      return moveTrack(owner, services, track_.id, +1);
    });
    pack_start(*down_, Gtk::PACK_SHRINK);
    pack_start(*makeIconTip("document-edit-symbolic", texts.edit(),
                            [this, &owner, &services] { return editTrack(owner, services, track_); }),
               Gtk::PACK_SHRINK);
    pack_start(*makeIconTip("user-trash-symbolic", texts.deleteLabel(),
                            [this, &owner, &services] { return deleteTrack(owner, services, track_); }),
               Gtk::PACK_SHRINK);
  }

  void update(const data::SubjectWithTracks& subject, std::size_t index) {
    const auto& texts = appTexts();
    track_ = subject.tracks[index];
    name_.set_text(track_.name);
    // The share comes from SubjectWithTracks::share, which is given the whole subject, and is
    // shown next to the formatted weight.
    weight_.set_text(texts.weightShare(domain::formatWeight(track_.weight),
                                       domain::formatShare(subject.share(track_))));
    // index must lie within subject.tracks. With three tracks, index 0 enables only down, index 2
    // only up, and index 1 both.
    app::setAvailable(*up_, index > 0);
    app::setAvailable(*down_, index + 1 < subject.tracks.size());
  }

 private:
  data::Track track_;
  Gtk::Label name_;
  Gtk::Label weight_;
  Gtk::Button* up_ = nullptr;
  Gtk::Button* down_ = nullptr;
};

// One subject: its header with the actions, its tracks and "Bereich hinzufügen".
class SubjectCard : public Gtk::Box {
 public:
  SubjectCard(Gtk::Widget& owner, app::ServiceContainer& services, std::int64_t classId)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), owner_(owner), services_(services) {
    const auto& texts = appTexts();
    get_style_context()->add_class("card");

    // The header is a managed widget, so the card's container tree owns it.
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    title_.set_xalign(0);
    title_.get_style_context()->add_class("card-title");
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    header->pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    auto* open = app::makeButton(texts.openLabel(), app::ButtonStyle::outline, true);
    open->set_image_from_icon_name("go-next-symbolic", Gtk::ICON_SIZE_MENU);
    open->set_image_position(Gtk::POS_RIGHT);
    open->set_always_show_image(true);
    open->set_valign(Gtk::ALIGN_CENTER);
    // subject_.id is read at click time, so the button opens the subject of the latest update.
    open->signal_clicked().connect([this, &services, classId] {
      services.read(app::services::router)->go(app::Routes::subject(classId, subject_.id));
    });
    header->pack_start(*open, Gtk::PACK_SHRINK);
    up_ = makeIconTip("go-up-symbolic", texts.moveUp(), [this, &owner, &services] {
      return moveSubject(owner, services, subject_.id, -1);
    });
    header->pack_start(*up_, Gtk::PACK_SHRINK);
    down_ = makeIconTip("go-down-symbolic", texts.moveDown(), [this, &owner, &services] {
      return moveSubject(owner, services, subject_.id, +1);
    });
    header->pack_start(*down_, Gtk::PACK_SHRINK);
    header->pack_start(*makeIconTip("document-edit-symbolic", texts.rename(),
                                    [this, &owner, &services] {
                                      return renameSubject(owner, services, subject_);
                                    }),
                       Gtk::PACK_SHRINK);
    header->pack_start(*makeIconTip("user-trash-symbolic", texts.deleteLabel(),
                                    [this, &owner, &services] {
                                      return deleteSubject(owner, services, subject_);
                                    }),
                       Gtk::PACK_SHRINK);
    pack_start(*header, Gtk::PACK_SHRINK);

    pack_start(*app::makeLabel(texts.tracksLabel(), "muted"), Gtk::PACK_SHRINK);
    hint_.set_text(texts.noTracksHint());
    hint_.set_xalign(0);
    hint_.get_style_context()->add_class("muted");
    hint_.set_line_wrap(true);
    // no_show_all lets update alone show the hint when the subject has no tracks.
    hint_.set_no_show_all(true);
    pack_start(hint_, Gtk::PACK_SHRINK);
    pack_start(tracks_, Gtk::PACK_SHRINK);
    auto* addTrackButton =
        app::makeButton(texts.addTrack(), "list-add-symbolic", app::ButtonStyle::ghost, true);
    addTrackButton->set_halign(Gtk::ALIGN_START);
    // The new track goes to subject_.id as stored by the latest update.
    app::onOperation(*addTrackButton, [this, &owner, &services] {
      return addTrack(owner, services, subject_.id);
    });
    pack_start(*addTrackButton, Gtk::PACK_SHRINK);
  }

  // first and last come from the card's position in the tab's list. A single subject has both set,
  // which disables both move buttons.
  void update(const data::SubjectWithTracks& item, bool first, bool last) {
    subject_ = item.subject;
    title_.set_text(subject_.name);
    app::setAvailable(*up_, !first);
    app::setAvailable(*down_, !last);
    hint_.set_visible(item.tracks.empty());
    // Only the create callback sets this, so it stays null when every track id already had a row.
    TrackRow* added = nullptr;
    trackRows_.update(
        idsOf(item.tracks, [](const data::Track& t) { return t.id; }),
        [&](std::size_t i) {
          auto row = std::make_unique<TrackRow>(owner_, services_);
          row->update(item, i);
          added = row.get();
          return row;
        },
        [&](std::size_t i, TrackRow& row) { row.update(item, i); });
    // A track added to a card already shown may be below the fold: it is brought into view.
    if (added && shown_) app::scrollIntoView(*added);
    // Set after the first update, so rows built together with the card are not scrolled to.
    shown_ = true;
  }

 private:
  Gtk::Widget& owner_;
  app::ServiceContainer& services_;
  data::Subject subject_;
  Gtk::Label title_;
  Gtk::Button* up_ = nullptr;
  Gtk::Button* down_ = nullptr;
  Gtk::Label hint_;
  Gtk::Box tracks_{Gtk::ORIENTATION_VERTICAL, 8};
  app::KeyedRows<TrackRow> trackRows_{tracks_};
  bool shown_ = false;
};

}  // namespace

// An empty std::function leaves the button insensitive instead of wiring an operation to it.
Gtk::Button* makeIconTip(const std::string& iconName, const std::string& tooltip,
                         std::function<Task<void>()> action) {
  auto* button = app::makeIconButton(iconName, tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  if (action) app::onOperation(*button, std::move(action));
  else button->set_sensitive(false);
  return button;
}

// "Fach hinzufügen" above either the empty text or the cards.
class SubjectsTab::Content : public Gtk::Box {
 public:
  Content(SubjectsTab& owner, const std::vector<data::SubjectWithTracks>& subjects)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), owner_(owner) {
    const auto& texts = appTexts();
    set_margin_top(12);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* add =
        app::makeButton(texts.addSubject(), "list-add-symbolic", app::ButtonStyle::primary);
    // Content is nested in SubjectsTab, so it may read the tab's private services_ and classId_.
    app::onOperation(*add, [this] {
      return addSubject(owner_, owner_.services_, owner_.classId_);
    });
    header->pack_end(*add, Gtk::PACK_SHRINK);
    pack_start(*header, Gtk::PACK_SHRINK);

    empty_ = app::makeLabel(texts.noSubjectsInClass(), "muted");
    empty_->set_no_show_all(true);
    pack_start(*empty_, Gtk::PACK_SHRINK);
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.set_no_show_all(true);
    scroller_.add(cards_);
    cards_.show();
    pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    update(subjects);
    show_all();
  }

  void update(const std::vector<data::SubjectWithTracks>& subjects) {
    empty_->set_visible(subjects.empty());
    scroller_.set_visible(!subjects.empty());
    // n is needed for the last check. With subjects A, B and C, C has i = 2, so i + 1 == 3 and its
    // down button is disabled.
    const std::size_t n = subjects.size();
    SubjectCard* added = nullptr;
    cardRows_.update(
        idsOf(subjects, [](const data::SubjectWithTracks& s) { return s.subject.id; }),
        [&](std::size_t i) {
          // Each card receives the tab itself as its owner, so every flow it starts uses the tab
          // as its view.
          auto card = std::make_unique<SubjectCard>(owner_, owner_.services_, owner_.classId_);
          card->update(subjects[i], i == 0, i + 1 == n);
          added = card.get();
          return card;
        },
        [&](std::size_t i, SubjectCard& card) { card.update(subjects[i], i == 0, i + 1 == n); });
    // A subject added after the list was shown may be below the fold: it is brought into view.
    if (added && shown_) app::scrollIntoView(*added);
    shown_ = true;
  }

 private:
  SubjectsTab& owner_;
  Gtk::Label* empty_ = nullptr;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box cards_{Gtk::ORIENTATION_VERTICAL, 12};
  app::KeyedRows<SubjectCard> cardRows_{cards_};
  bool shown_ = false;
};

SubjectsTab::SubjectsTab(app::ServiceContainer& services, std::int64_t classId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      services_(services),
      classId_(classId),
      view_([this](const std::vector<data::SubjectWithTracks>& subjects) {
        return std::make_unique<Content>(*this, subjects);
      }) {
  // The same key serves the subscription and the initial read.
  const auto& key = app::services::subjects(classId_);
  pack_start(view_, Gtk::PACK_EXPAND_WIDGET);
  // The subscription is made before the current value is read, so a change between the two still
  // reaches view_.set.
  subscription_ = services_.listen<app::AsyncValue<std::vector<data::SubjectWithTracks>>>(
      key, [this](const auto& value) { view_.set(value); });
  view_.set(services_.read(key));
  // The create shortcut starts addSubject against the tab and discards the returned task.
  app::addScreenAction(*this, app::actions::create,
                       [this] { (void)addSubject(*this, services_, classId_); });
  show_all();
}

}  // namespace vidaroradi::features
