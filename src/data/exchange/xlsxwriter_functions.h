#pragma once

#include <xlsxwriter.h>

namespace vidaroradi::data {

// The spreadsheet writer's functions that the grade export calls, loaded with the library on
// the first export (see OnDemandLibrary).
struct XlsxWriterFunctions {
  decltype(&workbook_new_opt) workbookNewOpt;
  decltype(&workbook_add_format) workbookAddFormat;
  decltype(&workbook_add_worksheet) workbookAddWorksheet;
  decltype(&workbook_close) workbookClose;
  decltype(&format_set_align) formatSetAlign;
  decltype(&format_set_bold) formatSetBold;
  decltype(&format_set_bottom) formatSetBottom;
  decltype(&format_set_font_color) formatSetFontColor;
  decltype(&format_set_italic) formatSetItalic;
  decltype(&format_set_num_format) formatSetNumFormat;
  decltype(&format_set_text_wrap) formatSetTextWrap;
  decltype(&worksheet_freeze_panes) worksheetFreezePanes;
  decltype(&worksheet_set_column) worksheetSetColumn;
  decltype(&worksheet_write_blank) worksheetWriteBlank;
  decltype(&worksheet_write_number) worksheetWriteNumber;
  decltype(&worksheet_write_string) worksheetWriteString;
  decltype(&lxw_strerror) lxwStrerror;
};

// Throws std::runtime_error when the library cannot be loaded; a later call tries again.
const XlsxWriterFunctions& xlsxWriterFunctions();

}  // namespace vidaroradi::data
