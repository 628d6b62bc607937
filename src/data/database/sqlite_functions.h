#pragma once

#include <sqlcipher/sqlite3.h>

namespace vidaroradi::data {

// The database engine's functions, loaded with the engine on first use (see OnDemandLibrary):
// the engine and its cryptography library took a tenth of the time before the program's
// first line ran. The first use is the opening of the database on its worker thread, so the
// loading overlaps the window's set-up instead of delaying it.
struct SqliteFunctions {
  decltype(&sqlite3_bind_blob64) bindBlob64;
  decltype(&sqlite3_bind_double) bindDouble;
  decltype(&sqlite3_bind_int64) bindInt64;
  decltype(&sqlite3_bind_null) bindNull;
  decltype(&sqlite3_bind_text64) bindText64;
  decltype(&sqlite3_changes) changes;
  decltype(&sqlite3_clear_bindings) clearBindings;
  decltype(&sqlite3_close) close;
  decltype(&sqlite3_close_v2) closeV2;
  decltype(&sqlite3_column_blob) columnBlob;
  decltype(&sqlite3_column_bytes) columnBytes;
  decltype(&sqlite3_column_count) columnCount;
  decltype(&sqlite3_column_double) columnDouble;
  decltype(&sqlite3_column_int64) columnInt64;
  decltype(&sqlite3_column_name) columnName;
  decltype(&sqlite3_column_text) columnText;
  decltype(&sqlite3_column_type) columnType;
  decltype(&sqlite3_db_config) dbConfig;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_errstr) errstr;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_extended_errcode) extendedErrcode;
  decltype(&sqlite3_extended_result_codes) extendedResultCodes;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_free) free;
  decltype(&sqlite3_get_autocommit) getAutocommit;
  decltype(&sqlite3_last_insert_rowid) lastInsertRowid;
  decltype(&sqlite3_open_v2) openV2;
  decltype(&sqlite3_prepare_v2) prepareV2;
  decltype(&sqlite3_reset) reset;
  decltype(&sqlite3_step) step;
};

// Throws std::runtime_error when the engine cannot be loaded; a later call tries again.
const SqliteFunctions& sqlcipher();

}  // namespace vidaroradi::data
