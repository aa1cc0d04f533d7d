// The rows of table bible in a Jet 4 file, written by our own writer of its pages: the store
// the host program opens with its Jet engine, without any database driver.
#include "conversion/BibleTable.h"

#include "jet/JetBibleFile.h"

using namespace Qt::StringLiterals;

namespace korv {

namespace {

class JetBibleRows final : public BibleRows {
public:
    explicit JetBibleRows(const QString& path) : appender_(path) {}

    void append(ColumnValue book, ColumnValue chapter, ColumnValue verse, const QString& text,
                bool lineEnd) override {
        if (lineEnd)
            appender_.append(book, chapter, verse, QStringView(text), u"\r\n");
        else
            appender_.append(book, chapter, verse, QStringView(text));
    }

    // Nothing is held back between rows: the writer's pages go to the file as they fill.
    void flush() override {}

    void finish() override { appender_.finish(); }

    // The template held no rows (the writer refuses one that does).
    void forEachKey(const std::function<void(int, int, int)>&) override {}

    qint64 rowCount() override { return appender_.rowCount(); }

private:
    jet::BibleTableAppender appender_;
};

} // namespace

std::unique_ptr<BibleRows> jetBibleRows(const QString& path) {
    return std::make_unique<JetBibleRows>(path);
}

} // namespace korv
