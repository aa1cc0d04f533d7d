#pragma once
// What the XML markup readers (OSIS, USFX) share: their parse of one file a piece at a time,
// into the bible their state fills.

#include "sources/MarkupBible.h"
#include "sources/XmlStream.h"

#include <QFileInfo>
#include <QString>

#include <memory>
#include <utility>

namespace korv {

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
