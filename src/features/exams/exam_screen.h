#pragma once

// The page of one exam: its participants with one input cell each, the switch between
// direct and points grading, the grading key (points only) and the statistics. It follows
// the class's gradebook, which comes again after every write; the view is updated in place,
// so what the user is typing survives another row's write.

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "app/views/fixed_width_scroller.h"
#include "app/views/screen_scaffold.h"
#include "app/views/side_column_layout.h"
#include "data/gradebook.h"
#include "features/exams/distribution_panel.h"
#include "features/exams/entry_list.h"
#include "features/exams/mode_toggle.h"
#include "features/exams/stats_panel.h"

namespace vidaroradi::features {

class ExamView : public Gtk::Box {
 public:
  ExamView(app::ServiceContainer& services, Gtk::Widget& screen, std::int64_t classId,
           const data::Gradebook& gradebook, const data::Exam& exam);
  ~ExamView() override;

  void update(const data::Gradebook& gradebook, const data::Exam& exam);
  void setAverageDecimals(int decimals);
  void setPoorResultsRule(domain::PoorResultsRule rule);

  EntryList& entryList() { return list_; }
  StatsPanel& statsPanel() { return stats_; }
  ModeToggle& modeToggle() { return toggle_; }
  // Null in direct grading.
  DistributionPanel* distributionPanel() { return panel_.get(); }
  std::optional<std::string> hiddenNotice() const;
  // Whether the grading key and the statistics stand beside the list (else below it).
  bool columnBeside() const { return columns_.beside(); }

  // The column's width, and the range of the list's width: its rows keep the names close to
  // their fields in a wide window.
  static constexpr int kSideWidth = 340;
  static constexpr int kReadableMin = 560;
  static constexpr int kReadableMax = 720;

 private:
  app::ServiceContainer& services_;
  Gtk::Widget& screen_;
  std::int64_t classId_;
  data::Exam exam_;
  std::int64_t subjectId_ = 0;
  std::string subjectName_;
  domain::ExamStats stats_value_;
  int decimals_ = 1;
  domain::PoorResultsRule poorResultsRule_ = domain::defaultPoorResultsRule;

  Gtk::Box left_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label notice_;
  EntryList list_;
  app::FixedWidthScroller rightScroll_{kSideWidth};
  Gtk::Box right_{Gtk::ORIENTATION_VERTICAL, 12};
  std::unique_ptr<DistributionPanel> panel_;
  StatsPanel stats_;
  // The list with the column beside it, or the column below it where the width does not
  // hold both with the names readable; then the page scrolls as a whole.
  app::SideColumnLayout columns_{left_, rightScroll_, kSideWidth, 16, kReadableMin, kReadableMax};
  Gtk::Viewport viewport_{Gtk::Adjustment::create(0, 0, 0), Gtk::Adjustment::create(0, 0, 0)};
  Gtk::ScrolledWindow body_;
  ModeToggle toggle_;
  Gtk::Button* back_ = nullptr;
  std::unique_ptr<app::ScreenScaffold> scaffold_;
};

class ExamScreen : public app::AsyncViewBase {
 public:
  ExamScreen(app::ServiceContainer& services, std::int64_t classId, std::int64_t examId);
  ~ExamScreen() override;

  // Null while loading, failed or when the exam does not exist.
  ExamView* view() { return view_; }

 private:
  void set(const app::AsyncValue<data::GradebookRef>& value);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t examId_;
  ExamView* view_ = nullptr;
  app::Subscription gradebook_;
  app::Subscription decimals_;
  app::Subscription poorResultsRule_;
};

}  // namespace vidaroradi::features
