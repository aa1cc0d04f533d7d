#include "sources/SharedTextBlocks.h"

#include "sources/Utf8Bytes.h"

namespace korv {

QString SharedTextBlocks::fromUtf8(QByteArrayView bytes) {
    // never more UTF-16 units than bytes, and the '\0' after them
    const qsizetype room = bytes.size() + 1;
    if (bytes.isEmpty() || room > kBlockUnits / 16)
        return fromUtf8Text(bytes);
    if (!block_.d_ptr() || block_.freeSpaceAtEnd() < room)
        block_ = QString::DataPointer(QTypedArrayData<char16_t>::allocate(kBlockUnits));
    char16_t* const start = block_.data() + block_.size;
    const qsizetype units = decodeUtf8Units(bytes, start);
    if (units < 0)
        return fromUtf8Text(bytes); // a text Qt decodes itself; the block is left as it was
    start[units] = u'\0';
    block_.size += units + 1;
    block_.d_ptr()->ref();
    return QString(QString::DataPointer(block_.d_ptr(), start, units));
}

} // namespace korv
