/*
 * Declares the table of libzip function pointers and libzip(), which returns it, so callers invoke
 * libzip only through pointers resolved at run time.
 */
#pragma once

#include <zip.h>

namespace vidaroradi::data {

// The archive library's functions that backups and spreadsheet files call, loaded with the
// library on first use (see OnDemandLibrary).
struct ZipFunctions {
  // Each field's type is taken from libzip's own declaration, so a lookup with a wrong signature
  // fails to compile. The order of the fields is the order of the initialiser in libzip() and must
  // stay in step with it.
  decltype(&zip_close) close;
  decltype(&zip_discard) discard;
  decltype(&zip_error_code_system) errorCodeSystem;
  decltype(&zip_error_fini) errorFini;
  decltype(&zip_error_init) errorInit;
  decltype(&zip_error_set) errorSet;
  decltype(&zip_error_strerror) errorStrerror;
  decltype(&zip_error_system_type) errorSystemType;
  decltype(&zip_error_to_data) errorToData;
  decltype(&zip_fclose) fclose;
  decltype(&zip_file_add) fileAdd;
  decltype(&zip_file_set_external_attributes) fileSetExternalAttributes;
  decltype(&zip_file_set_mtime) fileSetMtime;
  decltype(&zip_file_strerror) fileStrerror;
  decltype(&zip_fopen) fopen;
  decltype(&zip_fopen_index) fopenIndex;
  decltype(&zip_fread) fread;
  decltype(&zip_get_error) getError;
  decltype(&zip_get_num_entries) getNumEntries;
  decltype(&zip_open) open;
  decltype(&zip_open_from_source) openFromSource;
  decltype(&zip_register_progress_callback_with_state) registerProgressCallbackWithState;
  decltype(&zip_set_file_compression) setFileCompression;
  decltype(&zip_source_buffer) sourceBuffer;
  decltype(&zip_source_buffer_create) sourceBufferCreate;
  decltype(&zip_source_close) sourceClose;
  decltype(&zip_source_file) sourceFile;
  decltype(&zip_source_free) sourceFree;
  decltype(&zip_source_function) sourceFunction;
  decltype(&zip_source_keep) sourceKeep;
  decltype(&zip_source_make_command_bitmap) sourceMakeCommandBitmap;
  decltype(&zip_source_open) sourceOpen;
  decltype(&zip_source_read) sourceRead;
  decltype(&zip_source_stat) sourceStat;
  decltype(&zip_stat) stat;
  decltype(&zip_stat_index) statIndex;
  decltype(&zip_stat_init) statInit;
  decltype(&zip_strerror) strerror;
};

// Throws std::runtime_error when the library cannot be loaded; a later call tries again.
const ZipFunctions& libzip();

}  // namespace vidaroradi::data
