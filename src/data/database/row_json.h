#pragma once

// The JSON form of a row (see tables.h) written straight into a string: the same text as
// row.toJson().dump(), without building the JSON value. For documents of thousands of rows
// (class snapshots).

#include <string>

#include "data/database/tables.h"

namespace vidaroradi::data {

void appendJson(std::string& out, const SchoolClass& row);
void appendJson(std::string& out, const Student& row);
void appendJson(std::string& out, const Subject& row);
void appendJson(std::string& out, const Track& row);
void appendJson(std::string& out, const Exam& row);
void appendJson(std::string& out, const GradeEntry& row);
void appendJson(std::string& out, const TermGrade& row);
void appendJson(std::string& out, const DistributionPreset& row);
void appendJson(std::string& out, const Checkpoint& row);

}  // namespace vidaroradi::data
