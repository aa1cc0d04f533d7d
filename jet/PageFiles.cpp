/*
 * Moves whole pages between memory and a database file, and turns each failure it detects into an
 * Error carrying the file's path. A new file is joined in memory and replaces the target in one
 * step, while PageFile works on an existing file in place. The page count is taken when the file
 * is opened, bounds every read and grows when a write goes past the end. Written pages may stay in
 * buffers until sync() is called, so a caller that needs them on disk ends with it.
 */
#include "jet/PageFiles.h"

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/Paths.h"
#include "jet/JetFormat.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace korv::jet {

void writeWholeFile(const QString& path, const std::vector<std::vector<std::uint8_t>>& pages) {
    checkWritableEntry(path, ErrorText("TheBibleDatabase"));
    QByteArray all;
    all.reserve(qsizetype(pages.size()) * kPageSize);
    for (const auto& page : pages)
        all.append(reinterpret_cast<const char*>(page.data()), qsizetype(page.size()));
    if (const ErrorText why = replaceFileAtomically(path, all); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("CannotWriteFile", {native(path), why}));
}

PageFile::PageFile(const QString& path, bool writable) : path_(path), file_(path) {
    if (writable)
        checkWritableEntry(path, ErrorText("TheBibleDatabase"));
    if (!file_.open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        throw Error(ErrorKind::File,
                    ErrorText("CannotOpenFile", {native(path), file_.errorString()}));
    size_ = file_.size();
    // Whole pages only: with pages of 4096 bytes, a file of 10000 bytes counts 2, and its last
    // 1808 bytes cannot be read as a page.
    pageCount_ = std::uint32_t(size_ / kPageSize);
}

void PageFile::fail(const QString& why) const {
    throw Error(ErrorKind::File, ErrorText("CannotWriteFile", {native(path_), why}));
}

std::vector<std::uint8_t> PageFile::readPage(std::uint32_t page) {
    std::vector<std::uint8_t> bytes(kPageSize, 0);
    // Page numbers start at 0, so pageCount_ itself is already past the end. A short read counts
    // as a failure too, so a caller never gets a page partly filled with zeros.
    if (page >= pageCount_ || !file_.seek(std::int64_t(page) * kPageSize) ||
        file_.read(reinterpret_cast<char*>(bytes.data()), kPageSize) != kPageSize)
        throw Error(
            ErrorKind::File,
            ErrorText("CannotReadFile", {native(path_), ErrorText("JetPageMissing", {page})}));
    return bytes;
}

// data must hold count whole pages. They go out as one run, so neighbouring pages need one seek.
void PageFile::writePages(std::uint32_t first, const std::uint8_t* data, std::size_t count) {
    const std::int64_t bytes = std::int64_t(count) * kPageSize;
    if (!file_.seek(std::int64_t(first) * kPageSize) ||
        file_.write(reinterpret_cast<const char*>(data), bytes) != bytes)
        fail(file_.errorString());
    // Overwriting pages inside the file leaves the count alone. With 10 pages, writing 3 from page
    // 9 gives 12, and readPage() accepts the new ones at once.
    if (first + count > pageCount_) {
        pageCount_ = std::uint32_t(first + count);
        size_ = std::int64_t(pageCount_) * kPageSize;
    }
}

void PageFile::sync() {
    // flush() only hands QFile's own buffer to the system; the call after it makes the system
    // write to the disk. In the other order, bytes still in QFile's buffer would be missed.
    if (!file_.flush())
        fail(file_.errorString());
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file_.handle()))))
        fail(QStringLiteral("the disk did not take the data"));
#else
    if (::fdatasync(file_.handle()) != 0)
        fail(QString::fromLocal8Bit(strerror(errno)));
#endif
}

} // namespace korv::jet
