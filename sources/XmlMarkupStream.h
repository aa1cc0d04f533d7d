#pragma once
// What the XML markup readers (OSIS, USFX) share: their parse of one file a piece at a time,
// into the bible their state fills.

#include "sources/MarkupBible.h"
#include "sources/XmlStream.h"

#include <QFileInfo>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <utility>

namespace korv {

// True when the parser's name is that text: compared byte by byte up to the first that
// differs, written out by the compiler (no call for each name a reader tries).
template <size_t N> bool markupNameIs(const char* name, const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (name[i] != text[i])
            return false;
    }
    return true;
}
template <size_t N> bool markupNameIs(const xmlChar* name, const char (&text)[N]) {
    return name && markupNameIs(reinterpret_cast<const char*>(name), text);
}

// The value of an attribute as xmlAttribute gives it, entry being its entry among the tag's
// attributes (null for none: the value is empty). Where its bytes are plain ASCII with no "&"
// and nothing to trim at its ends, as nearly every value a reader parses is, it is widened
// into buffer without a QString; otherwise xmlAttribute makes it in text.
template <size_t N>
QStringView markupAttributeText(int count, const xmlChar** attributes, const xmlChar** entry,
                                const char* name, char16_t (&buffer)[N], QString& text) {
    if (!entry)
        return {};
    const auto* begin = reinterpret_cast<const uchar*>(entry[3]);
    const qsizetype size = qsizetype(entry[4] - entry[3]);
    bool plain = size > 0 && size_t(size) <= N && begin[0] != ' ' && begin[size - 1] != ' ';
    for (qsizetype i = 0; plain && i < size; ++i)
        plain = begin[i] >= 0x20 && begin[i] < 0x7f && begin[i] != '&';
    if (!plain) {
        xmlAttribute(count, attributes, name, text);
        return text;
    }
    for (qsizetype i = 0; i < size; ++i)
        buffer[i] = begin[i];
    return QStringView(buffer, size);
}

// State: the reader's XmlStreamState, with a MarkupBible* bible and a stack to reserve.
// finish: what the reader does once the document has ended (the last verse, say).
template <typename State> class XmlMarkupStream final : public MarkupStream {
public:
    XmlMarkupStream(const QString& path, const XmlStreamCallbacks& callbacks,
                    void (*finish)(State&))
        : bible_(QFileInfo(path).fileName()), callbacks_(callbacks), finish_(finish),
          sourceBytes_(QFileInfo(path).size()) {
        state_.bible = &bible_;
        state_.fileName = bible_.sourceName();
        state_.stack.reserve(32);
        parser_ = std::make_unique<XmlStreamParser>(path, callbacks_, state_);
    }

    MarkupBible& bible() override { return bible_; }
    bool readMore() override {
        if (ended_)
            return false;
        if (std::exchange(first_, false))
            bible_.reserveVersesFor(sourceBytes_);
        if (parser_->parseNextPiece())
            return true;
        ended_ = true;
        finish_(state_);
        return false;
    }
    double fractionRead() const override { return parser_->fractionRead(); }

private:
    MarkupBible bible_;
    State state_;
    XmlStreamCallbacks callbacks_;
    void (*finish_)(State&);
    std::unique_ptr<XmlStreamParser> parser_;
    qint64 sourceBytes_ = 0;
    bool first_ = true; // no piece read yet
    bool ended_ = false;
};

} // namespace korv
