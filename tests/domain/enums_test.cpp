/*
 * Checks the enum helpers for the four domain enums. enumValues lists the values in their stored
 * order, and enumText gives a diagnostic "Type.name". enumName and enumFromName map values to
 * stored names and back, refusing names that are unknown, empty, cased differently or padded with
 * spaces.
 */
#include "domain/enums.h"

#include <gtest/gtest.h>

namespace vidaroradi::domain {
namespace {

// The order itself is checked, so a reordered enum list fails here.
TEST(Enums, ValuesAreInStoredOrder) {
  EXPECT_EQ(enumValues<GradingMode>(), (std::array{GradingMode::direct, GradingMode::points}));
  EXPECT_EQ(enumValues<GradeState>(), (std::array{GradeState::graded, GradeState::absent}));
  EXPECT_EQ(enumValues<Term>(), (std::array{Term::midterm, Term::finalTerm}));
  EXPECT_EQ(enumValues<CheckpointKind>(),
            (std::array{CheckpointKind::sessionStart, CheckpointKind::manual,
                        CheckpointKind::beforeRestore, CheckpointKind::beforeDelete}));
}

TEST(Enums, DiagnosticTextIsTypeDotName) {
  EXPECT_EQ(enumText(GradingMode::direct), "GradingMode.direct");
  EXPECT_EQ(enumText(GradingMode::points), "GradingMode.points");
  EXPECT_EQ(enumText(GradeState::graded), "GradeState.graded");
  EXPECT_EQ(enumText(GradeState::absent), "GradeState.absent");
  EXPECT_EQ(enumText(Term::midterm), "Term.midterm");
  EXPECT_EQ(enumText(Term::finalTerm), "Term.finalTerm");
  EXPECT_EQ(enumText(CheckpointKind::sessionStart), "CheckpointKind.sessionStart");
  EXPECT_EQ(enumText(CheckpointKind::beforeDelete), "CheckpointKind.beforeDelete");
}

// For each value, its stored name must read back to that same value. On failure the message shows
// the diagnostic text.
template <class E>
void expectNamesRoundTrip() {
  for (const E value : enumValues<E>()) {
    EXPECT_EQ(enumFromName<E>(enumName(value)), value) << enumText(value);
  }
}

TEST(Enums, StoredNamesReadBackAndUnknownNamesAreNone) {
  expectNamesRoundTrip<GradingMode>();
  expectNamesRoundTrip<GradeState>();
  expectNamesRoundTrip<Term>();
  expectNamesRoundTrip<CheckpointKind>();
  EXPECT_EQ(enumName(Term::finalTerm), "finalTerm");
  EXPECT_EQ(enumFromName<Term>("FinalTerm"), std::nullopt);  // names are case-sensitive
  EXPECT_EQ(enumFromName<GradingMode>(""), std::nullopt);
  EXPECT_EQ(enumFromName<GradeState>("graded "), std::nullopt);
}

}  // namespace
}  // namespace vidaroradi::domain
