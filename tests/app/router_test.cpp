/*
 * Tests the route builders and path parsing, the Router's matching of a nested route table, its
 * location and listeners, and the RouterOutlet that shows a page for the current location.
 * testTable gives a table whose page builders count their runs in Built and return labels naming
 * the route and its integer ids. A test can then read which route and ids made the shown page and
 * how many pages were built. The outlet tests need GTK, which SetUp makes ready.
 */
#include "app/router/router.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/router/router_outlet.h"
#include "app/router/routes.h"
#include "ui/support/gtk_session.h"

namespace vidaroradi::app {
namespace {

TEST(Routes, BuildersWriteDecimalIds) {
  EXPECT_EQ(Routes::schoolClass(12), "/classes/12");
  EXPECT_EQ(Routes::student(12, 5), "/classes/12/students/5");
  EXPECT_EQ(Routes::subject(12, 6), "/classes/12/subjects/6");
  EXPECT_EQ(Routes::exam(12, 7), "/classes/12/exams/7");
  EXPECT_EQ(Routes::checkpoints(12), "/classes/12/checkpoints");
}

TEST(Routes, ClassIdFromPath) {
  // Only a decimal id right after "/classes/" counts, ended by the path's end, a slash or a query;
  // "abc", "12abc", a bare "/classes" and other first segments give no id.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"/classes/12", 12},       {"/classes/12/exams/3", 12}, {"/classes/7/subjects/2", 7},
      {"/classes/12?tab=1", 12}, {"/", std::nullopt},         {"/settings", std::nullopt},
      {"/deleted-classes", std::nullopt}, {"/classes", std::nullopt},
      {"/classes/abc", std::nullopt},     {"/classes/12abc", std::nullopt},
      {"/students/12", std::nullopt},     {"", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(classIdFromPath(path), expected) << path;
}

// A table like the program's, with pages that say which route and ids built them.
struct Built {
  // Counts page builds over all routes of one table.
  int count = 0;
};

std::unique_ptr<Gtk::Widget> labelPage(Built& built, const std::string& text) {
  ++built.count;
  return std::make_unique<Gtk::Label>(text);
}

RouteTable testTable(Built& built) {
  // fixed makes a builder that ignores the match; withIds appends each named parameter read with
  // intParam, so "/classes/2/exams/5" builds "exam 2 5". Both capture built by reference, so Built
  // must outlive the table and any router using it.
  auto fixed = [&built](std::string name) {
    return [&built, name](const RouteMatch&) { return labelPage(built, name); };
  };
  auto withIds = [&built](std::string name, std::vector<std::string> params) {
    return [&built, name, params](const RouteMatch& m) {
      std::string text = name;
      for (const auto& p : params) text += " " + std::to_string(intParam(m, p));
      return labelPage(built, text);
    };
  };
  // Child patterns are relative to their parent: "exams/:examId" under "/classes/:classId" matches
  // "/classes/3/exams/9", reported as the joined pattern.
  return RouteTable{{
      {"/", fixed("start"), {}},
      {"/deleted-classes", fixed("deleted"), {}},
      {"/settings", fixed("settings"), {}},
      {"/classes/:classId",
       withIds("class", {"classId"}),
       {
           {"checkpoints", withIds("checkpoints", {"classId"}), {}},
           {"subjects/:subjectId", withIds("subject", {"classId", "subjectId"}), {}},
           {"students/:studentId", withIds("student", {"classId", "studentId"}), {}},
           {"exams/:examId", withIds("exam", {"classId", "examId"}), {}},
       }},
  }};
}

TEST(Router, MatchesNestedRoutesWithTheirParameters) {
  Built built;
  Router router(testTable(built));
  auto exam = router.match("/classes/3/exams/9");
  ASSERT_TRUE(exam);
  EXPECT_EQ(exam->pattern, "/classes/:classId/exams/:examId");
  EXPECT_EQ(intParam(*exam, "classId"), 3);
  EXPECT_EQ(intParam(*exam, "examId"), 9);
  EXPECT_EQ(exam->pageKey, "/classes/3/exams/9");
  auto settings = router.match("/settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->pageKey, "/settings");
  // A known parent with an unknown child gives no match at all, not the parent's page.
  EXPECT_FALSE(router.match("/classes/3/unknown"));
  EXPECT_FALSE(router.match("/nowhere"));
}

TEST(Router, IntParamRefusesMissingAndMalformedIds) {
  Built built;
  Router router(testTable(built));
  // "/classes/x1" still matches, since a parameter takes any segment; ids are checked only by
  // intParam, which throws for a non-decimal value and for a name the match lacks.
  auto m = *router.match("/classes/x1");
  EXPECT_THROW(intParam(m, "classId"), std::invalid_argument);
  EXPECT_THROW(intParam(m, "examId"), std::invalid_argument);
}

TEST(Router, GoReplacesTheLocationAndTellsListeners) {
  Built built;
  Router router(testTable(built));
  EXPECT_EQ(router.location(), "/");
  std::vector<std::string> heard;
  {
    // The subscription ends with this block, so the listener hears the first two changes but not
    // go("/"); the repeated go with the current location is not heard either.
    auto s = router.listen([&](const std::string& l) { heard.push_back(l); });
    router.go(Routes::schoolClass(1));
    router.go(Routes::schoolClass(1));  // the same location: nothing happens
    router.go("/settings");
  }
  router.go("/");
  EXPECT_EQ(heard, (std::vector<std::string>{"/classes/1", "/settings"}));
  // After dispose, go is ignored and the location stays "/".
  router.dispose();
  router.go("/settings");
  EXPECT_EQ(router.location(), "/");
}

class RouterOutletTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ui::ensureGtk(); }
  std::string shownText(const RouterOutlet& outlet) {
    // The page may be the router's own box page, so a failed cast gives a marker text instead of a
    // null dereference.
    auto* label = dynamic_cast<Gtk::Label*>(outlet.page());
    return label ? std::string(label->get_text()) : std::string("(not a label)");
  }
};

// Five locations give built.count 5: start, class 1, class 2, exam 2 5 and exam 2 6, so going to
// another class builds a new page, whose pointer differs from the first.
TEST_F(RouterOutletTest, AnotherClassGetsAFreshPage) {
  Built built;
  auto router = std::make_shared<Router>(testTable(built));
  RouterOutlet outlet(router);
  EXPECT_EQ(shownText(outlet), "start");
  router->go(Routes::schoolClass(1));
  Gtk::Widget* first = outlet.page();
  EXPECT_EQ(shownText(outlet), "class 1");
  router->go(Routes::schoolClass(2));
  EXPECT_NE(outlet.page(), first);
  EXPECT_EQ(shownText(outlet), "class 2");
  router->go(Routes::exam(2, 5));
  EXPECT_EQ(shownText(outlet), "exam 2 5");
  router->go(Routes::exam(2, 6));
  EXPECT_EQ(shownText(outlet), "exam 2 6");
  EXPECT_EQ(built.count, 5);
}

// A path without a route shows a box with a not-found label and the path; a matched route whose
// builder throws in intParam shows a box with the error text, and go itself does not throw.
TEST_F(RouterOutletTest, UnmatchedOrMalformedLocationShowsTheRoutersOwnPage) {
  Built built;
  auto router = std::make_shared<Router>(testTable(built));
  RouterOutlet outlet(router);
  auto textsOf = [](Gtk::Widget* page) {
    std::string all;
    if (auto* box = dynamic_cast<Gtk::Box*>(page)) {
      for (auto* child : box->get_children()) {
        if (auto* l = dynamic_cast<Gtk::Label*>(child)) all += l->get_text() + "|";
      }
    }
    return all;
  };
  router->go("/nowhere");
  EXPECT_EQ(textsOf(outlet.page()), "Seite nicht gefunden|/nowhere|");
  router->go("/classes/abc");
  EXPECT_EQ(textsOf(outlet.page()),
            "Diese Seite kann nicht angezeigt werden.|"
            "Fehler: Path parameter classId is not a decimal integer: abc|");
  // Going back to a known route shows a label page again.
  router->go("/");
  EXPECT_EQ(shownText(outlet), "start");
}

}  // namespace
}  // namespace vidaroradi::app
