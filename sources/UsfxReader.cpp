/*
 * Turns the XML events of a USFX document into the verses, book names and language of a
 * MarkupBible. libxml2's events reach the callbacks near the end, which pass them to startElement,
 * endElement and the text handling, with UsfxState carrying what lasts between events. Chapters
 * and verses are milestones rather than containers, so the current book, chapter and verse are
 * plain state, while a stack with one Kind per open element helps decide where text goes: to the
 * open verse, to a captured name, or nowhere. finishVerse delivers a verse and has to run before
 * book, chapter or verse change.
 */
#include "sources/UsfxReader.h"

#include "base/Errors.h"
#include "base/PlainText.h"
#include "sources/SharedTextBlocks.h"
#include "sources/TextFile.h"
#include "sources/UsfmMarkers.h"
#include "sources/VerseTextFolding.h"
#include "sources/XmlMarkupStream.h"
#include "sources/XmlStream.h"

#include <QFileInfo>

#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

using std::string_view;

enum class Kind : quint8 {
    Other,
    Name,     // a book's <h> or <toc level="2">: its text names the book
    Language, // <languageCode>
    LeftOut,
    Block,
};

struct UsfxState final : XmlStreamState {
    MarkupBible* bible = nullptr;
    // One entry per open element, the root included. A path in startElement that returned without
    // pushing would shift the meaning of the end tags that follow.
    std::vector<Kind> stack;
    int book = -1; // -1 outside a book and in front or back matter
    bool inBook = false;
    int chapter = 0;
    // How many left-out elements are open; verse text is taken only at 0.
    int leftOutDepth = 0;
    std::string captured;
    bool verseOpen = false;
    bool versePart = false;
    MarkupBible::Verse verse;
    VerseTextFolding text;
    SharedTextBlocks texts; // the verses' texts
    bool verseHadText = false;
};

[[noreturn]] void refuseHere(UsfxState& s, const char* key, QList<ErrorValue> values) {
    values.prepend(ErrorValue(ErrorText("FileLine", {s.fileName, s.currentLine()})));
    throw Error(ErrorKind::Xml, ErrorText(key, std::move(values)));
}

// Does nothing when no verse is open, so each place that may end a verse can call it without
// asking.
void finishVerse(UsfxState& s) {
    if (!s.verseOpen)
        return;
    s.verseOpen = false;
    if (s.bible->versesHeld()) {
        const std::string& folded = s.text.finish();
        s.verse.text = s.texts.fromUtf8(QByteArrayView(folded.data(), qsizetype(folded.size())));
        // finish() above is what looks for control characters, so this cannot move before it.
        s.verse.withoutControls = !s.text.holdsControl();
    }
    // Needed also when verses are not held, since line breaks and left-out marks reach the folding
    // even then.
    s.text.clear();
    s.bible->addVerse(std::move(s.verse), s.versePart);
    s.verse = {};
}

void startBook(UsfxState& s, int count, const xmlChar** attributes) {
    finishVerse(s);
    QString code;
    xmlAttribute(count, attributes, "id", code);
    s.inBook = true;
    s.chapter = 0;
    // With -1, startVerse still checks the verse numbers but opens no verse.
    s.book = code.isEmpty() || isPeripheralBookCode(code)
                 ? -1
                 : s.bible->bookFor(code.toUpper(), s.fileName, s.currentLine());
}

void startChapter(UsfxState& s, int count, const xmlChar** attributes) {
    finishVerse(s);
    QString id;
    xmlAttribute(count, attributes, "id", id);
    bool ok = false;
    const int chapter = id.toInt(&ok);
    // toInt refuses an empty id or "3a" but takes a leading plus sign, which is refused here. 0
    // passes, and startVerse turns it into chapter 1.
    if (!ok || chapter < 0 || id.startsWith(u'+'))
        refuseHere(s, "UsfxNotANumber", {u"c"_s, quotedForMessage(id)});
    s.chapter = chapter;
}

void startVerse(UsfxState& s, int count, const xmlChar** attributes) {
    finishVerse(s);
    char16_t buffer[64];
    QString text;
    const QStringView id = markupAttributeText(
        count, attributes, xmlAttributeEntry(count, attributes, "id"), "id", buffer, text);
    VerseNumber number;
    // Checked before the book is looked at, so a bad number in front matter is refused as well.
    if (!parseVerseNumber(id, number))
        refuseHere(s, "UsfxNotANumber", {u"v"_s, quotedForMessage(id)});
    if (s.book < 0)
        return; // front matter, or a verse outside any book
    if (s.chapter == 0)
        s.chapter = 1;
    s.verse = {};
    s.verse.book = s.book;
    s.verse.chapter = s.chapter;
    s.verse.verse = number.first;
    s.verse.lastVerse = number.last;
    s.verse.line = s.currentLine();
    s.versePart = number.part;
    // Paragraphs and notes between two verses also reach the folding; what they left there is
    // dropped before this verse's text begins.
    s.text.clear();
    s.verseHadText = false;
    s.verseOpen = true;
}

void startElement(UsfxState& s, const xmlChar* localname, int count, const xmlChar** attributes) {
    if (!s.rootSeen) {
        s.rootSeen = true;
        if (!markupNameIs(localname, "usfx"))
            throw Error(ErrorKind::Xml,
                        ErrorText("UsfxNotUsfx",
                                  {s.fileName,
                                   QString::fromUtf8(reinterpret_cast<const char*>(localname))}));
        s.stack.push_back(Kind::Other);
        return;
    }
    const Kind parent = s.stack.back();
    // An element inside a name or language code inherits its kind, so its text is captured too and
    // no marker rule applies to it.
    if (parent == Kind::Name || parent == Kind::Language) {
        s.stack.push_back(parent);
        return;
    }
    const char* name = reinterpret_cast<const char*>(localname);
    if (markupNameIs(localname, "book")) {
        startBook(s, count, attributes);
        s.stack.push_back(Kind::Other);
        return;
    }
    if (markupNameIs(localname, "c")) {
        startChapter(s, count, attributes);
        s.stack.push_back(Kind::Other);
        return;
    }
    if (markupNameIs(localname, "v")) {
        startVerse(s, count, attributes);
        s.stack.push_back(Kind::Other);
        return;
    }
    if (markupNameIs(localname, "ve")) {
        finishVerse(s);
        s.stack.push_back(Kind::Other);
        return;
    }
    if (markupNameIs(localname, "languageCode")) {
        s.captured.clear();
        s.stack.push_back(Kind::Language);
        return;
    }
    // a paragraph names its USFM marker in sfm ("<p sfm="mt">"), a heading its level
    QString marker = QString::fromUtf8(name);
    QString sfm;
    if (xmlAttribute(count, attributes, "sfm", sfm) && !sfm.isEmpty())
        marker = sfm;
    QString level;
    xmlAttribute(count, attributes, "level", level);
    if (markupNameIs(localname, "toc") || markupNameIs(localname, "h")) {
        const bool names = markupNameIs(localname, "h") || level == u"2"_s;
        // Front and back matter have no book entry to name, and a name already set stays.
        if (names && s.book >= 0 && s.bible->book(s.book).name.isEmpty() && s.leftOutDepth == 0) {
            s.captured.clear();
            s.stack.push_back(Kind::Name);
            return;
        }
        marker = u"toc"_s;
    }
    switch (classifyUsfmMarker(marker).kind) {
    case UsfmMarker::Paragraph:
        // Broken here and again in endElement, so that words on either side of the block's edges
        // do not run together.
        s.text.lineBreak();
        s.stack.push_back(Kind::Block);
        return;
    case UsfmMarker::Id:
    case UsfmMarker::Ide:
    case UsfmMarker::LeftOutParagraph:
    case UsfmMarker::Note:
    case UsfmMarker::LeftOutCharacter:
        // A count, because left-out elements can nest: a reference inside a note raises it to 2,
        // and text is taken again once both have closed.
        ++s.leftOutDepth;
        // Lets the folding put a blank between two word characters that meet across the gap:
        // "made", a note, "heaven" gives "made heaven", while a comma after the note follows
        // directly.
        s.text.leftOut();
        s.stack.push_back(Kind::LeftOut);
        return;
    case UsfmMarker::Chapter:
    case UsfmMarker::Verse:
    case UsfmMarker::Character:
        break;
    }
    if (markupNameIs(localname, "table") || markupNameIs(localname, "tr") ||
        markupNameIs(localname, "generated")) {
        s.text.lineBreak();
        s.stack.push_back(Kind::Block);
        return;
    }
    s.stack.push_back(Kind::Other);
}

void endElement(UsfxState& s, const xmlChar* localname) {
    if (s.stack.empty())
        return;
    const Kind kind = s.stack.back();
    s.stack.pop_back();
    // True while an outer element of the same capture is open: in an h holding a bd, the end of bd
    // finds Name beneath it and leaves the storing to the end of h.
    const bool outerSame = !s.stack.empty() && s.stack.back() == kind;
    switch (kind) {
    case Kind::Name:
        if (!outerSame)
            s.bible->book(s.book).name = oneLine(
                QString::fromUtf8(s.captured.data(), qsizetype(s.captured.size())).simplified());
        break;
    case Kind::Language:
        if (!outerSame && s.bible->language.isEmpty())
            s.bible->language = oneLine(
                QString::fromUtf8(s.captured.data(), qsizetype(s.captured.size())).simplified());
        break;
    case Kind::LeftOut:
        --s.leftOutDepth;
        s.text.leftOut();
        break;
    case Kind::Block:
        s.text.lineBreak();
        break;
    case Kind::Other:
        // The end of a v element is passed over on purpose: the milestone closes before its text
        // comes.
        if (markupNameIs(localname, "book")) {
            finishVerse(s);
            s.book = -1;
            s.inBook = false;
        }
        break;
    }
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    // The handlers throw, and a C++ exception must not unwind through libxml2's C frames, so the
    // work of each callback runs inside xmlGuarded.
    xmlGuarded(xmlStreamStateOf<UsfxState>(ctx),
               [&](UsfxState& s) { startElement(s, localname, attributeCount, attributes); });
}

void onEndElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*) {
    xmlGuarded(xmlStreamStateOf<UsfxState>(ctx), [&](UsfxState& s) { endElement(s, localname); });
}

void onText(void* ctx, const xmlChar* text, int length) {
    xmlGuarded(xmlStreamStateOf<UsfxState>(ctx), [&](UsfxState& s) {
        if (s.stack.empty())
            return;
        const string_view piece(reinterpret_cast<const char*>(text), size_t(length));
        if (s.stack.back() == Kind::Name || s.stack.back() == Kind::Language) {
            // The parser may deliver one text in several pieces, so they are joined.
            s.captured.append(piece);
            return;
        }
        if (s.verseOpen && s.leftOutDepth == 0) {
            if (s.bible->versesHeld())
                s.text.text(piece);
            s.verseHadText = true;
        }
    });
}

void onReference(void* ctx, const xmlChar* name) {
    xmlGuarded(xmlStreamStateOf<UsfxState>(ctx), [&](UsfxState& s) {
        // An unresolved entity would leave a hole in the verse's text. In left-out content or
        // outside a verse nothing is lost, and it is passed over.
        if (s.verseOpen && s.leftOutDepth == 0)
            s.refuse(ErrorText("XmlVerseEntityUndeclared",
                               {QString::fromUtf8(reinterpret_cast<const char*>(name))}));
    });
}

XmlStreamCallbacks callbacks() {
    XmlStreamCallbacks callbacks;
    callbacks.startElement = onStartElement;
    callbacks.endElement = onEndElement;
    callbacks.characters = onText;
    callbacks.cdata = onText;
    callbacks.reference = onReference;
    return callbacks;
}

} // namespace

std::unique_ptr<MarkupStream> streamUsfxBible(const QString& path) {
    return std::make_unique<XmlMarkupStream<UsfxState>>(path, callbacks(), finishVerse);
}

std::shared_ptr<MarkupBible> readUsfxBible(const QString& path, qsizetype heldTextLimit) {
    // The stream is a temporary that lives until readWholeBible has returned.
    return readWholeBible(*streamUsfxBible(path), heldTextLimit);
}

} // namespace korv
