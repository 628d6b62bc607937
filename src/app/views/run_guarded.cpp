#include "app/views/run_guarded.h"

#include <exception>

#include "app/app_texts.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"

namespace vidaroradi::app {

namespace {

std::string describe(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace

Task<bool> runGuarded(Gtk::Widget& view, std::function<Task<void>()> action,
                      std::optional<std::string> successMessage,
                      std::optional<std::string> failureMessage) {
  // Taken before the first suspension: afterwards `view` may be gone.
  auto lifetime = std::make_unique<ViewLifetime>(view);
  std::exception_ptr failure;
  try {
    // The task goes into a named local first: GCC 12 destroys temporaries inside an awaited
    // expression twice.
    auto task = action();
    co_await task;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (lifetime->onScreen()) {
      const std::string text = describe(failure);
      if (failureMessage) {
        const std::string message = appTexts().errorMessage(*failureMessage);
        showToast(*lifetime->get(), message, true, text);
      } else {
        const std::string message = appTexts().errorMessage(text);
        showToast(*lifetime->get(), message, true);
      }
    }
    co_return false;
  }
  if (successMessage && lifetime->onScreen()) {
    const std::string message = *successMessage;
    showToast(*lifetime->get(), message);
  }
  co_return true;
}

Task<bool> runGuardedNow(Gtk::Widget& view, std::function<void()> action,
                         std::optional<std::string> successMessage) {
  return runGuarded(
      view,
      [action = std::move(action)]() -> Task<void> {
        action();
        return readyTask();
      },
      std::move(successMessage));
}

}  // namespace vidaroradi::app
