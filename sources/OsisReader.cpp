#include "sources/OsisReader.h"

#include "base/Errors.h"
#include "base/PlainText.h"
#include "sources/VerseTextFolding.h"
#include "sources/XmlStream.h"

#include <QFileInfo>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace korv {

namespace {

using std::string_view;

enum class Kind : quint8 {
    Other,
    Header,
    Work,      // the header's first work
    WorkField, // its title, language, rights or identifier
    BookDiv,
    BookTitle, // the main title of a book, before its first chapter
    Verse,     // a verse container
    LeftOut,   // a note, a title, a variant reading
    Block,     // a paragraph, a line, a line group ...: a blank at either end
};

struct Frame {
    Kind kind = Kind::Other;
};

// A verse reference as an osisID gives it: "Gen.1.1", maybe after a work ("Bible:") and with
// a part ("!a") that is left aside.
struct OsisRef {
    QString book;
    int chapter = 0;
    int verse = 0;
};

bool numberIn(QStringView text, int& number) {
    if (text.isEmpty() || text.size() > 9)
        return false;
    int value = 0; // at most nine digits: no overflow
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    number = value;
    return true;
}

bool parseRef(QStringView id, OsisRef& ref) {
    if (const qsizetype colon = id.indexOf(u':'); colon >= 0)
        id = id.sliced(colon + 1);
    if (const qsizetype part = id.indexOf(u'!'); part >= 0)
        id = id.first(part);
    const qsizetype first = id.indexOf(u'.');
    const qsizetype second = first < 0 ? -1 : id.indexOf(u'.', first + 1);
    if (first <= 0 || second < 0 || id.indexOf(u'.', second + 1) >= 0)
        return false;
    ref.book = id.first(first).toString();
    return numberIn(id.sliced(first + 1, second - first - 1), ref.chapter) &&
           numberIn(id.sliced(second + 1), ref.verse);
}

// The first verse an osisID names and the last verse of that chapter it stands for: a range
// "Gen.1.1-Gen.1.3" or a list "Gen.1.1 Gen.1.2" ends at its last verse.
bool parseVerseId(QStringView id, OsisRef& first, int& lastVerse) {
    const QList<QStringView> items = id.split(u' ', Qt::SkipEmptyParts);
    if (items.isEmpty())
        return false;
    QStringView head = items.front();
    if (const qsizetype dash = head.indexOf(u'-'); dash >= 0)
        head = head.first(dash);
    if (!parseRef(head, first))
        return false;
    lastVerse = first.verse;
    for (QStringView item : items) {
        const qsizetype dash = item.indexOf(u'-');
        OsisRef end;
        if (!parseRef(dash >= 0 ? item.sliced(dash + 1) : item, end))
            return false;
        if (end.book.compare(first.book, Qt::CaseInsensitive) == 0 &&
            end.chapter == first.chapter && end.verse > lastVerse)
            lastVerse = end.verse;
    }
    return true;
}

// The blocks of text a verse may run through: each gives a blank at its start and end.
bool isBlock(const xmlChar* name) {
    static constexpr const char* kBlocks[] = {"p",    "l",      "lg",     "lb",    "list",
                                              "item", "div",    "table",  "row",   "cell",
                                              "head", "closer", "salute", "signed"};
    for (const char* block : kBlocks) {
        if (xmlNameIs(name, block))
            return true;
    }
    return false;
}

bool isLeftOut(const xmlChar* name) {
    return xmlNameIs(name, "note") || xmlNameIs(name, "title") || xmlNameIs(name, "rdg");
}

struct OsisState final : XmlStreamState {
    MarkupBible* bible = nullptr;
    std::vector<Frame> stack;
    bool workSeen = false;
    QString* field = nullptr; // the header field being read
    std::string fieldText;
    int book = -1; // the book whose div is open
    bool bookTitleTaken = false;
    bool chapterSeen = false; // in the open book div
    std::string bookTitle;
    int leftOutDepth = 0;
    QString textLanguage; // the xml:lang of osisText: the language when the header names none

    // The verse being read.
    bool verseOpen = false;
    bool container = false;
    bool containerHadElements = false;
    MarkupBible::Verse verse;
    VerseTextFolding text;
    bool verseHadText = false;
};

[[noreturn]] void refuseHere(OsisState& s, const char* key, QList<ErrorValue> values) {
    values.prepend(ErrorValue(ErrorText("FileLine", {s.fileName, s.currentLine()})));
    throw Error(ErrorKind::Xml, ErrorText(key, std::move(values)));
}

void finishVerse(OsisState& s) {
    if (!s.verseOpen)
        return;
    s.verseOpen = false;
    const std::string& folded = s.text.finish();
    s.verse.text = QString::fromUtf8(folded.data(), qsizetype(folded.size()));
    s.text.clear();
    s.bible->addVerse(std::move(s.verse));
    s.verse = {};
}

void startVerse(OsisState& s, int count, const xmlChar** attributes) {
    QString id;
    QString sID;
    QString eID;
    xmlAttribute(count, attributes, "osisID", id);
    const bool milestone = xmlAttribute(count, attributes, "sID", sID);
    if (xmlAttribute(count, attributes, "eID", eID)) {
        if (!s.container)
            finishVerse(s);
        s.stack.push_back({Kind::Other});
        return;
    }
    finishVerse(s); // a verse begins where the one before had no end
    if (id.isEmpty())
        id = sID;
    OsisRef ref;
    int lastVerse = 0;
    if (!parseVerseId(id, ref, lastVerse))
        refuseHere(s, "OsisVerseId", {oneLine(id)});
    s.verse = {};
    s.verse.book = s.bible->bookFor(ref.book, s.fileName, s.currentLine());
    s.verse.chapter = ref.chapter;
    s.verse.verse = ref.verse;
    s.verse.lastVerse = lastVerse;
    s.verse.line = s.currentLine();
    s.text.clear();
    s.verseHadText = false;
    s.verseOpen = true;
    s.container = !milestone;
    s.containerHadElements = false;
    s.stack.push_back({milestone ? Kind::Other : Kind::Verse});
}

void startElement(OsisState& s, const xmlChar* localname, int count, const xmlChar** attributes) {
    if (!s.rootSeen) {
        s.rootSeen = true;
        if (!xmlNameIs(localname, "osis"))
            throw Error(ErrorKind::Xml,
                        ErrorText("OsisNotOsis",
                                  {s.fileName,
                                   QString::fromUtf8(reinterpret_cast<const char*>(localname))}));
        s.stack.push_back({Kind::Other});
        return;
    }
    const Kind parent = s.stack.back().kind;
    if (s.container)
        s.containerHadElements = true;
    if (parent == Kind::WorkField || parent == Kind::BookTitle) {
        s.stack.push_back({parent}); // its text belongs to the field
        return;
    }
    if (parent == Kind::Header) {
        if (!s.workSeen && xmlNameIs(localname, "work")) {
            s.workSeen = true;
            s.stack.push_back({Kind::Work});
        } else {
            s.stack.push_back({Kind::Header});
        }
        return;
    }
    if (parent == Kind::Work) {
        MarkupBible& b = *s.bible;
        QString* field = nullptr;
        if (xmlNameIs(localname, "title"))
            field = &b.title;
        else if (xmlNameIs(localname, "language"))
            field = &b.language;
        else if (xmlNameIs(localname, "rights"))
            field = &b.rights;
        else if (xmlNameIs(localname, "identifier"))
            field = &b.identifier;
        if (field && field->isEmpty()) {
            s.field = field;
            s.fieldText.clear();
            s.stack.push_back({Kind::WorkField});
        } else {
            s.stack.push_back({Kind::Header});
        }
        return;
    }
    if (xmlNameIs(localname, "header")) {
        s.stack.push_back({Kind::Header});
        return;
    }
    if (xmlNameIs(localname, "osisText")) {
        QString language;
        if (xmlAttribute(count, attributes, "lang", language, "xml") &&
            language.compare(u"und"_s, Qt::CaseInsensitive) != 0)
            s.textLanguage = oneLine(language);
        s.stack.push_back({Kind::Other});
        return;
    }
    if (xmlNameIs(localname, "verse")) {
        startVerse(s, count, attributes);
        return;
    }
    if (xmlNameIs(localname, "chapter")) {
        finishVerse(s);
        s.chapterSeen = true;
        s.stack.push_back({Kind::Other});
        return;
    }
    if (xmlNameIs(localname, "div")) {
        QString type;
        xmlAttribute(count, attributes, "type", type);
        if (type == u"book"_s) {
            finishVerse(s);
            QString code;
            xmlAttribute(count, attributes, "osisID", code);
            s.book = code.isEmpty() ? -1 : s.bible->bookFor(code, s.fileName, s.currentLine());
            s.bookTitleTaken = false;
            s.chapterSeen = false;
            s.stack.push_back({Kind::BookDiv});
            return;
        }
    }
    if (isLeftOut(localname)) {
        if (xmlNameIs(localname, "title") && s.book >= 0 && !s.bookTitleTaken && !s.chapterSeen &&
            !s.verseOpen && s.leftOutDepth == 0) {
            QString type;
            QString level;
            xmlAttribute(count, attributes, "type", type);
            xmlAttribute(count, attributes, "level", level);
            if (type == u"main"_s && (level.isEmpty() || level == u"1"_s)) {
                s.bookTitleTaken = true;
                QString shortName;
                if (xmlAttribute(count, attributes, "short", shortName) && !shortName.isEmpty())
                    s.bible->book(s.book).name = oneLine(shortName);
                s.bookTitle.clear();
                s.stack.push_back({Kind::BookTitle});
                return;
            }
        }
        ++s.leftOutDepth;
        s.text.leftOut();
        s.stack.push_back({Kind::LeftOut});
        return;
    }
    if (isBlock(localname)) {
        s.text.lineBreak();
        s.stack.push_back({Kind::Block});
        return;
    }
    s.stack.push_back({Kind::Other});
}

void endElement(OsisState& s) {
    if (s.stack.empty())
        return;
    const Kind kind = s.stack.back().kind;
    s.stack.pop_back();
    const bool outerSame = !s.stack.empty() && s.stack.back().kind == kind;
    switch (kind) {
    case Kind::WorkField:
        if (!outerSame && s.field) {
            *s.field = oneLine(
                QString::fromUtf8(s.fieldText.data(), qsizetype(s.fieldText.size())).simplified());
            s.field = nullptr;
        }
        break;
    case Kind::BookTitle:
        if (!outerSame) {
            MarkupBible::Book& book = s.bible->book(s.book);
            if (book.name.isEmpty())
                book.name = QString::fromUtf8(s.bookTitle.data(), qsizetype(s.bookTitle.size()))
                                .simplified();
        }
        break;
    case Kind::BookDiv:
        finishVerse(s);
        s.book = -1;
        break;
    case Kind::Verse:
        // An empty container with nothing in it is an old-style milestone: the text after it
        // up to the next verse is its text.
        if (s.verseOpen && s.container) {
            if (!s.verseHadText && !s.containerHadElements)
                s.container = false;
            else
                finishVerse(s);
        }
        s.container = false;
        break;
    case Kind::LeftOut:
        --s.leftOutDepth;
        s.text.leftOut();
        break;
    case Kind::Block:
        s.text.lineBreak();
        break;
    default:
        break;
    }
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    xmlGuarded(xmlStreamStateOf<OsisState>(ctx),
               [&](OsisState& s) { startElement(s, localname, attributeCount, attributes); });
}

void onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    xmlGuarded(xmlStreamStateOf<OsisState>(ctx), endElement);
}

void onText(void* ctx, const xmlChar* text, int length) {
    xmlGuarded(xmlStreamStateOf<OsisState>(ctx), [&](OsisState& s) {
        if (s.stack.empty())
            return;
        const string_view piece(reinterpret_cast<const char*>(text), size_t(length));
        switch (s.stack.back().kind) {
        case Kind::WorkField:
            s.fieldText.append(piece);
            return;
        case Kind::BookTitle:
            s.bookTitle.append(piece);
            return;
        default:
            break;
        }
        if (s.verseOpen && s.leftOutDepth == 0) {
            s.text.text(piece);
            s.verseHadText = true;
        }
    });
}

void onReference(void* ctx, const xmlChar* name) {
    xmlGuarded(xmlStreamStateOf<OsisState>(ctx), [&](OsisState& s) {
        if (s.verseOpen && s.leftOutDepth == 0)
            s.refuse(ErrorText("XmlVerseEntityUndeclared",
                               {QString::fromUtf8(reinterpret_cast<const char*>(name))}));
    });
}

} // namespace

std::shared_ptr<MarkupBible> readOsisBible(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    auto bible = std::make_shared<MarkupBible>(name);
    OsisState state;
    state.bible = bible.get();
    state.fileName = name;
    state.stack.reserve(32);
    XmlStreamCallbacks callbacks;
    callbacks.startElement = onStartElement;
    callbacks.endElement = onEndElement;
    callbacks.characters = onText;
    callbacks.cdata = onText;
    callbacks.reference = onReference;
    parseXmlStream(path, callbacks, state);
    finishVerse(state);
    if (bible->language.isEmpty())
        bible->language = state.textLanguage;
    return bible;
}

} // namespace korv
