#include "sources/OsisReader.h"

#include "base/Errors.h"
#include "base/PlainText.h"
#include "sources/SharedTextBlocks.h"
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
// a part ("!a") that is left aside. The book is a part of the osisID read.
struct OsisRef {
    QStringView book;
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

// The first place of c in text from from on, -1 when there is none.
qsizetype placeOf(QStringView text, char16_t c, qsizetype from = 0) {
    const char16_t* const units = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (units[i] == c)
            return i;
    }
    return -1;
}

bool parseRef(QStringView id, OsisRef& ref) {
    if (const qsizetype colon = placeOf(id, u':'); colon >= 0)
        id = id.sliced(colon + 1);
    if (const qsizetype part = placeOf(id, u'!'); part >= 0)
        id = id.first(part);
    const qsizetype first = placeOf(id, u'.');
    const qsizetype second = first < 0 ? -1 : placeOf(id, u'.', first + 1);
    if (first <= 0 || second < 0 || placeOf(id, u'.', second + 1) >= 0)
        return false;
    ref.book = id.first(first);
    return numberIn(id.sliced(first + 1, second - first - 1), ref.chapter) &&
           numberIn(id.sliced(second + 1), ref.verse);
}

// The first verse an osisID names and the last verse of that chapter it stands for: a range
// "Gen.1.1-Gen.1.3" or a list "Gen.1.1 Gen.1.2" ends at its last verse.
bool parseVerseId(QStringView id, OsisRef& first, int& lastVerse) {
    // A lone "Gen.1.1", as nearly every osisID is, is read in one pass: no blank, range, work
    // or part, and two dots. The reading below gives the same for it.
    qsizetype dots[2] = {-1, -1};
    int dotCount = 0;
    bool plain = true;
    for (qsizetype i = 0; plain && i < id.size(); ++i) {
        switch (id[i].unicode()) {
        case u'.':
            plain = dotCount < 2;
            if (plain)
                dots[dotCount++] = i;
            break;
        case u' ':
        case u'-':
        case u':':
        case u'!':
            plain = false;
            break;
        default:
            break;
        }
    }
    if (plain && dotCount == 2) {
        first.book = id.first(dots[0]);
        if (dots[0] == 0 ||
            !numberIn(id.sliced(dots[0] + 1, dots[1] - dots[0] - 1), first.chapter) ||
            !numberIn(id.sliced(dots[1] + 1), first.verse))
            return false;
        lastVerse = first.verse;
        return true;
    }
    // the items between blanks, one after the other
    qsizetype at = 0;
    auto nextItem = [&](QStringView& item) {
        while (at < id.size() && id[at] == u' ')
            ++at;
        if (at == id.size())
            return false;
        const qsizetype end = placeOf(id, u' ', at);
        const qsizetype to = end < 0 ? id.size() : end;
        item = id.sliced(at, to - at);
        at = to;
        return true;
    };
    QStringView item;
    if (!nextItem(item))
        return false;
    QStringView head = item;
    if (const qsizetype dash = placeOf(head, u'-'); dash >= 0)
        head = head.first(dash);
    if (!parseRef(head, first))
        return false;
    lastVerse = first.verse;
    // a lone verse, as nearly all are, is read once
    if (item.size() == head.size() && at == id.size())
        return true;
    do {
        const qsizetype dash = placeOf(item, u'-');
        OsisRef end;
        if (!parseRef(dash >= 0 ? item.sliced(dash + 1) : item, end))
            return false;
        if (end.book.compare(first.book, Qt::CaseInsensitive) == 0 &&
            end.chapter == first.chapter && end.verse > lastVerse)
            lastVerse = end.verse;
    } while (nextItem(item));
    return true;
}

// The element names the reader tells apart.
enum class Name : quint8 {
    Other,
    Osis,
    Header,
    Work,
    Title,
    Language,
    Rights,
    Identifier,
    OsisText,
    Verse,
    Chapter,
    Div,
    Note,
    Rdg,
    Block, // the blocks of text a verse may run through: each gives a blank at its start and end
};

Name nameOf(const xmlChar* localname) {
    if (!localname)
        return Name::Other;
    const auto* name = reinterpret_cast<const char*>(localname);
    auto is = [&](const auto& text) { return markupNameIs(name, text); };
    switch (name[0]) {
    case 'c':
        return is("chapter")                ? Name::Chapter
               : is("cell") || is("closer") ? Name::Block
                                            : Name::Other;
    case 'd':
        return is("div") ? Name::Div : Name::Other;
    case 'h':
        return is("header") ? Name::Header : is("head") ? Name::Block : Name::Other;
    case 'i':
        return is("identifier") ? Name::Identifier : is("item") ? Name::Block : Name::Other;
    case 'l':
        return is("language")                                  ? Name::Language
               : is("l") || is("lg") || is("lb") || is("list") ? Name::Block
                                                               : Name::Other;
    case 'n':
        return is("note") ? Name::Note : Name::Other;
    case 'o':
        return is("osis") ? Name::Osis : is("osisText") ? Name::OsisText : Name::Other;
    case 'p':
        return is("p") ? Name::Block : Name::Other;
    case 'r':
        return is("rights") ? Name::Rights
               : is("rdg")  ? Name::Rdg
               : is("row")  ? Name::Block
                            : Name::Other;
    case 's':
        return is("salute") || is("signed") ? Name::Block : Name::Other;
    case 't':
        return is("title") ? Name::Title : is("table") ? Name::Block : Name::Other;
    case 'v':
        return is("verse") ? Name::Verse : Name::Other;
    case 'w':
        return is("work") ? Name::Work : Name::Other;
    default:
        return Name::Other;
    }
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

    // The book the last verse's osisID named (its code and its index in the bible's books):
    // verse after verse names the same one.
    std::u16string verseBookCode;
    int verseBook = -1;

    // The verse being read.
    bool verseOpen = false;
    bool container = false;
    bool containerHadElements = false;
    MarkupBible::Verse verse;
    VerseTextFolding text;
    SharedTextBlocks texts; // the verses' texts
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
    if (s.bible->versesHeld()) {
        const std::string& folded = s.text.finish();
        s.verse.text = s.texts.fromUtf8(QByteArrayView(folded.data(), qsizetype(folded.size())));
        s.verse.withoutControls = !s.text.holdsControl();
    }
    s.text.clear();
    s.bible->addVerse(std::move(s.verse));
    s.verse = {};
}

void startVerse(OsisState& s, int count, const xmlChar** attributes) {
    // the attributes looked at, found in one pass (an attribute with a prefix is another one)
    const xmlChar** osisId = nullptr;
    const xmlChar** startId = nullptr;
    bool endId = false;
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        if (a[1] != nullptr || !a[0])
            continue;
        const auto* name = reinterpret_cast<const char*>(a[0]);
        if (!osisId && markupNameIs(name, "osisID"))
            osisId = a;
        else if (!startId && markupNameIs(name, "sID"))
            startId = a;
        else if (markupNameIs(name, "eID"))
            endId = true;
    }
    if (endId) {
        if (!s.container)
            finishVerse(s);
        s.stack.push_back({Kind::Other});
        return;
    }
    const bool milestone = startId != nullptr;
    finishVerse(s); // a verse begins where the one before had no end
    char16_t buffer[256];
    QString text;
    QStringView id = markupAttributeText(count, attributes, osisId, "osisID", buffer, text);
    if (id.isEmpty())
        id = markupAttributeText(count, attributes, startId, "sID", buffer, text);
    OsisRef ref;
    int lastVerse = 0;
    if (!parseVerseId(id, ref, lastVerse))
        refuseHere(s, "OsisVerseId", {oneLine(id.toString())});
    if (const std::u16string_view code(ref.book.utf16(), size_t(ref.book.size()));
        s.verseBook < 0 || code != s.verseBookCode) {
        s.verseBook = s.bible->bookFor(ref.book, s.fileName, s.currentLine());
        s.verseBookCode = code;
    }
    s.verse = {};
    s.verse.book = s.verseBook;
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
    const Name name = nameOf(localname);
    if (!s.rootSeen) {
        s.rootSeen = true;
        if (name != Name::Osis)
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
        if (!s.workSeen && name == Name::Work) {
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
        if (name == Name::Title)
            field = &b.title;
        else if (name == Name::Language)
            field = &b.language;
        else if (name == Name::Rights)
            field = &b.rights;
        else if (name == Name::Identifier)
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
    if (name == Name::Header) {
        s.stack.push_back({Kind::Header});
        return;
    }
    if (name == Name::OsisText) {
        QString language;
        if (xmlAttribute(count, attributes, "lang", language, "xml") &&
            language.compare(u"und"_s, Qt::CaseInsensitive) != 0)
            s.textLanguage = oneLine(language);
        s.stack.push_back({Kind::Other});
        return;
    }
    if (name == Name::Verse) {
        startVerse(s, count, attributes);
        return;
    }
    if (name == Name::Chapter) {
        finishVerse(s);
        s.chapterSeen = true;
        s.stack.push_back({Kind::Other});
        return;
    }
    if (name == Name::Div) {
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
    // a note, a title, a variant reading
    if (name == Name::Note || name == Name::Title || name == Name::Rdg) {
        if (name == Name::Title && s.book >= 0 && !s.bookTitleTaken && !s.chapterSeen &&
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
    if (name == Name::Block || name == Name::Div) {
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
            if (s.bible->versesHeld())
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

XmlStreamCallbacks callbacks() {
    XmlStreamCallbacks callbacks;
    callbacks.startElement = onStartElement;
    callbacks.endElement = onEndElement;
    callbacks.characters = onText;
    callbacks.cdata = onText;
    callbacks.reference = onReference;
    return callbacks;
}

// The last verse, and the xml:lang of osisText: the language when the header names none.
void finishDocument(OsisState& s) {
    finishVerse(s);
    if (s.bible->language.isEmpty())
        s.bible->language = s.textLanguage;
}

} // namespace

std::unique_ptr<MarkupStream> streamOsisBible(const QString& path) {
    return std::make_unique<XmlMarkupStream<OsisState>>(path, callbacks(), finishDocument);
}

std::shared_ptr<MarkupBible> readOsisBible(const QString& path, qsizetype heldTextLimit) {
    return readWholeBible(*streamOsisBible(path), heldTextLimit);
}

} // namespace korv
