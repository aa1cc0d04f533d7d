// One streaming pass of libxml2's SAX2 push parser over an XML bible, filling the compact
// model. No tree is built. The parser loads no DTD and no external entity, substitutes no
// entity beyond the predefined ones, makes no network access and keeps its own limits; the
// file's BOM or declaration gives the encoding.

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/FileNames.h"
#include "base/PlainText.h"
#include "sources/XmlBibleModel.h"
#include "sources/XmlTagScan.h"

#include <QFile>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

constexpr auto kXmlBlank = [] {
    std::array<bool, 256> blank{};
    blank[' '] = blank['\t'] = blank['\r'] = blank['\n'] = true;
    return blank;
}();

// Folds runs of space, tab, CR and LF into one blank and trims; other characters stay. The
// text only shrinks, so it is folded where it stands, a run of other characters at a time.
void foldInPlace(std::string& text) {
    char* const d = text.data();
    const size_t n = text.size();
    const auto blank = [d](size_t i) { return kXmlBlank[static_cast<unsigned char>(d[i])]; };
    size_t in = 0;
    size_t out = 0;
    while (in < n && blank(in))
        ++in;
    while (in < n) {
        const size_t start = in;
        while (in < n && !blank(in))
            ++in;
        if (out != start)
            std::memmove(d + out, d + start, in - start);
        out += in - start;
        const size_t blanks = in;
        while (in < n && blank(in))
            ++in;
        if (in < n && in > blanks)
            d[out++] = ' ';
    }
    text.resize(out);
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
        bnumber,
        bname,
        bsname,
        cnumber,
        vnumber,
        version,
        status,
        biblename,
        type,
        revision,
        FirstSkipped, // elements inside a verse whose content is not verse text
        LastSkipped = FirstSkipped + 7,
        FirstInfoField,
        Count = FirstInfoField + int(kInformationFields.size())
    };
    static constexpr std::array<const char*, FirstInfoField> kTexts = {
        "XMLBIBLE", "INFORMATION", "BIBLEBOOK", "CHAPTER",  "VERS",    "BR",
        "bnumber",  "bname",       "bsname",    "cnumber",  "vnumber", "version",
        "status",   "biblename",   "type",      "revision", "NOTE",    "XREF",
        "xref",     "DIV",         "CAPTION",   "REMARK",   "PROLOG",  "MEDIA"};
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

struct ParseState {
    xmlParserCtxtPtr ctxt = nullptr;
    XmlBibleModel* model = nullptr;
    Names names;
    std::vector<Frame> stack;
    bool rootSeen = false;
    InfoCollector info;
    std::string verseText;
    std::string attributeScratch;
    bool verseHasElements = false;
    int skippedDepth = 0;
    bool haveError = false;
    ErrorText errorMessage;
    int errorLine = 0;
    // What a callback threw (a failed allocation, say); raised once the parse has returned.
    std::exception_ptr thrown;
};

// The document's own parser context and the nested ones in which libxml2 hands out the
// content of an entity declared in the document (each reference once) share the state.
ParseState* stateOf(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    return static_cast<ParseState*>(ctxt->_private);
}

// An attribute without prefix of that name; its value as the parser gave it. Without entity
// substitution libxml2 writes an "&" that came from a reference as "&#38;": that is decoded
// into the state's scratch text, which the value then points into.
bool findAttribute(ParseState& s, int count, const xmlChar** attributes, int name,
                   string_view& out) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        if (a[1] != nullptr || !s.names.is(a[0], name))
            continue;
        const char* begin = reinterpret_cast<const char*>(a[3]);
        const char* end = reinterpret_cast<const char*>(a[4]);
        out = string_view(begin, size_t(end - begin));
        if (out.find('&') != string_view::npos) {
            std::string& decoded = s.attributeScratch;
            decoded.clear();
            for (size_t p = 0; p < out.size();) {
                if (out.compare(p, 5, "&#38;") == 0) {
                    decoded.push_back('&');
                    p += 5;
                } else {
                    decoded.push_back(out[p++]);
                }
            }
            out = decoded;
        }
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
    return s.names.is(local, tag) &&
           (!parent.ns || uri == parent.ns || (uri && xmlStrEqual(uri, parent.ns)));
}

int currentLine(ParseState& s) {
    return xmlSAX2GetLineNumber(s.ctxt);
}

// Ends the parse with our own message at the document's current line; the first error wins.
void refuse(ParseState& s, ErrorText message) {
    if (s.haveError)
        return;
    s.haveError = true;
    s.errorMessage = std::move(message);
    s.errorLine = currentLine(s);
    xmlStopParser(s.ctxt);
}

QString entityName(const xmlChar* name) {
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
}

// Nothing may leave a callback by an exception: it would unwind through libxml2's C frames.
// The first exception is kept, the parser is stopped, and parseChecked raises it once
// xmlParseChunk has returned.
template <typename Body> void guarded(ParseState* s, Body&& body) noexcept {
    if (!s || s->thrown)
        return;
    try {
        body(*s);
    } catch (...) {
        s->thrown = std::current_exception();
        xmlStopParser(s->ctxt);
    }
}

// An entity the document declares as an outside file is never read: the text it stands for
// would be lost, so the document is refused.
xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name) {
    xmlEntityPtr entity = xmlSAX2GetEntity(ctx, name);
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (!entity || ctxt->inSubset != 0 ||
        (entity->etype != XML_EXTERNAL_GENERAL_PARSED_ENTITY &&
         entity->etype != XML_EXTERNAL_GENERAL_UNPARSED_ENTITY))
        return entity;
    guarded(stateOf(ctx), [&](ParseState& s) {
        refuse(s, ErrorText("XmlOutsideEntity",
                            {entityName(name),
                             entity->SystemID ? entityName(entity->SystemID) : QString()}));
    });
    return nullptr;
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
    m.rootIsXmlBible = s.names.is(localname, Names::XMLBIBLE);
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
            book.firstChapter = int(m.chapters.size());
            book.line = currentLine(s);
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
            chapter.firstVerse = int(m.verses.size());
            chapter.book = int(m.books.size()) - 1;
            chapter.line = currentLine(s);
            m.chapters.push_back(chapter);
            ++m.books.back().chapterCount;
            frame = {Kind::Chapter, namespaceOf(uri)};
        }
        break;
    case Kind::Chapter:
        if (binds(s, parent, localname, uri, Names::VERS)) {
            XmlBibleModel::Verse verse;
            verse.vnumber = integerAttribute(s, attributeCount, attributes, Names::vnumber);
            verse.line = currentLine(s);
            m.verses.push_back(verse);
            ++m.chapters.back().verseCount;
            s.verseText.clear();
            s.verseHasElements = false;
            s.skippedDepth = 0;
            frame.kind = Kind::Verse;
        }
        break;
    case Kind::Verse:
    case Kind::VerseInner:
    case Kind::VerseSkipped:
        s.verseHasElements = true;
        if (s.skippedDepth > 0 || s.names.isSkippedInVerse(localname)) {
            ++s.skippedDepth;
            frame.kind = Kind::VerseSkipped;
        } else {
            if (s.names.is(localname, Names::BR))
                s.verseText.push_back(' ');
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
    guarded(stateOf(ctx), [&](ParseState& s) {
        startElement(s, localname, prefix, uri, attributeCount, attributes);
    });
}

void finishVerse(ParseState& s) {
    if (s.verseHasElements)
        foldInPlace(s.verseText);
    else if (allBlank(s.verseText))
        s.verseText.clear();
    s.model->verses.back().text = s.model->texts.add(s.verseText);
}

void onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    guarded(stateOf(ctx), [](ParseState& s) {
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
            break;
        default:
            break;
        }
    });
}

// Text and CDATA go the same way: into the verse being read, or into the INFORMATION child,
// which keeps track of which kinds of node it holds.
void onTextPiece(void* ctx, const xmlChar* text, int length, bool isCdata) {
    guarded(stateOf(ctx), [&](ParseState& s) {
        if (s.stack.empty())
            return;
        const string_view piece(reinterpret_cast<const char*>(text), size_t(length));
        switch (s.stack.back().kind) {
        case Kind::Verse:
        case Kind::VerseInner:
            s.verseText.append(piece);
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
    guarded(stateOf(ctx), otherNode);
}
void onProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*) {
    guarded(stateOf(ctx), otherNode);
}
void onReference(void* ctx, const xmlChar* name) {
    guarded(stateOf(ctx), [&](ParseState& s) {
        otherNode(s);
        if (s.stack.empty())
            return;
        switch (s.stack.back().kind) {
        case Kind::Verse:
        case Kind::VerseInner:
            refuse(s, ErrorText("XmlVerseEntityUndeclared", {entityName(name)}));
            break;
        default:
            break;
        }
    });
}

// libxml2 2.12 made the structured error handler take a const error.
#if LIBXML_VERSION >= 21200
using ErrorArgument = const xmlError*;
#else
using ErrorArgument = xmlErrorPtr;
#endif

void onError(void* userData, ErrorArgument error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    if (!ctxt || !error || error->level < XML_ERR_ERROR)
        return;
    // Nested contexts share _private; the first error wins either way.
    guarded(static_cast<ParseState*>(ctxt->_private), [&](ParseState& s) {
        if (s.haveError)
            return;
        if (error->level < XML_ERR_FATAL && error->domain == XML_FROM_NAMESPACE)
            return; // namespace slips do not stop the parse and do not matter to the binding
        s.haveError = true;
        s.errorMessage =
            ErrorText::verbatim(QString::fromUtf8(error->message ? error->message : "").trimmed());
        if ((error->code == XML_ERR_UNDECLARED_ENTITY ||
             error->code == XML_WAR_UNDECLARED_ENTITY) &&
            error->str1)
            s.errorMessage = ErrorText("XmlEntityUndeclared",
                                       {entityName(reinterpret_cast<const xmlChar*>(error->str1))});
        // An error inside an entity's content comes from a nested context that counts its own
        // lines; the document's line is the one a user can find.
        s.errorLine = ctxt == s.ctxt || !s.ctxt ? error->line : xmlSAX2GetLineNumber(s.ctxt);
    });
}

// Nothing outside the file itself is ever read: no DTD, no external entity, no URL. The
// parser options already ask for none; this loader makes sure of it.
xmlParserInputPtr refuseExternal(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

// libxml2 writes some complaints (a failing encoder, say) straight to stderr; the parse
// reports its errors through the structured handler, so those lines are dropped.
void ignoreGenericMessage(void*, const char*, ...) {}

void installRefusingLoader() {
    static std::once_flag once;
    std::call_once(once, [] { xmlSetExternalEntityLoader(refuseExternal); });
}

struct ContextDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const {
        if (ctxt->myDoc)
            xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
    }
};

// When the document declares an encoding other than UTF-8 or UTF-16 and the line where the
// parser stopped holds a byte outside ASCII, that byte is what the declared encoding cannot
// take: the sentence that says so, else "".
ErrorText byteNotInEncoding(const QString& path, const QString& declared, int line) {
    const QString upper = declared.toUpper();
    if (declared.isEmpty() || line <= 0 || upper.startsWith(QStringLiteral("UTF")) ||
        upper.startsWith(QStringLiteral("UCS")))
        return {};
    QFile file;
    if (!openForReading(file, path).isEmpty())
        return {};
    qsizetype current = 1;
    QByteArray chunk;
    while (!(chunk = file.read(64 * 1024)).isEmpty()) {
        for (const char ch : std::as_const(chunk)) {
            if (ch == '\n' && ++current > line)
                return {};
            if (current == line && uchar(ch) >= 0x80)
                return ErrorText("XmlByteNotInEncoding",
                                 {QString::number(uchar(ch), 16).toUpper().rightJustified(2, u'0'),
                                  line, declared});
        }
    }
    return {};
}

// libxml2's words for its limits, as sentences a user can act on.
ErrorText plainParserMessage(const ErrorText& text) {
    if (text.key())
        return text; // a message of our own
    const QString message = text.english();
    if (message.contains(QStringLiteral("Huge input lookup"), Qt::CaseInsensitive) ||
        message.contains(QStringLiteral("huge text node"), Qt::CaseInsensitive))
        return ErrorText("XmlPieceTooLong");
    if (message.contains(QStringLiteral("entity reference loop"), Qt::CaseInsensitive) ||
        message.contains(QStringLiteral("amplification"), Qt::CaseInsensitive))
        return ErrorText("XmlEntityLoop");
    return ErrorText::verbatim(message);
}

constexpr int kChunkSize = 64 * 1024; // the user may stop the parse after each piece
// Safe form: no XML_PARSE_DTDLOAD, XML_PARSE_HUGE or XML_PARSE_NOBLANKS.
// Entities declared in the document's own internal subset are expanded (XML_PARSE_NOENT);
// libxml2's limits stop entity loops and expansions that grow without end. External ones are
// never loaded (the loader refuses them) and refuse the document instead.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NOENT;

} // namespace

namespace {
void parseChecked(const QString& path, XmlBibleModel& model);
} // namespace

void parseXmlBibleFile(const QString& path, XmlBibleModel& model) {
    // a named pipe or a device would never end
    if (ErrorText why = unreadableFileReason(path); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("XmlCannotBeRead", {model.fileName, why}));
    try {
        parseChecked(path, model);
    } catch (const std::bad_alloc&) {
        throw Error(ErrorKind::File, ErrorText("XmlNoMemory", {model.fileName}));
    }
}

namespace {

void parseChecked(const QString& path, XmlBibleModel& model) {
    installRefusingLoader();
    xmlSetGenericErrorFunc(nullptr, ignoreGenericMessage);
    const QString name = model.fileName;
    QFile file;
    if (const QString why = openForReading(file, path); !why.isEmpty())
        throw Error(ErrorKind::File, ErrorText("XmlCannotOpen", {name, why}));

    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2); // the default handlers keep DTD declarations; elements are ours
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.characters = onCharacters;
    sax.ignorableWhitespace = onCharacters;
    sax.cdataBlock = onCdata;
    sax.comment = onComment;
    sax.processingInstruction = onProcessingInstruction;
    sax.reference = onReference;
    sax.serror = onError;
    sax.warning = nullptr;
    sax.error = nullptr;
    sax.fatalError = nullptr;
    sax.externalSubset = nullptr; // never fetch the external DTD
    sax.resolveEntity = nullptr;
    sax.getEntity = onGetEntity;

    ParseState state;
    state.model = &model;
    state.stack.reserve(32);

    const QString doing = QStringLiteral("reading \"%1\"").arg(name);
    auto readChunk = [&](QByteArray& buffer) {
        throwIfCancelled(doing);
        buffer.resize(kChunkSize);
        const qint64 got = file.read(buffer.data(), kChunkSize);
        if (got < 0)
            throw Error(ErrorKind::File, ErrorText("XmlReadFailed", {name, file.errorString()}));
        buffer.resize(qsizetype(got));
    };

    // Every piece is looked at before the parser gets it (see XmlTagScan).
    XmlTagScan scan;
    auto scanned = [&](QByteArrayView piece) {
        if (!scan.feed(piece))
            throw Error(ErrorKind::Xml,
                        ErrorText("XmlRefused", {name, scan.line(), scan.problemText()}));
    };

    QByteArray buffer;
    readChunk(buffer);
    scanned(buffer);
    // The first bytes let libxml2 see a byte-order mark before anything else.
    const int head = int(qMin<qsizetype>(buffer.size(), 4));
    std::unique_ptr<xmlParserCtxt, ContextDeleter> ctxt(
        xmlCreatePushParserCtxt(&sax, nullptr, buffer.constData(), head, nullptr));
    if (!ctxt)
        throw Error(ErrorKind::Xml, ErrorText("XmlParserNotStarted", {name}));
    xmlCtxtUseOptions(ctxt.get(), kParseOptions);
    ctxt->_private = &state;
    ctxt->userData = ctxt.get();
    state.ctxt = ctxt.get();
    state.names.lookUp(ctxt->dict);

    auto failed = [&] { return state.thrown || state.haveError || !ctxt->wellFormed; };
    int rc = 0;
    qsizetype offset = head;
    while (rc == 0 && !failed()) {
        if (offset < buffer.size()) {
            rc = xmlParseChunk(ctxt.get(), buffer.constData() + offset, int(buffer.size() - offset),
                               0);
        }
        if (buffer.size() == 0 || file.atEnd())
            break;
        readChunk(buffer);
        scanned(buffer);
        offset = 0;
    }
    bool failedAtEnd = false;
    if (rc == 0 && !failed()) {
        rc = xmlParseChunk(ctxt.get(), nullptr, 0, 1);
        failedAtEnd = rc != 0 || failed();
    }

    if (state.thrown)
        std::rethrow_exception(state.thrown);
    if (rc != 0 || failed()) {
        ErrorText message = state.errorMessage;
        ErrorText ours; // a message of our own instead of the parser's
        int line = state.errorLine;
        const ErrorText misfit = failedAtEnd && state.rootSeen
                                     ? byteNotInEncoding(path, scan.declaredEncoding(), line)
                                     : ErrorText();
        if (failedAtEnd && !state.rootSeen) {
            ours = ErrorText("XmlNoElement");
        } else if (!misfit.isEmpty()) {
            // the parser stops where the bytes cannot be converted, and takes it for an end
            ours = misfit;
        } else if (failedAtEnd && ctxt->nameNr > 0 && ctxt->name) {
            // libxml2 calls this "extra content"; say what is really wrong
            ours = ErrorText("XmlUnclosed",
                             {QString::fromUtf8(reinterpret_cast<const char*>(ctxt->name))});
        }
        if (ours.isEmpty() && message.isEmpty()) {
            const xmlError* last = xmlCtxtGetLastError(ctxt.get());
            if (last && last->message) {
                message = ErrorText::verbatim(QString::fromUtf8(last->message).trimmed());
                line = last->line;
            } else {
                ours = ErrorText("XmlNotWellFormed");
            }
        }
        const ErrorValue where =
            line > 0 ? ErrorValue(ErrorText("FileLine", {name, line})) : ErrorValue(name);
        throw Error(ErrorKind::Xml,
                    ErrorText("XmlNotReadable",
                              {where, ours.isEmpty() ? plainParserMessage(message) : ours}));
    }
}

} // namespace

} // namespace korv
