/*
 * Resolves the libzip entry points at run time and keeps them in one process-wide table, so the
 * library is loaded only when archive code first runs.
 */
#include "data/backup/zip_functions.h"

#include "data/libraries/on_demand_library.h"

namespace vidaroradi::data {

// Both statics are built on the first call, thread-safely. If loading the library or building the
// table throws, that static stays uninitialised and the next call tries again.
const ZipFunctions& libzip() {
  static const OnDemandLibrary library("libzip.so.4");
  // Aggregate initialisation is positional: each lookup fills the field in the same place in
  // ZipFunctions, so both lists must keep one order.
  static const ZipFunctions functions{
      library.function<decltype(&zip_close)>("zip_close"),
      library.function<decltype(&zip_discard)>("zip_discard"),
      library.function<decltype(&zip_error_code_system)>("zip_error_code_system"),
      library.function<decltype(&zip_error_fini)>("zip_error_fini"),
      library.function<decltype(&zip_error_init)>("zip_error_init"),
      library.function<decltype(&zip_error_set)>("zip_error_set"),
      library.function<decltype(&zip_error_strerror)>("zip_error_strerror"),
      library.function<decltype(&zip_error_system_type)>("zip_error_system_type"),
      library.function<decltype(&zip_error_to_data)>("zip_error_to_data"),
      library.function<decltype(&zip_fclose)>("zip_fclose"),
      library.function<decltype(&zip_file_add)>("zip_file_add"),
      library.function<decltype(&zip_file_set_external_attributes)>("zip_file_set_external_attributes"),
      library.function<decltype(&zip_file_set_mtime)>("zip_file_set_mtime"),
      library.function<decltype(&zip_file_strerror)>("zip_file_strerror"),
      library.function<decltype(&zip_fopen)>("zip_fopen"),
      library.function<decltype(&zip_fopen_index)>("zip_fopen_index"),
      library.function<decltype(&zip_fread)>("zip_fread"),
      library.function<decltype(&zip_get_error)>("zip_get_error"),
      library.function<decltype(&zip_get_num_entries)>("zip_get_num_entries"),
      library.function<decltype(&zip_open)>("zip_open"),
      library.function<decltype(&zip_open_from_source)>("zip_open_from_source"),
      library.function<decltype(&zip_register_progress_callback_with_state)>("zip_register_progress_callback_with_state"),
      library.function<decltype(&zip_set_file_compression)>("zip_set_file_compression"),
      library.function<decltype(&zip_source_buffer)>("zip_source_buffer"),
      library.function<decltype(&zip_source_buffer_create)>("zip_source_buffer_create"),
      library.function<decltype(&zip_source_close)>("zip_source_close"),
      library.function<decltype(&zip_source_file)>("zip_source_file"),
      library.function<decltype(&zip_source_free)>("zip_source_free"),
      library.function<decltype(&zip_source_function)>("zip_source_function"),
      library.function<decltype(&zip_source_keep)>("zip_source_keep"),
      library.function<decltype(&zip_source_make_command_bitmap)>("zip_source_make_command_bitmap"),
      library.function<decltype(&zip_source_open)>("zip_source_open"),
      library.function<decltype(&zip_source_read)>("zip_source_read"),
      library.function<decltype(&zip_source_stat)>("zip_source_stat"),
      library.function<decltype(&zip_stat)>("zip_stat"),
      library.function<decltype(&zip_stat_index)>("zip_stat_index"),
      library.function<decltype(&zip_stat_init)>("zip_stat_init"),
      library.function<decltype(&zip_strerror)>("zip_strerror"),
  };
  // The table lives until the program ends; callers may keep the reference.
  return functions;
}

}  // namespace vidaroradi::data
