// KeyedRows on a real box: rows kept by id, made and removed as the ids come and go, put in
// the data's order, told before they leave; clear() makes the next update build all anew.
// Rows left to be made later take their place in the data's order when they are made, and
// ProgressiveRows makes them while the main loop is idle.

#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>
#include <vector>

#include "app/views/keyed_rows.h"
#include "app/views/progressive_rows.h"
#include "ui/support/widgets.h"
#include "ui/support/gtk_session.h"

namespace vidaroradi::testing::ui {
namespace {

struct Row : Gtk::Label {
  explicit Row(std::int64_t id) : Gtk::Label(std::to_string(id)), id(id) {}
  std::int64_t id;
  int refreshed = 0;
};

class KeyedRowsTest : public ::testing::Test {
 protected:
  // GTK before the box below.
  bool gtkReady_ = (ensureGtk(), true);

  void update(const std::vector<std::int64_t>& ids,
              std::size_t makeNow = app::KeyedRows<Row>::all) {
    rows_->update(
        ids, [&](std::size_t i) { ++made_; return std::make_unique<Row>(ids[i]); },
        [&](std::size_t i, Row& row) {
          EXPECT_EQ(row.id, ids[i]);
          ++row.refreshed;
        },
        makeNow);
  }
  // The ids as the box shows them, top to bottom.
  std::vector<std::int64_t> shown() {
    std::vector<std::int64_t> ids;
    for (auto* child : box_.get_children()) ids.push_back(dynamic_cast<Row&>(*child).id);
    return ids;
  }

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  std::vector<std::int64_t> retired_;
  int made_ = 0;
  std::unique_ptr<app::KeyedRows<Row>> rows_ = std::make_unique<app::KeyedRows<Row>>(
      box_, [this](Row& row) {
        EXPECT_EQ(row.get_parent(), &box_) << "told while still in the box";
        retired_.push_back(row.id);
      });
};

TEST_F(KeyedRowsTest, KeepsRowsByIdInTheDataOrderAndTellsThoseThatGo) {
  update({1, 2, 3});
  EXPECT_EQ(made_, 3);
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{1, 2, 3}));
  Row* two = rows_->find(2);
  ASSERT_NE(two, nullptr);

  update({1, 2, 3});  // the same rows again: refreshed in place
  EXPECT_EQ(made_, 3);
  EXPECT_EQ(two->refreshed, 1);

  // Reordered, one gone, one new in the middle.
  update({3, 4, 2});
  EXPECT_EQ(made_, 4);
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{3, 4, 2}));
  EXPECT_EQ(rows_->find(2), two);
  EXPECT_EQ(rows_->find(1), nullptr);
  EXPECT_EQ(retired_, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(rows_->ids(), (std::vector<std::int64_t>{3, 4, 2}));
  ASSERT_EQ(rows_->rows().size(), 3u);
  EXPECT_EQ(rows_->rows()[2].get(), two);

  // clear() tells every row; the next update makes them all anew.
  retired_.clear();
  rows_->clear();
  EXPECT_EQ(retired_, (std::vector<std::int64_t>{3, 4, 2}));
  EXPECT_TRUE(box_.get_children().empty());
  update({3, 4, 2});
  EXPECT_EQ(made_, 7);
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{3, 4, 2}));

  // Going away tells the rows as well.
  retired_.clear();
  rows_.reset();
  EXPECT_EQ(retired_, (std::vector<std::int64_t>{3, 4, 2}));
  EXPECT_TRUE(box_.get_children().empty());
}

TEST_F(KeyedRowsTest, RowsLeftForLaterTakeTheirPlaceInTheDataOrder) {
  update({1, 2, 3, 4, 5}, 2);
  EXPECT_EQ(made_, 2);
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(rows_->pending(), 3u);
  EXPECT_EQ(rows_->rows()[3], nullptr);
  EXPECT_EQ(rows_->find(4), nullptr);

  // Row 4 is needed first (the focus moves there), then the rest in order.
  std::vector<std::int64_t> ids{1, 2, 3, 4, 5};
  auto make = [&](std::size_t i) { ++made_; return std::make_unique<Row>(ids[i]); };
  EXPECT_EQ(rows_->makeAt(3, make).id, 4);
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{1, 2, 4}));
  EXPECT_EQ(rows_->makeNext(make), 2u);
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{1, 2, 3, 4}));

  // The data again, one row gone before the last is made: kept rows are refreshed, the one
  // still to be made stays so.
  Row* four = rows_->find(4);
  ids = {1, 3, 4, 5};
  update(ids, 2);
  EXPECT_EQ(rows_->find(4), four);
  EXPECT_EQ(four->refreshed, 1);
  EXPECT_EQ(retired_, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(rows_->makeNext(make), 3u);
  EXPECT_EQ(rows_->makeNext(make), std::nullopt);
  EXPECT_EQ(shown(), (std::vector<std::int64_t>{1, 3, 4, 5}));
}

// A list far longer than a screen: the first screenful at once, the rest while the main loop
// is idle; a row asked for earlier is made on the spot.
TEST(ProgressiveRows, MakesOneScreenAtOnceAndTheRestWhenIdle) {
  ensureGtk();
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  std::vector<std::int64_t> ids;
  for (std::int64_t id = 1; id <= 400; ++id) ids.push_back(id);
  std::vector<std::int64_t> madeLater;
  // Rows taller than any screen: one at once.
  const int rowHeight = 100000;
  app::ProgressiveRows<Row> rows(box, rowHeight,
                                 [&](std::size_t i) { return std::make_unique<Row>(ids[i]); });
  rows.onMadeLater([&](std::size_t i, Row& row) {
    EXPECT_EQ(row.id, ids[i]);
    madeLater.push_back(row.id);
  });
  rows.update(ids, [](std::size_t, Row&) {});
  const std::size_t first = app::rowsOnOneScreen(rowHeight);
  ASSERT_EQ(first, 1u);
  EXPECT_EQ(box.get_children().size(), first);
  EXPECT_FALSE(rows.complete());

  EXPECT_EQ(rows.row(300).id, 301);  // on the spot
  EXPECT_EQ(madeLater, (std::vector<std::int64_t>{301}));
  settle();
  EXPECT_TRUE(rows.complete());
  ASSERT_EQ(box.get_children().size(), ids.size());
  std::vector<std::int64_t> shown;
  for (auto* child : box.get_children()) shown.push_back(dynamic_cast<Row&>(*child).id);
  EXPECT_EQ(shown, ids);
  EXPECT_EQ(madeLater.size(), ids.size() - first);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
