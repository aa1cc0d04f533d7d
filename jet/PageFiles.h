#pragma once
// The file side of the Jet writer: a whole new file written atomically, and an existing file
// opened for reading pages and writing runs of pages, flushed to disk at the end. Errors are
// korv::Error naming the file.

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace korv::jet {

// Writes pages as the whole content of path: to a temporary file beside it, flushed to disk,
// then renamed over path. Never writes through a link.
void writeWholeFile(const QString& path, const std::vector<std::vector<std::uint8_t>>& pages);

class PageFile {
public:
    // Opens for reading, and for writing too when writable.
    explicit PageFile(const QString& path, bool writable = false);
    const QString& path() const { return path_; }
    std::uint32_t pageCount() const { return pageCount_; }
    std::int64_t size() const { return size_; }
    // A page's bytes; a page past the end of the file is an error.
    std::vector<std::uint8_t> readPage(std::uint32_t page);
    // Writes count pages starting at page first.
    void writePages(std::uint32_t first, const std::uint8_t* data, std::size_t count);
    void sync(); // data to disk

    [[noreturn]] void fail(const QString& why) const;

private:
    QString path_;
    QFile file_;
    std::int64_t size_ = 0;
    std::uint32_t pageCount_ = 0;
};

} // namespace korv::jet
