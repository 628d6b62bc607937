#pragma once

// The JSON form of a row (see tables.h) written straight into a string, the same text as
// row.toJson().dump(), and read back from such text, without building JSON values. For
// documents of thousands of rows (class snapshots).

#include <string>
#include <string_view>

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
void appendJson(std::string& out, const Lesson& row);
void appendJson(std::string& out, const LessonEntry& row);

// Reads a row written by appendJson (every key in column order, no white space, integer
// milliseconds) from the start of `in` and moves `in` past it. Returns false for anything
// else, which Row::fromJson may still accept: the caller then reads the document with the
// JSON library.
bool readCompactJson(std::string_view& in, SchoolClass& row);
bool readCompactJson(std::string_view& in, Student& row);
bool readCompactJson(std::string_view& in, Subject& row);
bool readCompactJson(std::string_view& in, Track& row);
bool readCompactJson(std::string_view& in, Exam& row);
bool readCompactJson(std::string_view& in, GradeEntry& row);
bool readCompactJson(std::string_view& in, TermGrade& row);
bool readCompactJson(std::string_view& in, DistributionPreset& row);
bool readCompactJson(std::string_view& in, Checkpoint& row);
bool readCompactJson(std::string_view& in, Lesson& row);
bool readCompactJson(std::string_view& in, LessonEntry& row);

}  // namespace vidaroradi::data
