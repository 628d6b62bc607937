#pragma once

#include "data/exchange/orcus/workbook_parsers.h"

namespace vidaroradi::data {

// The spreadsheet parsers, loaded with their library when a list is first imported (see
// OnDemandLibrary): the spreadsheet library and what it brings took a twentieth of every
// start to load. The library lies beside the program's own (the application library, or a
// test program linked with the core). Throws std::runtime_error when it cannot be loaded; a
// later call tries again.
const WorkbookParsers& workbookParsers();

}  // namespace vidaroradi::data
