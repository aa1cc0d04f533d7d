/*
 * Binds the libzip functions at run time and hands them out as a table of function pointers. One
 * loader opens the library and looks up each function by name, gathering any failure as text
 * instead of throwing. The shared table is filled on first use and kept, failure included, so a
 * failed load is not tried again and each later request throws with its own zip's path. The
 * problem check runs the loader afresh and leaves that table alone.
 */
#include "sources/ZipLibrary.h"

#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/Paths.h"

#include <type_traits>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace korv {

namespace {

struct Loaded {
    ZipLibrary functions;
    QString problem; // empty once every function is there
};

Loaded load(const char* file) {
    Loaded loaded;
#ifdef Q_OS_WIN
    // the usual search, as for the libraries the program is linked with: its own folder first
    HMODULE library = LoadLibraryA(file);
    if (!library) {
        loaded.problem = QString::fromLocal8Bit(file);
        return loaded;
    }
    const auto symbol = [&](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(library, name));
    };
#else
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Read once, since dlerror clears its message; the fallback to file keeps problem from
        // staying empty, which would mean success.
        const char* why = dlerror();
        loaded.problem = QString::fromLocal8Bit(why ? why : file);
        return loaded;
    }
    const auto symbol = [&](const char* name) { return dlsym(library, name); };
#endif
    // never unloaded: the functions stay valid for the rest of the process
    bool complete = true;
    // Only the first missing name is kept: without zip_fread and zip_fclose, problem ends as the
    // file, a colon and zip_fread.
    const auto take = [&](auto& function, const char* name) {
        void* found = symbol(name);
        if (!found) {
            complete = false;
            if (loaded.problem.isEmpty())
                loaded.problem = QString::fromLatin1(name);
        }
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(found);
    };
    ZipLibrary& z = loaded.functions;
    // The cast in take is unchecked, so a name paired with the wrong member would still compile.
    take(z.open, "zip_open");
    take(z.discard, "zip_discard");
    take(z.errorInitWithCode, "zip_error_init_with_code");
    take(z.errorText, "zip_error_strerror");
    take(z.errorFini, "zip_error_fini");
    take(z.getName, "zip_get_name");
    take(z.entryCount, "zip_get_num_entries");
    take(z.externalAttributes, "zip_file_get_external_attributes");
    take(z.statInit, "zip_stat_init");
    take(z.statIndex, "zip_stat_index");
    take(z.archiveError, "zip_strerror");
    take(z.openIndex, "zip_fopen_index");
    take(z.read, "zip_fread");
    take(z.close, "zip_fclose");
    take(z.fileError, "zip_file_strerror");
    if (complete)
        loaded.problem.clear();
    else
        loaded.problem = QString::fromLocal8Bit(file) + QStringLiteral(": ") + loaded.problem;
    return loaded;
}

} // namespace

const char* zipLibraryFile() {
    return KORV_LIBZIP_FILE;
}

QString zipLibraryProblem(const char* file) {
    return load(file).problem;
}

const ZipLibrary& zipLibrary(const QString& zipPath) {
    static const Loaded loaded = load(zipLibraryFile()); // thread-safe, once
    if (!loaded.problem.isEmpty())
        throw Error(
            ErrorKind::File,
            ErrorText("ZipSupportMissing", {shortenedForMessage(native(zipPath)), loaded.problem}));
    return loaded.functions;
}

} // namespace korv
