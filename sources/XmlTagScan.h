#pragma once
// A look at the bytes of an XML file before the parser gets them: a start tag with a great
// many attributes costs libxml2 time that grows with the square of their number, and it
// reports the element only after that work. The scan sees each start tag as the bytes come
// and refuses one with more than 1,000 attributes or longer than 1 MiB at once. It reads the
// document in its own encoding (UTF-16 LE or BE by byte-order mark or first characters,
// otherwise byte by byte, which serves UTF-8 and every encoding that keeps ASCII).

#include "base/ErrorTexts.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace korv {

class XmlTagScan {
public:
    static constexpr qsizetype kMaxAttributes = 1000;
    static constexpr qsizetype kMaxStartTag = qsizetype(1) << 20; // characters

    // Looks at the next bytes of the file. False when a start tag goes beyond a limit;
    // problem() then says which, and line() where the tag starts.
    bool feed(QByteArrayView bytes);

    const QString& problem() const { return problem_; }           // in English
    const ErrorText& problemText() const { return problemText_; } // to be shown in a language
    qsizetype line() const { return problemLine_; }

    // The encoding the XML declaration names ("" without one), once the scan has seen it.
    const QString& declaredEncoding() const { return declared_; }

private:
    enum class State : quint8 {
        Text,
        Open,     // after "<"
        Bang,     // after "<!"
        StartTag, // inside a start tag, outside a quoted value
        Quoted,   // inside a quoted attribute value of a start tag
        OtherTag, // an end tag: to its ">"
        Comment,  // to "-->"
        Cdata,    // to "]]>"
        Pi,       // to "?>"
        Doctype,  // to its ">", quotes, brackets and comments kept track of
        DoctypeQuoted,
        DoctypeComment,
    };

    void scan(QByteArrayView bytes);
    void feedBytes(const uchar* data, qsizetype size);
    void unit(char16_t c);
    void refuse(ErrorText problem, qsizetype line);
    void takeDeclaration();

    bool started_ = false;
    int unitBytes_ = 1;      // 2 for UTF-16
    bool bigEndian_ = false; // for UTF-16
    bool havePending_ = false;
    uchar pending_ = 0; // half a UTF-16 unit from the previous piece
    State state_ = State::Text;
    char16_t quote_ = 0;
    char16_t last1_ = 0, last2_ = 0; // the two units before this one
    qsizetype line_ = 1;             // byte by byte: the line the current piece starts on
    qsizetype tagLine_ = 1;          // byte by byte: known once the piece the tag opens in is done
    qsizetype tagIndex_ = -1;        // byte by byte: where the open tag starts in the current piece
    qsizetype tagLength_ = 0;
    qsizetype attributes_ = 0;
    int doctypeDepth_ = 0;
    QString problem_;
    ErrorText problemText_;
    qsizetype problemLine_ = 0;
    QByteArray start_; // the first four bytes, for the encoding
    QByteArray head_;  // the first bytes, for the XML declaration
    bool declarationSeen_ = false;
    QString declared_;
};

} // namespace korv
