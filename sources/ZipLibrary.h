#pragma once
// libzip, loaded the first time a zip download is opened rather than with the program: most
// runs never open a zip, and loading it with the libraries it brings costs every start of the
// program a few milliseconds.

#include <QString>

#include <zip.h>

namespace korv {

struct ZipLibrary {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_init_with_code) errorInitWithCode = nullptr;
    decltype(&::zip_error_strerror) errorText = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;
    decltype(&::zip_get_name) getName = nullptr;
    decltype(&::zip_get_num_entries) entryCount = nullptr;
    decltype(&::zip_file_get_external_attributes) externalAttributes = nullptr;
    decltype(&::zip_stat_init) statInit = nullptr;
    decltype(&::zip_stat_index) statIndex = nullptr;
    decltype(&::zip_strerror) archiveError = nullptr;
    decltype(&::zip_fopen_index) openIndex = nullptr;
    decltype(&::zip_fread) read = nullptr;
    decltype(&::zip_fclose) close = nullptr;
    decltype(&::zip_file_strerror) fileError = nullptr;
};

// The library, loaded on the first call. Throws Error(File) naming the zip and what is missing
// when it cannot be loaded (a damaged installation): the user can still unpack the zip.
const ZipLibrary& zipLibrary(const QString& zipPath);

// The file the library is loaded from, as the system looks for it.
const char* zipLibraryFile();

// Why the library could not be loaded from file with every function the unpacking calls;
// empty when it can.
QString zipLibraryProblem(const char* file);

} // namespace korv
