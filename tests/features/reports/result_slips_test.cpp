// The result slips of an exam, read back from the PDF: one slip per participant, each with
// only its own student's name and result beside the class's figures and the grading key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "features/reports/pdf_reader.h"
#include "domain/averages.h"
#include "domain/distribution.h"
#include "features/reports/pdf_writer.h"
#include "features/reports/report_fixture.h"

namespace vidaroradi::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// 30 students in a points exam of 40 points with the default key: student 0 absent,
// student 1 without a result, the others with points from 40 down.
struct SlipClass {
  ReportClass rows;
  std::vector<std::string> names;
  std::map<std::string, std::string> results;  // name → the slip's result line
  std::array<int, 6> counts{};
  double gradeSum = 0;
  std::int64_t exam = 0;

  SlipClass() {
    const auto track = rows.track(rows.subject("Mathe"), "Klassenarbeiten");
    exam = rows.exam(track, "KA 2", l10n::localDateTime(2025, 1, 20), 40.0,
                     data::Bounds{0.92, 0.81, 0.67, 0.5, 0.3});
    const domain::Distribution key{40.0, {0.92, 0.81, 0.67, 0.5, 0.3}};
    for (int i = 0; i < 30; ++i) {
      const std::string first = "Vorname" + twoDigits(i);
      const std::string last = "Nachname" + twoDigits(i);
      const auto id = rows.student(first, last);
      names.push_back(first + " " + last);
      if (i == 0) {
        rows.absent(exam, id);
        results[names.back()] = "Ergebnis: abwesend";
      } else if (i == 1) {
        results[names.back()] = "Ergebnis: nicht benotet";
      } else {
        // 40, 38,5, … 2,5 and then 1: every grade 1 to 6 occurs.
        const double points = i < 29 ? 40.0 - (i - 2) * 1.5 : 1.0;
        const int value = key.gradeFor(points);
        ++counts[value - 1];
        gradeSum += value;
        const auto grade = std::to_string(value);
        rows.grade(exam, id, grade, points);
        results[names.back()] =
            "Ergebnis: " + domain::formatPoints(points) + " von 40 Punkten · Note " + grade;
      }
    }
  }

  // The shared part of every slip: key, distribution and average.
  std::string classPart() const {
    std::string text = "Note 1 2 3 4 5 6 ab Punkte 37 32,5 27 20 12 0 Anzahl";
    for (const int count : counts) text += " " + std::to_string(count);
    return text + " Klassendurchschnitt: " + domain::formatAverage(gradeSum / 28, 1);
  }

  PdfContents pdf(bool includeAbsent) const {
    const auto builder = rows.builder();
    return readPdf(builder.render(builder.resultSlipsDocument(rows.examRow(exam), includeAbsent)));
  }
};

// The slips of a text in order: each ends with the class's average, the last line of a slip.
std::vector<std::string> slipsOf(const std::string& flatText) {
  std::vector<std::string> slips;
  const std::string end = "Klassendurchschnitt: ";
  std::size_t from = 0;
  for (auto pos = flatText.find(end); pos != std::string::npos; pos = flatText.find(end, from)) {
    const auto stop = flatText.find(' ', pos + end.size());
    const auto next = stop == std::string::npos ? flatText.size() : stop;
    slips.push_back(flatText.substr(from, next - from));
    from = next;
  }
  return slips;
}

TEST(ResultSlips, OneSlipPerParticipantWithOnlyItsOwnNameAndResult) {
  const SlipClass fixture;
  const auto pdf = fixture.pdf(true);
  const auto slips = slipsOf(pdf.flatText());
  ASSERT_EQ(slips.size(), 30u);
  for (std::size_t i = 0; i < slips.size(); ++i) {
    const auto& slip = slips[i];
    const auto& own = fixture.names[i];
    EXPECT_THAT(slip, HasSubstr(own + " 7b · Mathe · KA 2 · 20.01.2025 " +
                                fixture.results.at(own)));
    for (const auto& other : fixture.names) {
      // Every surname appears once in its own slip and in no other.
      const auto surname = other.substr(other.find(' ') + 1);
      EXPECT_EQ(slip.find(surname) != std::string::npos, other == own)
          << "slip " << i << " and " << other;
    }
    // The key as points per grade, the distribution of the 28 results and the average.
    EXPECT_THAT(slip, HasSubstr(fixture.classPart()));
  }
}

TEST(ResultSlips, FillA4PagesWithTheSameNumberOfSlips) {
  const SlipClass fixture;
  const auto pdf = fixture.pdf(true);
  ASSERT_GE(pdf.pages.size(), 2u);
  const auto perPage = slipsOf(flatten(pdf.pages.front().text)).size();
  EXPECT_GE(perPage, 4u) << "slips are small enough for four on a page";
  EXPECT_EQ(pdf.pages.size(), (30 + perPage - 1) / perPage);
  for (const auto& page : pdf.pages) {
    EXPECT_NEAR(page.width, 595.28, 0.5);
    EXPECT_NEAR(page.height, 841.89, 0.5);
  }
  for (std::size_t p = 0; p + 1 < pdf.pages.size(); ++p) {
    EXPECT_EQ(slipsOf(flatten(pdf.pages[p].text)).size(), perPage) << "page " << p + 1;
  }
}

TEST(ResultSlips, AbsentStudentsAreLeftOutWhenNotWanted) {
  const SlipClass fixture;
  const auto text = fixture.pdf(false).flatText();
  EXPECT_EQ(slipsOf(text).size(), 29u);
  EXPECT_THAT(text, Not(HasSubstr("Nachname00")));
  EXPECT_THAT(text, Not(HasSubstr("abwesend")));
  EXPECT_THAT(text, HasSubstr("Vorname01 Nachname01"));
}

TEST(ResultSlips, DirectGradingShowsTheGradeAndNoKey) {
  ReportClass rows;
  const auto track = rows.track(rows.subject("Deutsch"), "Schriftlich");
  const auto exam = rows.exam(track, "Diktat", l10n::localDateTime(2024, 12, 2));
  rows.grade(exam, rows.student("Max", "Muster"), "2+");
  rows.grade(exam, rows.student("Erika", "Beispiel"), "4-");
  const auto builder = rows.builder();
  const auto text =
      readPdf(builder.render(builder.resultSlipsDocument(rows.examRow(exam), true))).flatText();
  const auto slips = slipsOf(text);
  ASSERT_EQ(slips.size(), 2u);
  // The gradebook's order: by surname.
  EXPECT_THAT(slips[0], HasSubstr("Erika Beispiel 7b · Deutsch · Diktat · 02.12.2024 "
                                  "Ergebnis: Note 4- Note 1 2 3 4 5 6 Anzahl 0 1 0 1 0 0 "
                                  "Klassendurchschnitt: 3,0"));
  EXPECT_THAT(slips[1], HasSubstr("Max Muster"));
  EXPECT_THAT(slips[1], HasSubstr("Ergebnis: Note 2+"));
  EXPECT_THAT(text, Not(HasSubstr("ab Punkte")));
}

}  // namespace
}  // namespace vidaroradi::testing
