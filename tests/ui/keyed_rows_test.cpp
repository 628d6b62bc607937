// KeyedRows on a real box: rows kept by id, made and removed as the ids come and go, put in
// the data's order, told before they leave; clear() makes the next update build all anew.

#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>
#include <vector>

#include "app/views/keyed_rows.h"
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

  void update(const std::vector<std::int64_t>& ids) {
    rows_->update(
        ids, [&](std::size_t i) { ++made_; return std::make_unique<Row>(ids[i]); },
        [&](std::size_t i, Row& row) {
          EXPECT_EQ(row.id, ids[i]);
          ++row.refreshed;
        });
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

}  // namespace
}  // namespace vidaroradi::testing::ui
