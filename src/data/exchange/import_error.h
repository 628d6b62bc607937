#pragma once

// Why a student list could not be read. The screens show a German sentence per problem; the
// exception's own text is English.

#include <stdexcept>
#include <string>

namespace vidaroradi::data {

enum class ImportProblem {
  unreadable,         // not a list we can read, or damaged
  empty,              // readable, but without a single filled cell
  passwordProtected,  // an encrypted workbook
  tooLarge,           // more bytes than kMaxImportBytes
  tooManyRows,        // more rows than kMaxImportRows
};

class ImportError : public std::runtime_error {
 public:
  ImportError(ImportProblem problem, const std::string& message)
      : std::runtime_error(message), problem_(problem) {}
  ImportProblem problem() const { return problem_; }

 private:
  ImportProblem problem_;
};

}  // namespace vidaroradi::data
