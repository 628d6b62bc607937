#pragma once

// A query that follows the database: it loads on the worker, loads again whenever a
// committed write changed one of its tables, and hands its latest value (or failure) to its
// subscribers on the UI thread.
//
//   auto presets = LiveQuery<std::vector<DistributionPreset>>::create(
//       db, {std::string(tables::distributionPresets)},
//       [](ReadContext& ctx) { return ctx.select<DistributionPreset>("ORDER BY \"name\""); });
//   Subscription s = presets->subscribe([](const auto& value) { … });
//
// One load runs at a time: changes during a load schedule exactly one more load after it.
// A failing load delivers the error (keeping the earlier value at hand) and the next change
// loads again. Everything but the loader runs on the UI thread.
//
// A query may also have an updater: given the current value and the changes since it was
// loaded, it makes the next value on the worker (for example by re-reading only the rows
// that changed). It runs instead of the loader whenever there is a current value; the
// value must then be safe to read on the worker (immutable).

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "data/async/async_value.h"
#include "data/async/observable.h"
#include "data/async/task.h"
#include "data/database/database.h"

namespace vidaroradi::data {

template <class T>
class LiveQuery : public std::enable_shared_from_this<LiveQuery<T>> {
 public:
  using Loader = std::function<T(ReadContext&)>;
  using Updater = std::function<T(ReadContext&, const T& current, const ChangeSet& changes)>;
  using Listener = std::function<void(const AsyncValue<T>&)>;

  // Starts the first load at once. The query holds the database weakly: once it is gone
  // nothing loads any more.
  static std::shared_ptr<LiveQuery> create(const std::shared_ptr<AppDatabase>& database,
                                           std::set<std::string, std::less<>> tables,
                                           Loader loader, Updater updater = nullptr) {
    std::shared_ptr<LiveQuery> query(new LiveQuery(database, std::move(tables), std::move(loader),
                                                   std::move(updater)));
    std::weak_ptr<LiveQuery> weak = query;
    query->changes_ = database->onChange([weak](const ChangeSet& changes) {
      if (auto self = weak.lock()) self->changed(changes);
    });
    query->load();
    return query;
  }

  // Loading at first, then the latest value or error.
  const AsyncValue<T>& current() const { return value_; }

  // Called with every later value or error (not with the current one: read current()).
  [[nodiscard]] Subscription subscribe(Listener listener) {
    return listeners_.add(std::move(listener));
  }

  const std::set<std::string, std::less<>>& tables() const { return tables_; }

 private:
  LiveQuery(const std::shared_ptr<AppDatabase>& database,
            std::set<std::string, std::less<>> tables, Loader loader, Updater updater)
      : database_(database),
        tables_(std::move(tables)),
        loader_(std::move(loader)),
        updater_(std::move(updater)) {}

  void changed(const ChangeSet& changes) {
    if (!changes.touchesAny(tables_)) return;
    if (updater_) pending_.merge(changes);
    if (loading_) {
      again_ = true;
    } else {
      load();
    }
  }

  void load() {
    auto database = database_.lock();
    if (!database) return;
    loading_ = true;
    ChangeSet changes = std::exchange(pending_, ChangeSet{});
    Task<T> read = updater_ && value_.isData()
                       ? database->read([updater = updater_, current = *value_.value(),
                                         changes = std::move(changes)](ReadContext& c) {
                           return updater(c, current, changes);
                         })
                       : database->read([loader = loader_](ReadContext& c) { return loader(c); });
    // Fire and forget: the coroutine ends by itself and holds the query only weakly.
    [[maybe_unused]] auto task = finishLoad(this->weak_from_this(), std::move(read));
  }

  static Task<void> finishLoad(std::weak_ptr<LiveQuery> weak, Task<T> load) {
    std::optional<T> value;
    std::exception_ptr error;
    try {
      value.emplace(co_await load);
    } catch (...) {
      error = std::current_exception();
    }
    auto self = weak.lock();
    if (!self) co_return;
    self->loading_ = false;
    self->value_ = value ? AsyncValue<T>::data(std::move(*value))
                         : AsyncValue<T>::error(error, self->value_.valueOrNone());
    if (self->again_) {
      self->again_ = false;
      self->load();
    }
    self->listeners_.notify(self->value_);
  }

  std::weak_ptr<AppDatabase> database_;
  std::set<std::string, std::less<>> tables_;
  Loader loader_;
  Updater updater_;
  ChangeSet pending_;  // changes since the load that made the current value started
  AsyncValue<T> value_ = AsyncValue<T>::loading();
  bool loading_ = false;
  bool again_ = false;
  Listeners<AsyncValue<T>> listeners_;
  Subscription changes_;
};

// The same, with the value type taken from the loader:
//   auto q = watch(db, {tables::students, tables::gradeEntries}, [id](ReadContext& c) {…});
template <class F, class T = std::invoke_result_t<F&, ReadContext&>>
std::shared_ptr<LiveQuery<T>> watch(const std::shared_ptr<AppDatabase>& database,
                                    std::initializer_list<std::string_view> tables, F loader) {
  return LiveQuery<T>::create(database, std::set<std::string, std::less<>>(tables.begin(), tables.end()),
                              std::move(loader));
}

}  // namespace vidaroradi::data
