#pragma once

// The card "Notenschlüssel" of an exam graded by points: the total points and, per grade 1
// to 5, its lower limit as a percentage and as minimum points, all editable; applying a
// stored preset and saving the key as a new one. Every change is checked as a whole key
// before it is written; a rejected input shows the key error and writes nothing.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>

#include <array>
#include <memory>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/error_text.h"
#include "data/database/tables.h"
#include "domain/distribution.h"
#include "features/exams/commit_field.h"

namespace vidaroradi::features {

class DistributionPanel : public Gtk::Box {
 public:
  DistributionPanel(app::ServiceContainer& services, const data::Exam& exam);
  ~DistributionPanel() override;

  // The stored exam after a write; fields with the focus keep their text.
  void update(const data::Exam& exam);
  // The panel is about to go (direct grading); typed text is dropped, not written.
  void drop();

  // The key the panel shows: the exam's total (0 when none) and bounds (the built-in key
  // when none).
  static domain::Distribution keyOf(const data::Exam& exam);

  bool keyErrorShown() const { return keyError_.get_visible(); }
  CommitField& totalField() { return *total_; }
  CommitField& percentField(int grade) { return *percent_.at(grade - 1); }
  CommitField& minPointsField(int grade) { return *minPoints_.at(grade - 1); }
  std::string gradeSixText() const { return gradeSix_.get_text(); }

  // The save step: checks the key, then writes it unless it is the stored one. False when
  // it was refused or the write failed.
  Task<bool> save(std::vector<double> bounds, double total);

 private:
  void showKey();
  void setKeyError(bool shown);
  void showPresets(const std::vector<data::DistributionPreset>& presets);
  Task<void> saveAsPreset();

  app::ServiceContainer& services_;
  data::Exam exam_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  Gtk::Label title_;
  Gtk::Grid grid_;
  std::unique_ptr<CommitField> total_;
  std::array<std::unique_ptr<CommitField>, 5> percent_;
  std::array<std::unique_ptr<CommitField>, 5> minPoints_;
  Gtk::Label gradeSix_;
  app::ErrorText keyError_;
  Gtk::MenuButton presetButton_;
  Gtk::Menu presetMenu_;
  std::vector<data::DistributionPreset> presets_;
  Gtk::Button* saveButton_ = nullptr;
  app::Subscription presetSubscription_;
};

}  // namespace vidaroradi::features
