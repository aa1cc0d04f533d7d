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

#include <cstring>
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

string_view view(const xmlChar* s) {
    return s ? string_view(reinterpret_cast<const char*>(s)) : string_view();
}

// Elements inside a verse whose content is not verse text.
bool isSkippedInVerse(string_view name) {
    static constexpr string_view skipped[] = {"NOTE",    "XREF",   "xref",   "DIV",
                                              "CAPTION", "REMARK", "PROLOG", "MEDIA"};
    for (string_view s : skipped)
        if (name == s)
            return true;
    return false;
}

// Folds runs of space, tab, CR and LF into one blank and trims; other characters stay.
void appendFolded(std::string& out, string_view text) {
    bool pendingBlank = false;
    bool any = false;
    for (char c : text) {
        if (isXmlBlank(c)) {
            pendingBlank = any;
            continue;
        }
        if (pendingBlank)
            out.push_back(' ');
        pendingBlank = false;
        any = true;
        out.push_back(c);
    }
}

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
    std::string ns; // namespace of a bound element, for the binding of its children
};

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
    std::vector<Frame> stack;
    bool rootSeen = false;
    InfoCollector info;
    std::string verseText;
    bool verseHasElements = false;
    int skippedDepth = 0;
    bool haveError = false;
    QString errorMessage;
    int errorLine = 0;
};

// The document's own parser context and the nested ones in which libxml2 hands out the
// content of an entity declared in the document (each reference once) share the state.
ParseState* stateOf(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    return static_cast<ParseState*>(ctxt->_private);
}

// An attribute without prefix of that name; its value as the parser gave it. Without entity
// substitution libxml2 writes an "&" that came from a reference as "&#38;": decode that.
bool findAttribute(int count, const xmlChar** attributes, string_view name, std::string& out) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        if (a[1] != nullptr || view(a[0]) != name)
            continue;
        const char* begin = reinterpret_cast<const char*>(a[3]);
        const char* end = reinterpret_cast<const char*>(a[4]);
        out.assign(begin, size_t(end - begin));
        if (out.find('&') != std::string::npos) {
            std::string decoded;
            for (size_t p = 0; p < out.size();) {
                if (out.compare(p, 5, "&#38;") == 0) {
                    decoded.push_back('&');
                    p += 5;
                } else {
                    decoded.push_back(out[p++]);
                }
            }
            out.swap(decoded);
        }
        return true;
    }
    return false;
}

QString textAttribute(int count, const xmlChar** attributes, string_view name) {
    std::string value;
    if (!findAttribute(count, attributes, name, value))
        return {};
    // a "&#10;" in a book name would split it over two lines of UserBooknames.txt
    return oneLine(QString::fromUtf8(value.data(), qsizetype(value.size())));
}

XmlInteger integerAttribute(int count, const xmlChar** attributes, string_view name) {
    std::string value;
    if (!findAttribute(count, attributes, name, value))
        return {};
    return XmlInteger::parse(value.data(), qsizetype(value.size()));
}

// The binding rule: the local name equals the tag and, where the parent has a namespace,
// the child carries the same one.
bool binds(const Frame& parent, string_view local, const xmlChar* uri, string_view tag) {
    return local == tag && (parent.ns.empty() || view(uri) == parent.ns);
}

int currentLine(ParseState& s) {
    return xmlSAX2GetLineNumber(s.ctxt);
}

// Ends the parse with our own message at the document's current line; the first error wins.
void refuse(ParseState& s, const QString& message) {
    if (s.haveError)
        return;
    s.haveError = true;
    s.errorMessage = message;
    s.errorLine = currentLine(s);
    xmlStopParser(s.ctxt);
}

QString entityName(const xmlChar* name) {
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
}

// An entity the document declares as an outside file is never read: the text it stands for
// would be lost, so the document is refused.
xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name) {
    xmlEntityPtr entity = xmlSAX2GetEntity(ctx, name);
    ParseState* s = stateOf(ctx);
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (s && entity && ctxt->inSubset == 0 &&
        (entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
         entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)) {
        refuse(*s,
               QStringLiteral("the entity \"&%1;\" stands for the outside file \"%2\", which is "
                              "never read, so its text would be lost; write the text itself in "
                              "its place")
                   .arg(entityName(name),
                        entity->SystemID ? entityName(entity->SystemID) : QString()));
        return nullptr;
    }
    return entity;
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                    int, const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    ParseState* s = stateOf(ctx);
    if (!s)
        return;
    XmlBibleModel& m = *s->model;
    const string_view local = view(localname);

    if (!s->rootSeen) {
        s->rootSeen = true;
        m.rootLocalName = QString::fromUtf8(local.data(), qsizetype(local.size()));
        m.rootQualifiedName = prefix ? QString::fromUtf8(reinterpret_cast<const char*>(prefix)) +
                                           u':' + m.rootLocalName
                                     : m.rootLocalName;
        m.rootNamespace = QString::fromUtf8(reinterpret_cast<const char*>(uri));
        m.rootIsXmlBible = local == "XMLBIBLE";
        if (!m.rootIsXmlBible) {
            s->stack.push_back({Kind::Other, {}});
            return;
        }
        m.version = textAttribute(attributeCount, attributes, "version");
        m.status = textAttribute(attributeCount, attributes, "status");
        m.biblename = textAttribute(attributeCount, attributes, "biblename");
        m.type = textAttribute(attributeCount, attributes, "type");
        m.revision = integerAttribute(attributeCount, attributes, "revision");
        s->stack.push_back({Kind::Root, std::string(view(uri))});
        return;
    }

    const Frame& parent = s->stack.back();
    Frame frame;
    switch (parent.kind) {
    case Kind::Root:
        if (!m.hasInformation && binds(parent, local, uri, "INFORMATION")) {
            m.hasInformation = true;
            frame = {Kind::Information, std::string(view(uri))};
        } else if (binds(parent, local, uri, "BIBLEBOOK")) {
            XmlBibleModel::Book book;
            book.bname = textAttribute(attributeCount, attributes, "bname");
            book.bsname = textAttribute(attributeCount, attributes, "bsname");
            book.bnumber = integerAttribute(attributeCount, attributes, "bnumber");
            book.firstChapter = int(m.chapters.size());
            book.line = currentLine(*s);
            m.books.push_back(std::move(book));
            frame = {Kind::Book, std::string(view(uri))};
        }
        break;
    case Kind::Information:
        for (size_t i = 0; i < kInformationFields.size(); ++i) {
            if (binds(parent, local, uri, kInformationFields[i]) &&
                m.information[i].state == XmlInfoField::State::Missing) {
                s->info.start(int(i));
                frame.kind = Kind::InfoField;
                break;
            }
        }
        break;
    case Kind::InfoField:
        s->info.otherNode();
        frame.kind = Kind::InfoFieldInner;
        break;
    case Kind::Book:
        if (binds(parent, local, uri, "CHAPTER")) {
            XmlBibleModel::Chapter chapter;
            chapter.cnumber = integerAttribute(attributeCount, attributes, "cnumber");
            chapter.firstVerse = int(m.verses.size());
            chapter.book = int(m.books.size()) - 1;
            chapter.line = currentLine(*s);
            m.chapters.push_back(std::move(chapter));
            ++m.books.back().chapterCount;
            frame = {Kind::Chapter, std::string(view(uri))};
        }
        break;
    case Kind::Chapter:
        if (binds(parent, local, uri, "VERS")) {
            XmlBibleModel::Verse verse;
            verse.vnumber = integerAttribute(attributeCount, attributes, "vnumber");
            verse.chapter = int(m.chapters.size()) - 1;
            verse.line = currentLine(*s);
            m.verses.push_back(std::move(verse));
            ++m.chapters.back().verseCount;
            s->verseText.clear();
            s->verseHasElements = false;
            s->skippedDepth = 0;
            frame.kind = Kind::Verse;
        }
        break;
    case Kind::Verse:
    case Kind::VerseInner:
    case Kind::VerseSkipped:
        s->verseHasElements = true;
        if (s->skippedDepth > 0 || isSkippedInVerse(local)) {
            ++s->skippedDepth;
            frame.kind = Kind::VerseSkipped;
        } else {
            if (local == "BR")
                s->verseText.push_back(' ');
            frame.kind = Kind::VerseInner;
        }
        break;
    case Kind::InfoFieldInner:
    case Kind::Other:
        break;
    }
    s->stack.push_back(std::move(frame));
}

void finishVerse(ParseState& s) {
    XmlBibleModel& m = *s.model;
    XmlBibleModel::Verse& verse = m.verses.back();
    verse.textOffset = qsizetype(m.textPool.size());
    if (s.verseHasElements)
        appendFolded(m.textPool, s.verseText);
    else if (!allBlank(s.verseText))
        m.textPool.append(s.verseText);
    verse.textLength = qsizetype(m.textPool.size()) - verse.textOffset;
}

void onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    ParseState* s = stateOf(ctx);
    if (!s || s->stack.empty())
        return;
    const Kind kind = s->stack.back().kind;
    s->stack.pop_back();
    switch (kind) {
    case Kind::InfoField:
        s->model->information[size_t(s->info.field)] = s->info.finish();
        break;
    case Kind::Verse:
        finishVerse(*s);
        break;
    case Kind::VerseSkipped:
        --s->skippedDepth;
        break;
    default:
        break;
    }
}

// Text and CDATA go the same way: into the verse being read, or into the INFORMATION child,
// which keeps track of which kinds of node it holds.
void onTextPiece(void* ctx, const xmlChar* text, int length, bool isCdata) {
    ParseState* s = stateOf(ctx);
    if (!s || s->stack.empty())
        return;
    const string_view piece(reinterpret_cast<const char*>(text), size_t(length));
    switch (s->stack.back().kind) {
    case Kind::Verse:
    case Kind::VerseInner:
        s->verseText.append(piece);
        break;
    case Kind::InfoField:
        if (isCdata)
            s->info.cdata(piece);
        else
            s->info.text(piece);
        break;
    default:
        break;
    }
}

void onCharacters(void* ctx, const xmlChar* text, int length) {
    onTextPiece(ctx, text, length, false);
}

void onCdata(void* ctx, const xmlChar* text, int length) {
    onTextPiece(ctx, text, length, true);
}

// Comments, processing instructions and entity references are never verse text; inside an
// INFORMATION child they are nodes that are not text.
void onOtherNode(ParseState* s) {
    if (s && !s->stack.empty() && s->stack.back().kind == Kind::InfoField)
        s->info.otherNode();
}
void onComment(void* ctx, const xmlChar*) {
    onOtherNode(stateOf(ctx));
}
void onProcessingInstruction(void* ctx, const xmlChar*, const xmlChar*) {
    onOtherNode(stateOf(ctx));
}
void onReference(void* ctx, const xmlChar* name) {
    ParseState* s = stateOf(ctx);
    onOtherNode(s);
    if (!s || s->stack.empty())
        return;
    switch (s->stack.back().kind) {
    case Kind::Verse:
    case Kind::VerseInner:
        refuse(*s, QStringLiteral("the entity \"&%1;\" is not declared in the document itself, "
                                  "so the verse text would lose it")
                       .arg(entityName(name)));
        break;
    default:
        break;
    }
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
    auto* s = static_cast<ParseState*>(ctxt->_private);
    if (!s || s->haveError)
        return;
    if (error->level < XML_ERR_FATAL && error->domain == XML_FROM_NAMESPACE)
        return; // namespace slips do not stop the parse and do not matter to the binding
    s->haveError = true;
    s->errorMessage = QString::fromUtf8(error->message ? error->message : "").trimmed();
    if ((error->code == XML_ERR_UNDECLARED_ENTITY || error->code == XML_WAR_UNDECLARED_ENTITY) &&
        error->str1)
        s->errorMessage = QStringLiteral("the entity \"&%1;\" is not declared in the document "
                                         "itself, so the text would lose it")
                              .arg(entityName(reinterpret_cast<const xmlChar*>(error->str1)));
    // An error inside an entity's content comes from a nested context that counts its own
    // lines; the document's line is the one a user can find.
    s->errorLine = ctxt == s->ctxt || !s->ctxt ? error->line : xmlSAX2GetLineNumber(s->ctxt);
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
QString byteNotInEncoding(const QString& path, const QString& declared, int line) {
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
                return QStringLiteral("the byte 0x%1 on line %2 does not fit the encoding "
                                      "\"%3\" the document declares; declare the encoding the "
                                      "file is written in (UTF-8, say)")
                    .arg(QString::number(uchar(ch), 16).toUpper().rightJustified(2, u'0'))
                    .arg(line)
                    .arg(declared);
        }
    }
    return {};
}

// libxml2's words for its limits, as sentences a user can act on.
ErrorText plainParserMessage(const QString& message) {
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
                        ErrorText("XmlRefused", {name, scan.line(), scan.problem()}));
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

    auto failed = [&] { return state.haveError || !ctxt->wellFormed; };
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

    if (rc != 0 || failed()) {
        QString message = state.errorMessage;
        ErrorText ours; // a message of our own instead of the parser's
        int line = state.errorLine;
        const QString misfit = failedAtEnd && state.rootSeen
                                   ? byteNotInEncoding(path, scan.declaredEncoding(), line)
                                   : QString();
        if (failedAtEnd && !state.rootSeen) {
            ours = ErrorText("XmlNoElement");
        } else if (!misfit.isEmpty()) {
            // the parser stops where the bytes cannot be converted, and takes it for an end
            message = misfit;
        } else if (failedAtEnd && ctxt->nameNr > 0 && ctxt->name) {
            // libxml2 calls this "extra content"; say what is really wrong
            ours = ErrorText("XmlUnclosed",
                             {QString::fromUtf8(reinterpret_cast<const char*>(ctxt->name))});
        }
        if (ours.isEmpty() && message.isEmpty()) {
            const xmlError* last = xmlCtxtGetLastError(ctxt.get());
            if (last && last->message) {
                message = QString::fromUtf8(last->message).trimmed();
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
