// One streaming pass over an XML bible (XmlStream: libxml2's SAX2 push parser with its safety
// rules), filling the compact model. No tree is built.

#include "base/Errors.h"
#include "base/PlainText.h"
#include "sources/VerseReservation.h"
#include "sources/VerseTextFolding.h"
#include "sources/XmlBibleModel.h"
#include "sources/XmlStream.h"

#include <libxml/parser.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace korv {
namespace {

using std::string_view;

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool allBlank(string_view s) {
    for (char c : s)
        if (!isXmlBlank(c))
            return false;
    return true;
}

// The names the binding looks for. libxml2 keeps every element and attribute name in its
// dictionary and hands out the dictionary's copy, so once these are looked up there a name is
// compared by its address; should the parser ever hand out a name of its own, they are
// compared as text.
struct Names {
    enum Name : int {
        XMLBIBLE,
        INFORMATION,
        BIBLEBOOK,
        CHAPTER,
        VERS,
        BR,
        // the short forms the format allows beside the long ones
        x,
        i,
        b,
        c,
        v,
        br,
        bnumber,
        bname,
        bsname,
        cnumber,
        vnumber,
        e,
        version,
        status,
        biblename,
        type,
        revision,
        FirstSkipped, // elements inside a verse whose content is not verse text
        LastSkipped = FirstSkipped + 13,
        FirstInfoField,
        Count = FirstInfoField + int(kInformationFields.size())
    };
    static constexpr std::array<const char*, FirstInfoField> kTexts = {
        "XMLBIBLE", "INFORMATION", "BIBLEBOOK", "CHAPTER", "VERS",     "BR",
        "x",        "i",           "b",         "c",       "v",        "br",
        "bnumber",  "bname",       "bsname",    "cnumber", "vnumber",  "e",
        "version",  "status",      "biblename", "type",    "revision", "NOTE",
        "XREF",     "xref",        "DIV",       "CAPTION", "REMARK",   "PROLOG",
        "MEDIA",    "n",           "xr",        "ca",      "p",        "r",
        "m"};
    // The short form of a bound element, -1 for none.
    static int shortForm(int name) {
        switch (name) {
        case XMLBIBLE:
            return x;
        case INFORMATION:
            return i;
        case BIBLEBOOK:
            return b;
        case CHAPTER:
            return c;
        case VERS:
            return v;
        case BR:
            return br;
        default:
            return -1;
        }
    }
    static const char* text(int name) {
        return name < FirstInfoField ? kTexts[size_t(name)]
                                     : kInformationFields[size_t(name - FirstInfoField)];
    }

    std::array<const xmlChar*, Count> interned{};
    bool byAddress = false;

    void lookUp(xmlDictPtr dict) {
        bool all = dict != nullptr;
        for (int n = 0; n < Count && all; ++n) {
            interned[size_t(n)] =
                xmlDictLookup(dict, reinterpret_cast<const xmlChar*>(text(n)), -1);
            all = interned[size_t(n)] != nullptr;
        }
        byAddress = all;
    }
    // Whether the parser's name is that one.
    bool is(const xmlChar* name, int which) const {
        if (byAddress)
            return name == interned[size_t(which)];
        return name && std::strcmp(reinterpret_cast<const char*>(name), text(which)) == 0;
    }
    // Whether the parser's name is that one in its long or its short form.
    bool isElement(const xmlChar* name, int which) const {
        const int alias = shortForm(which);
        return is(name, which) || (alias >= 0 && is(name, alias));
    }
    bool isSkippedInVerse(const xmlChar* name) const {
        // most markup in a verse (gr, STYLE, BR ...) starts with none of their letters
        static constexpr auto kFirstLetter = [] {
            std::array<bool, 256> first{};
            for (int n = FirstSkipped; n <= LastSkipped; ++n)
                first[static_cast<unsigned char>(kTexts[size_t(n)][0])] = true;
            return first;
        }();
        if (!name || !kFirstLetter[name[0]])
            return false;
        for (int n = FirstSkipped; n <= LastSkipped; ++n)
            if (is(name, n))
                return true;
        return false;
    }
};

enum class Kind : quint8 {
    Other,          // not bound: its content is of no interest
    Root,           // XMLBIBLE
    Information,    // the first INFORMATION of the root
    InfoField,      // the first of one of the fourteen INFORMATION children
    InfoFieldInner, // anything inside an INFORMATION child
    Book,
    Chapter,
    Verse,
    VerseInner,   // markup inside a verse
    VerseSkipped, // NOTE, XREF, ... inside a verse
};

struct Frame {
    Kind kind = Kind::Other;
    // namespace of a bound element, for the binding of its children: the parser's own text,
    // which lives as long as the parse; null for none
    const xmlChar* ns = nullptr;
};

const xmlChar* namespaceOf(const xmlChar* uri) {
    return uri && *uri ? uri : nullptr;
}

// Collects the children of one INFORMATION child: a value when it holds a single text or
// CDATA node (text nodes of white space only do not count), otherwise "not a single text".
struct InfoCollector {
    int field = -1;
    int nodes = 0;
    bool nonText = false;
    std::string value;
    std::string pendingText;
    bool inText = false;
    bool inCdata = false;

    void start(int which) {
        *this = InfoCollector{};
        field = which;
    }
    void flushText() {
        if (inText && !allBlank(pendingText)) {
            ++nodes;
            value = pendingText;
        }
        pendingText.clear();
        inText = false;
    }
    void text(string_view s) {
        inCdata = false;
        inText = true;
        pendingText.append(s);
    }
    void cdata(string_view s) {
        flushText();
        if (!inCdata) {
            ++nodes;
            value.clear();
            inCdata = true;
        }
        value.append(s);
    }
    void otherNode() {
        flushText();
        inCdata = false;
        ++nodes;
        nonText = true;
    }
    XmlInfoField finish() {
        flushText();
        XmlInfoField f;
        if (nodes == 0) {
            f.state = XmlInfoField::State::Text;
        } else if (nodes == 1 && !nonText) {
            f.state = XmlInfoField::State::Text;
            // titles, languages and copyright texts stand on one line wherever they go
            f.text = oneLine(QString::fromUtf8(value.data(), qsizetype(value.size())));
        } else {
            f.state = XmlInfoField::State::NotSingleText;
        }
        return f;
    }
};

// Takes each verse of a parse whose model does not hold its verses, once its text is read.
class VerseSink {
public:
    virtual ~VerseSink() = default;
    // chapter: the chapter's index among all of the document; book: its book's.
    // The verse's text is folding's to hand over (VerseTextFolding::finishInto).
    virtual void verse(int chapter, int book, int inChapter, const XmlBibleModel::Verse& verse,
                       VerseTextFolding& text) = 0;
};

struct ParseState final : XmlStreamState {
    XmlBibleModel* model = nullptr;
    Names names;
    std::vector<Frame> stack;
    InfoCollector info;
    VerseTextFolding verseText;
    std::string attributeScratch;
    int skippedDepth = 0;
    XmlBibleModel::Verse verse;  // the verse being read
    VerseSink* sink = nullptr;   // where verses go when the model does not hold them
    qsizetype chaptersLetGo = 0; // with a sink: the chapters read before those in the model

    void started() override { names.lookUp(ctxt->dict); }
    // Whether the verses' texts are needed: held, or handed to the sink.
    bool textsWanted() const { return model->versesHeld || sink; }
};

// A value with an "&" in it: without entity substitution libxml2 writes an "&" that came from a
// reference as "&#38;". Decoded into the state's scratch text, which the value then points
// into. (Rare: kept out of the look-up, which every verse makes.)
Q_NEVER_INLINE string_view decodedAmpersands(ParseState& s, string_view value) {
    std::string& decoded = s.attributeScratch;
    decoded.clear();
    for (size_t p = 0; p < value.size();) {
        if (value.compare(p, 5, "&#38;") == 0) {
            decoded.push_back('&');
            p += 5;
        } else {
            decoded.push_back(value[p++]);
        }
    }
    return decoded;
}

// An attribute without prefix of that name; its value as the parser gave it, "&#38;" decoded.
inline bool findAttribute(ParseState& s, int count, const xmlChar** attributes, int name,
                          string_view& out) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        if (a[1] != nullptr || !s.names.is(a[0], name))
            continue;
        const char* begin = reinterpret_cast<const char*>(a[3]);
        const char* end = reinterpret_cast<const char*>(a[4]);
        out = string_view(begin, size_t(end - begin));
        // (a short value, a number or a name: looked at here rather than with a call)
        if (std::find(out.begin(), out.end(), '&') != out.end())
            out = decodedAmpersands(s, out);
        return true;
    }
    return false;
}

QString textAttribute(ParseState& s, int count, const xmlChar** attributes, int name) {
    string_view value;
    if (!findAttribute(s, count, attributes, name, value))
        return {};
    // a "&#10;" in a book name would split it over two lines of UserBooknames.txt
    return oneLine(QString::fromUtf8(value.data(), qsizetype(value.size())));
}

XmlInteger integerAttribute(ParseState& s, int count, const xmlChar** attributes, int name) {
    string_view value;
    if (!findAttribute(s, count, attributes, name, value))
        return {};
    return XmlInteger::parse(value.data(), qsizetype(value.size()), s.model->unusableNumbers);
}

// The binding rule: the local name equals the tag and, where the parent has a namespace,
// the child carries the same one.
bool binds(const ParseState& s, const Frame& parent, const xmlChar* local, const xmlChar* uri,
           int tag) {
    return s.names.isElement(local, tag) &&
           (!parent.ns || uri == parent.ns || (uri && xmlStrEqual(uri, parent.ns)));
}

QString entityName(const xmlChar* name) {
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
}

void startRoot(ParseState& s, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
               int attributeCount, const xmlChar** attributes) {
    XmlBibleModel& m = *s.model;
    s.rootSeen = true;
    m.rootLocalName = QString::fromUtf8(reinterpret_cast<const char*>(localname));
    m.rootQualifiedName =
        prefix ? QString::fromUtf8(reinterpret_cast<const char*>(prefix)) + u':' + m.rootLocalName
               : m.rootLocalName;
    m.rootNamespace = QString::fromUtf8(reinterpret_cast<const char*>(uri));
    // every later name is compared by address when this one came from the dictionary
    s.names.byAddress = s.names.byAddress && xmlDictOwns(s.ctxt->dict, localname) == 1;
    m.rootIsXmlBible = s.names.isElement(localname, Names::XMLBIBLE);
    if (!m.rootIsXmlBible) {
        s.stack.push_back({Kind::Other, nullptr});
        return;
    }
    m.version = textAttribute(s, attributeCount, attributes, Names::version);
    m.status = textAttribute(s, attributeCount, attributes, Names::status);
    m.biblename = textAttribute(s, attributeCount, attributes, Names::biblename);
    m.type = textAttribute(s, attributeCount, attributes, Names::type);
    m.revision = integerAttribute(s, attributeCount, attributes, Names::revision);
    s.stack.push_back({Kind::Root, namespaceOf(uri)});
}

void startElement(ParseState& s, const xmlChar* localname, const xmlChar* prefix,
                  const xmlChar* uri, int attributeCount, const xmlChar** attributes) {
    if (!s.rootSeen) {
        startRoot(s, localname, prefix, uri, attributeCount, attributes);
        return;
    }
    XmlBibleModel& m = *s.model;
    const Frame& parent = s.stack.back();
    Frame frame;
    switch (parent.kind) {
    case Kind::Root:
        if (!m.hasInformation && binds(s, parent, localname, uri, Names::INFORMATION)) {
            m.hasInformation = true;
            frame = {Kind::Information, namespaceOf(uri)};
        } else if (binds(s, parent, localname, uri, Names::BIBLEBOOK)) {
            XmlBibleModel::Book book;
            book.bname = textAttribute(s, attributeCount, attributes, Names::bname);
            book.bsname = textAttribute(s, attributeCount, attributes, Names::bsname);
            book.bnumber = integerAttribute(s, attributeCount, attributes, Names::bnumber);
            book.firstChapter = int(s.chaptersLetGo + qsizetype(m.chapters.size()));
            book.line = s.currentLine();
            m.books.push_back(std::move(book));
            frame = {Kind::Book, namespaceOf(uri)};
        }
        break;
    case Kind::Information:
        for (size_t i = 0; i < kInformationFields.size(); ++i) {
            if (binds(s, parent, localname, uri, Names::FirstInfoField + int(i)) &&
                m.information[i].state == XmlInfoField::State::Missing) {
                s.info.start(int(i));
                frame.kind = Kind::InfoField;
                break;
            }
        }
        break;
    case Kind::InfoField:
        s.info.otherNode();
        frame.kind = Kind::InfoFieldInner;
        break;
    case Kind::Book:
        if (binds(s, parent, localname, uri, Names::CHAPTER)) {
            XmlBibleModel::Chapter chapter;
            chapter.cnumber = integerAttribute(s, attributeCount, attributes, Names::cnumber);
            chapter.firstVerse = int(m.verseTotal);
            chapter.book = int(m.books.size()) - 1;
            chapter.line = s.currentLine();
            if (s.sink && !m.chapters.empty()) {
                // the verses go to the sink: only the chapter being read is kept
                s.chaptersLetGo += qsizetype(m.chapters.size());
                m.chapters.clear();
            }
            m.chapters.push_back(chapter);
            ++m.books.back().chapterCount;
            frame = {Kind::Chapter, namespaceOf(uri)};
        }
        break;
    case Kind::Chapter:
        if (binds(s, parent, localname, uri, Names::VERS)) {
            // made where it is kept (a copy of a verse just made would be read back from the
            // stack before its parts are all written there)
            XmlBibleModel::Verse& verse = s.verse;
            const XmlInteger before = verse.vnumber;
            const qint32 beforeLast = verse.lastVerse;
            verse = XmlBibleModel::Verse();
            verse.vnumber = integerAttribute(s, attributeCount, attributes, Names::vnumber);
            const XmlInteger last = integerAttribute(s, attributeCount, attributes, Names::e);
            if (last.state == XmlInteger::State::Ok)
                verse.lastVerse = last.value;
            verse.line = s.currentLine();
            XmlBibleModel::Chapter& chapter = m.chapters.back();
            if (verse.vnumber.state == XmlInteger::State::Missing) {
                // the verse after the one before it (after its last, when it spans several)
                qint32 after = 0;
                if (chapter.verseCount > 0) {
                    if (before.state == XmlInteger::State::Ok ||
                        before.state == XmlInteger::State::Implied)
                        after = std::max(before.value, beforeLast);
                    else
                        after = -1; // no number to follow: the verse stays without one
                }
                if (after >= 0 && after < std::numeric_limits<qint32>::max()) {
                    verse.vnumber.state = XmlInteger::State::Implied;
                    verse.vnumber.value = after + 1;
                }
            }
            if (m.versesHeld)
                m.verses.push_back(verse);
            ++m.verseTotal;
            ++chapter.verseCount;
            s.verseText.clear();
            s.skippedDepth = 0;
            frame.kind = Kind::Verse;
        }
        break;
    case Kind::Verse:
    case Kind::VerseInner:
    case Kind::VerseSkipped:
        if (s.skippedDepth > 0 || s.names.isSkippedInVerse(localname)) {
            ++s.skippedDepth;
            s.verseText.leftOut();
            frame.kind = Kind::VerseSkipped;
        } else {
            if (s.names.isElement(localname, Names::BR))
                s.verseText.lineBreak();
            frame.kind = Kind::VerseInner;
        }
        break;
    case Kind::InfoFieldInner:
    case Kind::Other:
        break;
    }
    s.stack.push_back(frame);
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                    int, const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    xmlGuarded(xmlStreamStateOf<ParseState>(ctx), [&](ParseState& s) {
        startElement(s, localname, prefix, uri, attributeCount, attributes);
    });
}

void finishVerse(ParseState& s) {
    XmlBibleModel& m = *s.model;
    if (m.versesHeld) {
        m.verses.back().text = m.texts.add(s.verseText.finish());
        if (m.texts.heldBytes() > m.heldTextLimit) {
            // too large to hold: only the counts are kept from here on
            m.versesHeld = false;
            std::vector<XmlBibleModel::Verse>().swap(m.verses);
            m.texts.clear();
        }
    } else if (s.sink) {
        const int chapter = int(s.chaptersLetGo + qsizetype(m.chapters.size())) - 1;
        s.sink->verse(chapter, m.chapters.back().book, m.chapters.back().verseCount - 1, s.verse,
                      s.verseText);
    }
}

void onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    xmlGuarded(xmlStreamStateOf<ParseState>(ctx), [](ParseState& s) {
        if (s.stack.empty())
            return;
        const Kind kind = s.stack.back().kind;
        s.stack.pop_back();
        switch (kind) {
        case Kind::InfoField:
            s.model->information[size_t(s.info.field)] = s.info.finish();
            break;
        case Kind::Verse:
            finishVerse(s);
            break;
        case Kind::VerseSkipped:
            --s.skippedDepth;
            s.verseText.leftOut();
            break;
        default:
            break;
        }
    });
}

// Text and CDATA go the same way: into the verse being read, or into the INFORMATION child,
// which keeps track of which kinds of node it holds.
void onTextPiece(void* ctx, const xmlChar* text, int length, bool isCdata) {
    xmlGuarded(xmlStreamStateOf<ParseState>(ctx), [&](ParseState& s) {
        if (s.stack.empty())
            return;
        const string_view piece(reinterpret_cast<const char*>(text), size_t(length));
        switch (s.stack.back().kind) {
        case Kind::Verse:
        case Kind::VerseInner:
            if (s.textsWanted())
                s.verseText.text(piece);
            break;
        case Kind::InfoField:
            if (isCdata)
                s.info.cdata(piece);
            else
                s.info.text(piece);
            break;
        default:
            break;
        }
    });
}

void onCharacters(void* ctx, const xmlChar* text, int length) {
    onTextPiece(ctx, text, length, false);
}

void onCdata(void* ctx, const xmlChar* text, int length) {
    onTextPiece(ctx, text, length, true);
}

// Comments, processing instructions and entity references are never verse text; inside an
// INFORMATION child they are nodes that are not text.
void otherNode(ParseState& s) {
    if (!s.stack.empty() && s.stack.back().kind == Kind::InfoField)
        s.info.otherNode();
}
void onComment(void* ctx, const xmlChar*) {
    xmlGuarded(xmlStreamStateOf<ParseState>(ctx), otherNode);
}
void onProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*) {
    xmlGuarded(xmlStreamStateOf<ParseState>(ctx), otherNode);
}
void onReference(void* ctx, const xmlChar* name) {
    xmlGuarded(xmlStreamStateOf<ParseState>(ctx), [&](ParseState& s) {
        otherNode(s);
        if (s.stack.empty())
            return;
        switch (s.stack.back().kind) {
        case Kind::Verse:
        case Kind::VerseInner:
            s.refuse(ErrorText("XmlVerseEntityUndeclared", {entityName(name)}));
            break;
        default:
            break;
        }
    });
}

XmlStreamCallbacks bibleCallbacks() {
    XmlStreamCallbacks callbacks;
    callbacks.startElement = onStartElement;
    callbacks.endElement = onEndElement;
    callbacks.characters = onCharacters;
    callbacks.cdata = onCdata;
    callbacks.comment = onComment;
    callbacks.processingInstruction = onProcessingInstruction;
    callbacks.reference = onReference;
    return callbacks;
}

// Room for the verses of a file of that size, so that the list is seldom moved as it grows.
void reserveVerses(XmlBibleModel& model, qint64 fileSize) {
    if (model.versesHeld)
        model.verses.reserve(versesToReserve(fileSize));
}

} // namespace

void parseXmlBibleFile(const QString& path, XmlBibleModel& model) {
    ParseState state;
    state.model = &model;
    state.fileName = model.fileName;
    state.stack.reserve(32);
    reserveVerses(model, QFileInfo(path).size());
    parseXmlStream(path, bibleCallbacks(), state);
}

struct XmlVerseStream::State final : VerseSink {
    QString path;
    std::shared_ptr<const XmlBibleModel> counted; // the model the verses were counted into
    XmlBibleModel model;                          // books and chapters as they are read again
    ParseState parse;
    XmlStreamCallbacks callbacks = bibleCallbacks();
    std::unique_ptr<XmlStreamParser> parser;
    // The verses read from the file and not handed out yet: ready[handedOut] to
    // ready[readyCount - 1]. The slots are used again once all are handed out, and their texts
    // go back and forth with those of next() and of the folding, so that a verse costs no
    // storage of its own.
    std::vector<Verse> ready;
    size_t readyCount = 0;
    size_t handedOut = 0;
    bool ended = false;
    bool checked = false;
    std::exception_ptr failure; // raised once the verses read before it are handed out

    [[noreturn]] void changed() const {
        throw Error(ErrorKind::File, ErrorText("SourceChanged", {QDir::toNativeSeparators(path)}));
    }

    void verse(int chapter, int book, int inChapter, const XmlBibleModel::Verse& verse,
               VerseTextFolding& text) override {
        // the file must hold what was counted: no chapter or verse more, each in its book
        const auto& chapters = counted->chapters;
        if (size_t(chapter) >= chapters.size() ||
            inChapter >= chapters[size_t(chapter)].verseCount ||
            book != chapters[size_t(chapter)].book)
            changed();
        if (readyCount == ready.size())
            ready.emplace_back();
        Verse& slot = ready[readyCount++];
        slot.chapter = chapter;
        slot.inChapter = inChapter;
        slot.verse = verse;
        text.finishInto(slot.text);
        slot.holdsControl = text.holdsControl();
    }

    // At the end: every book, chapter and verse that was counted has been read.
    void checkComplete() const {
        if (model.books.size() != counted->books.size() ||
            parse.chaptersLetGo + qsizetype(model.chapters.size()) !=
                qsizetype(counted->chapters.size()) ||
            model.verseTotal != counted->verseTotal)
            changed();
    }
};

XmlVerseStream::XmlVerseStream(const QString& path, std::shared_ptr<const XmlBibleModel> model)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = path;
    s.counted = std::move(model);
    s.model.fileName = s.counted->fileName;
    s.model.versesHeld = false;
    s.parse.model = &s.model;
    s.parse.sink = &s;
    s.parse.fileName = s.model.fileName;
    s.parse.stack.reserve(32);
    s.parser = std::make_unique<XmlStreamParser>(path, s.callbacks, s.parse);
}

XmlVerseStream::~XmlVerseStream() = default;

bool XmlVerseStream::next(Verse& verse) {
    State& s = *state_;
    // The verses read before the parse failed or ended come first, then the failure, or the
    // check that the file held all that was counted.
    if (s.handedOut == s.readyCount)
        s.handedOut = s.readyCount = 0; // all handed out: the slots are free again
    while (s.readyCount == 0) {
        if (s.failure) {
            s.ended = s.checked = true;
            std::rethrow_exception(std::exchange(s.failure, nullptr));
        }
        if (s.ended) {
            if (!s.checked) {
                s.checked = true;
                s.checkComplete();
            }
            return false;
        }
        try {
            s.ended = !s.parser->parseNextPiece();
        } catch (...) {
            s.failure = std::current_exception();
        }
    }
    Verse& slot = s.ready[s.handedOut++];
    verse.chapter = slot.chapter;
    verse.inChapter = slot.inChapter;
    verse.verse = slot.verse;
    verse.text.swap(slot.text);
    verse.holdsControl = slot.holdsControl;
    return true;
}

double XmlVerseStream::fractionRead() const {
    return state_->parser->fractionRead();
}

} // namespace korv
