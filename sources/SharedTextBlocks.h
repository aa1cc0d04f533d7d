#pragma once
// Verse texts made from UTF-8 in large shared blocks instead of one allocation each: a reader
// that makes thousands of short texts allocates one block for hundreds of them, and lets go of
// them all at once. Each text is an ordinary QString that holds a reference to its block (the
// block lives while any of its texts does) and ends in a '\0' as every QString does; one that
// is changed gets storage of its own first, as a shared QString does.

#include <QByteArrayView>
#include <QString>

namespace korv {

class SharedTextBlocks {
public:
    // Units a block holds; a text longer than a sixteenth of that gets storage of its own.
    static constexpr qsizetype kBlockUnits = qsizetype(1) << 18;

    SharedTextBlocks() = default;
    SharedTextBlocks(const SharedTextBlocks&) = delete;
    SharedTextBlocks& operator=(const SharedTextBlocks&) = delete;

    // The text of those bytes exactly as fromUtf8Text gives it (an empty one is empty, not
    // null), in the current block where it fits.
    QString fromUtf8(QByteArrayView bytes);

private:
    QString::DataPointer block_; // the current block; its size is the units handed out
};

} // namespace korv
