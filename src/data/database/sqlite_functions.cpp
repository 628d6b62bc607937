/*
 * Resolves the engine's C functions at run time from the shared library named in the code and
 * hands them out as one table of function pointers. The library and the table are built together
 * on the first call, and every later call returns that same table. Code elsewhere calls the engine
 * through this table rather than linking to it.
 */
#include "data/database/sqlite_functions.h"

#include "data/libraries/on_demand_library.h"

namespace vidaroradi::data {

const SqliteFunctions& sqlcipher() {
  // A function-local static is initialized once, even when several threads call at the same time.
  // If its initialization throws, it counts as not done and the next call runs it again, which is
  // how a failed load gets its retry.
  static const OnDemandLibrary library("libsqlcipher.so.0");
  // Aggregate initialization is positional, so each entry must stand in the same place as its
  // field in SqliteFunctions. decltype rejects a wrong signature, but it cannot catch two
  // functions of the same signature that are swapped, such as sqlite3_changes and
  // sqlite3_get_autocommit.
  static const SqliteFunctions functions{
      library.function<decltype(&sqlite3_bind_blob64)>("sqlite3_bind_blob64"),
      library.function<decltype(&sqlite3_bind_double)>("sqlite3_bind_double"),
      library.function<decltype(&sqlite3_bind_int64)>("sqlite3_bind_int64"),
      library.function<decltype(&sqlite3_bind_null)>("sqlite3_bind_null"),
      library.function<decltype(&sqlite3_bind_text64)>("sqlite3_bind_text64"),
      library.function<decltype(&sqlite3_changes)>("sqlite3_changes"),
      library.function<decltype(&sqlite3_clear_bindings)>("sqlite3_clear_bindings"),
      library.function<decltype(&sqlite3_close)>("sqlite3_close"),
      library.function<decltype(&sqlite3_close_v2)>("sqlite3_close_v2"),
      library.function<decltype(&sqlite3_column_blob)>("sqlite3_column_blob"),
      library.function<decltype(&sqlite3_column_bytes)>("sqlite3_column_bytes"),
      library.function<decltype(&sqlite3_column_count)>("sqlite3_column_count"),
      library.function<decltype(&sqlite3_column_double)>("sqlite3_column_double"),
      library.function<decltype(&sqlite3_column_int64)>("sqlite3_column_int64"),
      library.function<decltype(&sqlite3_column_name)>("sqlite3_column_name"),
      library.function<decltype(&sqlite3_column_text)>("sqlite3_column_text"),
      library.function<decltype(&sqlite3_column_type)>("sqlite3_column_type"),
      library.function<decltype(&sqlite3_db_config)>("sqlite3_db_config"),
      library.function<decltype(&sqlite3_errmsg)>("sqlite3_errmsg"),
      library.function<decltype(&sqlite3_errstr)>("sqlite3_errstr"),
      library.function<decltype(&sqlite3_exec)>("sqlite3_exec"),
      library.function<decltype(&sqlite3_extended_errcode)>("sqlite3_extended_errcode"),
      library.function<decltype(&sqlite3_extended_result_codes)>("sqlite3_extended_result_codes"),
      library.function<decltype(&sqlite3_finalize)>("sqlite3_finalize"),
      library.function<decltype(&sqlite3_free)>("sqlite3_free"),
      library.function<decltype(&sqlite3_get_autocommit)>("sqlite3_get_autocommit"),
      library.function<decltype(&sqlite3_last_insert_rowid)>("sqlite3_last_insert_rowid"),
      library.function<decltype(&sqlite3_open_v2)>("sqlite3_open_v2"),
      library.function<decltype(&sqlite3_prepare_v2)>("sqlite3_prepare_v2"),
      library.function<decltype(&sqlite3_reset)>("sqlite3_reset"),
      library.function<decltype(&sqlite3_step)>("sqlite3_step"),
  };
  // The reference points at the static, so it stays valid for the rest of the process.
  return functions;
}

}  // namespace vidaroradi::data
