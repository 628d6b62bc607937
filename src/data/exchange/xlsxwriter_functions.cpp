/*
 * Looks up, once per process, the libxlsxwriter functions that the export needs, from the library
 * loaded at first use, and returns the same table on every call. Both statics are initialised on
 * the first call; if loading or a lookup throws, that initialisation is not completed.
 */
#include "data/exchange/xlsxwriter_functions.h"

#include "data/libraries/on_demand_library.h"

namespace vidaroradi::data {

const XlsxWriterFunctions& xlsxWriterFunctions() {
  // Loaded by its versioned name, so the signatures taken from xlsxwriter.h are resolved in a
  // library of the same major version.
  static const OnDemandLibrary library("libxlsxwriter.so.4");
  // Aggregate initialisation is positional: the lookups must stay in the member order of
  // XlsxWriterFunctions. A new function goes into the same place in both.
  static const XlsxWriterFunctions functions{
      library.function<decltype(&workbook_new_opt)>("workbook_new_opt"),
      library.function<decltype(&workbook_add_format)>("workbook_add_format"),
      library.function<decltype(&workbook_add_worksheet)>("workbook_add_worksheet"),
      library.function<decltype(&workbook_close)>("workbook_close"),
      library.function<decltype(&format_set_align)>("format_set_align"),
      library.function<decltype(&format_set_bold)>("format_set_bold"),
      library.function<decltype(&format_set_bottom)>("format_set_bottom"),
      library.function<decltype(&format_set_font_color)>("format_set_font_color"),
      library.function<decltype(&format_set_italic)>("format_set_italic"),
      library.function<decltype(&format_set_num_format)>("format_set_num_format"),
      library.function<decltype(&format_set_text_wrap)>("format_set_text_wrap"),
      library.function<decltype(&worksheet_freeze_panes)>("worksheet_freeze_panes"),
      library.function<decltype(&worksheet_set_column)>("worksheet_set_column"),
      library.function<decltype(&worksheet_write_blank)>("worksheet_write_blank"),
      library.function<decltype(&worksheet_write_number)>("worksheet_write_number"),
      library.function<decltype(&worksheet_write_string)>("worksheet_write_string"),
      library.function<decltype(&lxw_strerror)>("lxw_strerror"),
  };
  return functions;
}

}  // namespace vidaroradi::data
