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
  FailureExplanation explain;
  if (failureMessage) explain = [failureMessage](std::exception_ptr) { return failureMessage; };
  return runGuardedExplained(view, std::move(action), std::move(successMessage), std::move(explain));
}

Task<bool> runGuardedExplained(Gtk::Widget& view, std::function<Task<void>()> action,
                               std::optional<std::string> successMessage,
                               FailureExplanation explain) {
  // Taken before the first suspension: afterwards `view` may be gone. A failure must not go
  // unseen when the page that started the action has been left or rebuilt meanwhile: it is
  // then shown by the toaster of the window the view was in.
  auto lifetime = std::make_unique<ViewLifetime>(view);
  Toaster* toaster = Toaster::of(view);
  auto toasterLifetime = toaster ? std::make_unique<ViewLifetime>(*toaster) : nullptr;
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
    const std::string text = describe(failure);
    const std::optional<std::string> failureMessage = explain ? explain(failure) : std::nullopt;
    // With a sentence of its own the toast says that, and the failure's text is its tooltip.
    const std::string message = appTexts().errorMessage(failureMessage.value_or(text));
    const std::string detail = failureMessage ? text : std::string();
    if (lifetime->onScreen()) {
      showToast(*lifetime->get(), message, true, detail);
    } else if (toasterLifetime && toasterLifetime->alive()) {
      toaster->show(message, true, detail);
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
