#pragma once

// The two-part switch "Direkt" / "Punkte" of an exam's grading mode. Picking the other part
// asks the switch flow; unless that answers true, the switch shows the stored mode again.

#include <gtkmm/box.h>
#include <gtkmm/togglebutton.h>

#include <functional>
#include <memory>

#include "data/async/task.h"
#include "domain/enums.h"

namespace vidaroradi::features {

class ModeToggle : public Gtk::Box {
 public:
  using Request = std::function<Task<bool>(domain::GradingMode requested)>;

  ModeToggle(domain::GradingMode mode, Request request);
  ~ModeToggle() override;

  // Follows the exam's stored mode.
  void setMode(domain::GradingMode mode);
  domain::GradingMode shown() const;

  Gtk::ToggleButton& button(domain::GradingMode mode) {
    return mode == domain::GradingMode::direct ? direct_ : points_;
  }

 private:
  // A plain coroutine with its arguments by value (GCC 12 destroys the captures of
  // coroutine lambdas twice); `alive` tells whether `self` still exists after the request.
  static Task<void> ask(ModeToggle* self, Request request, domain::GradingMode mode,
                        std::shared_ptr<bool> alive);

  void picked(domain::GradingMode mode);
  void show(domain::GradingMode mode);

  domain::GradingMode mode_;
  Request request_;
  bool syncing_ = false;
  bool asking_ = false;
  domain::GradingMode asked_ = domain::GradingMode::direct;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Gtk::ToggleButton direct_;
  Gtk::ToggleButton points_;
};

}  // namespace vidaroradi::features
