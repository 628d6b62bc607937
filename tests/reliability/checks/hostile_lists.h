#pragma once

// Student lists that ask the reader for far more than they hold, and the check that reads
// each in a child process and measures its peak memory and time.

#include <string>

#include "reliability/checks/check_support.h"

namespace vidaroradi::reliability {

// An XLSX of `rows` rows with one number each in column ALL (a few hundred kilobytes).
std::string farColumnXlsxBytes(int rows);
// An ODS whose `rows` rows each hold one text repeated `repeat` times across the columns
// (under a kilobyte).
std::string repeatedCellOdsBytes(int rows, long long repeat);

// Each hostile list read as the import reads a chosen file, in a child: it must be refused
// or read within `memoryLimit` bytes of peak memory growth and `timeLimit` seconds.
Report hostileListCheck(double memoryLimit, double timeLimit);

}  // namespace vidaroradi::reliability
