#include "sources/XmlStream.h"

#include "base/Cancellation.h"
#include "base/Errors.h"
#include "base/FileChecks.h"
#include "base/FileNames.h"
#include "sources/XmlTagScan.h"

#include <QFile>

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

namespace korv {

int XmlStreamState::currentLine() const {
    return xmlSAX2GetLineNumber(ctxt);
}

void XmlStreamState::refuse(ErrorText message) {
    if (haveError)
        return;
    haveError = true;
    errorMessage = std::move(message);
    errorLine = currentLine();
    xmlStopParser(ctxt);
}

namespace {

// True for a byte that QString::trimmed might take away when it ends a value: an ASCII blank
// or control character, or any byte of a character outside ASCII (some of them are spaces).
bool mayTrim(char byte) {
    const auto b = uchar(byte);
    return b <= 0x20 || b >= 0x7f;
}

} // namespace

const xmlChar** xmlAttributeEntry(int count, const xmlChar** attributes, const char* name,
                                  const char* prefix) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attributes + 5 * i;
        if (xmlNameIs(a[0], name) && (prefix ? xmlNameIs(a[1], prefix) : a[1] == nullptr))
            return a;
    }
    return nullptr;
}

bool xmlAttribute(int count, const xmlChar** attributes, const char* name, QString& out,
                  const char* prefix) {
    const xmlChar** a = xmlAttributeEntry(count, attributes, name, prefix);
    if (!a)
        return false;
    const QByteArrayView value(reinterpret_cast<const char*>(a[3]), qsizetype(a[4] - a[3]));
    if (value.contains("&#38;")) {
        QByteArray decoded = value.toByteArray();
        decoded.replace("&#38;", "&");
        out = QString::fromUtf8(decoded).trimmed();
    } else if (value.isEmpty() || mayTrim(value.front()) || mayTrim(value.back())) {
        out = QString::fromUtf8(value).trimmed(); // no copy of the bytes first
    } else {
        out = QString::fromUtf8(value); // nothing at either end to trim
    }
    return true;
}

bool xmlHasAttribute(int count, const xmlChar** attributes, const char* name, const char* prefix) {
    return xmlAttributeEntry(count, attributes, name, prefix) != nullptr;
}

namespace {

QString entityName(const xmlChar* name) {
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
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
    xmlGuarded(xmlStreamStateOf<XmlStreamState>(ctx), [&](XmlStreamState& s) {
        s.refuse(ErrorText(
            "XmlOutsideEntity",
            {entityName(name), entity->SystemID ? entityName(entity->SystemID) : QString()}));
    });
    return nullptr;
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
    xmlGuarded(static_cast<XmlStreamState*>(ctxt->_private), [&](XmlStreamState& s) {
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

// The first byte of the file that the declared encoding cannot decode: the byte, its offset
// (from 0) and its line. Decoded as libxml2 decodes, with iconv (the system's; on Windows the
// small one built with libxml2) where there is one; elsewhere the bytes windows-1252 leaves
// undefined, and for other encodings the first byte outside ASCII on the line where the parser
// stopped.
struct Misfit {
    uchar byte = 0;
    qint64 offset = -1;
    qint64 line = 0;
};

std::optional<Misfit> firstMisfit(const QString& path, const QString& declared, int stopLine) {
    QFile file;
    if (!openForReading(file, path).isEmpty())
        return std::nullopt;
    const QString upper = declared.toUpper();
    const bool windows1252 = upper == u"WINDOWS-1252" || upper == u"CP1252";
#if __has_include(<iconv.h>)
    iconv_t cd = iconv_open("UTF-8", declared.toLatin1().constData());
    if (cd != iconv_t(-1)) {
        const auto closer = qScopeGuard([&] { iconv_close(cd); });
        QByteArray pending; // bytes of a character cut by the end of a piece
        qint64 consumed = 0, line = 1;
        char out[4096];
        QByteArray chunk;
        while (!(chunk = file.read(64 * 1024)).isEmpty()) {
            QByteArray in = pending + chunk;
            pending.clear();
            char* from = in.data();
            size_t left = size_t(in.size());
            while (left > 0) {
                char* to = out;
                size_t room = sizeof(out);
                char* before = from;
                const size_t rc = iconv(cd, &from, &left, &to, &room);
                for (const char* p = before; p < from; ++p)
                    line += *p == '\n' ? 1 : 0;
                consumed += from - before;
                if (rc != size_t(-1) || errno == E2BIG)
                    continue;
                if (errno == EINVAL) { // a character cut by the end of the piece
                    pending = QByteArray(from, qsizetype(left));
                    break;
                }
                return Misfit{uchar(*from), consumed, line};
            }
        }
        return std::nullopt;
    }
#endif
    qint64 offset = 0, line = 1;
    QByteArray chunk;
    while (!(chunk = file.read(64 * 1024)).isEmpty()) {
        for (const char ch : std::as_const(chunk)) {
            const auto byte = uchar(ch);
            const bool undefined = windows1252 ? (byte == 0x81 || byte == 0x8D || byte == 0x8F ||
                                                  byte == 0x90 || byte == 0x9D)
                                               : line == stopLine && byte >= 0x80;
            if (undefined)
                return Misfit{byte, offset, line};
            if (ch == '\n' && ++line > stopLine && !windows1252)
                return std::nullopt;
            ++offset;
        }
    }
    return std::nullopt;
}

// When the document declares an encoding other than UTF-8 or UTF-16 and holds a byte that
// encoding cannot decode, at or before where the parser stopped: the sentence that says so,
// else "".
ErrorText byteNotInEncoding(const QString& path, const QString& declared, int line,
                            int* misfitLine) {
    const QString upper = declared.toUpper();
    if (declared.isEmpty() || upper.startsWith(QStringLiteral("UTF")) ||
        upper.startsWith(QStringLiteral("UCS")))
        return {};
    const std::optional<Misfit> misfit = firstMisfit(path, declared, line);
    if (!misfit || (line > 0 && misfit->line > line))
        return {};
    *misfitLine = int(misfit->line);
    return ErrorText("XmlByteNotInEncoding",
                     {QString::number(misfit->byte, 16).toUpper().rightJustified(2, u'0'),
                      misfit->offset, misfit->line, declared});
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

struct XmlStreamParser::Parse {
    QString path;
    XmlStreamState& state;
    QString name;
    QString doing;
    QFile file;
    qint64 fileSize = 0;
    qint64 given = 0; // bytes handed to the parser
    xmlSAXHandler sax;
    XmlTagScan scan;
    QByteArray buffer;
    qsizetype offset = 0;
    std::unique_ptr<xmlParserCtxt, ContextDeleter> ctxt;
    int rc = 0;
    bool done = false;

    Parse(const QString& filePath, const XmlStreamCallbacks& callbacks, XmlStreamState& parseState)
        : path(filePath), state(parseState), name(parseState.fileName),
          doing(QStringLiteral("reading \"%1\"").arg(parseState.fileName)) {
        // a named pipe or a device would never end
        if (ErrorText why = unreadableFileReason(path); !why.isEmpty())
            throw Error(ErrorKind::File, ErrorText("XmlCannotBeRead", {name, why}));
        installRefusingLoader();
        xmlSetGenericErrorFunc(nullptr, ignoreGenericMessage);
        if (const QString why = openForReading(file, path); !why.isEmpty())
            throw Error(ErrorKind::File, ErrorText("XmlCannotOpen", {name, why}));
        fileSize = file.size();

        std::memset(&sax, 0, sizeof sax);
        xmlSAXVersion(&sax, 2); // the default handlers keep DTD declarations; elements are ours
        sax.startElementNs = callbacks.startElement;
        sax.endElementNs = callbacks.endElement;
        sax.characters = callbacks.characters;
        sax.ignorableWhitespace = callbacks.characters;
        sax.cdataBlock = callbacks.cdata;
        sax.comment = callbacks.comment;
        sax.processingInstruction = callbacks.processingInstruction;
        sax.reference = callbacks.reference;
        sax.startElement = nullptr;
        sax.endElement = nullptr;
        sax.serror = onError;
        sax.warning = nullptr;
        sax.error = nullptr;
        sax.fatalError = nullptr;
        sax.externalSubset = nullptr; // never fetch the external DTD
        sax.resolveEntity = nullptr;
        sax.getEntity = onGetEntity;

        readChunk();
        // The first bytes let libxml2 see a byte-order mark before anything else.
        const int head = int(qMin<qsizetype>(buffer.size(), 4));
        ctxt.reset(xmlCreatePushParserCtxt(&sax, nullptr, buffer.constData(), head, nullptr));
        if (!ctxt)
            throw Error(ErrorKind::Xml, ErrorText("XmlParserNotStarted", {name}));
        xmlCtxtUseOptions(ctxt.get(), kParseOptions);
        ctxt->_private = static_cast<XmlStreamState*>(&state);
        ctxt->userData = ctxt.get();
        state.ctxt = ctxt.get();
        state.started();
        offset = head;
    }

    // The next piece of the file, looked at before the parser gets it (see XmlTagScan).
    void readChunk() {
        throwIfCancelled(doing);
        buffer.resize(kChunkSize);
        const qint64 got = file.read(buffer.data(), kChunkSize);
        if (got < 0)
            throw Error(ErrorKind::File, ErrorText("XmlReadFailed", {name, file.errorString()}));
        buffer.resize(qsizetype(got));
        given += got;
        if (!scan.feed(buffer))
            throw Error(ErrorKind::Xml,
                        ErrorText("XmlRefused", {name, scan.line(), scan.problemText()}));
    }

    bool failed() const { return state.thrown || state.haveError || !ctxt->wellFormed; }

    bool step() {
        if (done)
            return false;
        if (rc == 0 && !failed()) {
            if (offset < buffer.size())
                rc = xmlParseChunk(ctxt.get(), buffer.constData() + offset,
                                   int(buffer.size() - offset), 0);
            if (buffer.size() != 0 && !file.atEnd() && rc == 0 && !failed()) {
                readChunk();
                offset = 0;
                return true;
            }
        }
        done = true;
        finish();
        return false;
    }

    void finish() {
        bool failedAtEnd = false;
        if (rc == 0 && !failed()) {
            rc = xmlParseChunk(ctxt.get(), nullptr, 0, 1);
            failedAtEnd = rc != 0 || failed();
        }

        if (state.thrown)
            std::rethrow_exception(state.thrown);
        if (rc == 0 && !failed())
            return;
        ErrorText message = state.errorMessage;
        ErrorText ours; // a message of our own instead of the parser's
        int line = state.errorLine;
        // a byte the declared encoding cannot decode stops the parser where it stands
        int misfitLine = 0;
        const ErrorText misfit =
            !failedAtEnd || state.rootSeen
                ? byteNotInEncoding(path, scan.declaredEncoding(), line, &misfitLine)
                : ErrorText();
        if (failedAtEnd && !state.rootSeen) {
            ours = ErrorText("XmlNoElement");
        } else if (!misfit.isEmpty()) {
            // the parser stops where the bytes cannot be converted, and takes it for an end
            ours = misfit;
            line = misfitLine;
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
};

XmlStreamParser::XmlStreamParser(const QString& path, const XmlStreamCallbacks& callbacks,
                                 XmlStreamState& state) {
    try {
        parse_ = std::make_unique<Parse>(path, callbacks, state);
    } catch (const std::bad_alloc&) {
        throw Error(ErrorKind::File, ErrorText("XmlNoMemory", {state.fileName}));
    }
}

XmlStreamParser::~XmlStreamParser() = default;

bool XmlStreamParser::parseNextPiece() {
    try {
        return parse_->step();
    } catch (const std::bad_alloc&) {
        parse_->done = true;
        throw Error(ErrorKind::File, ErrorText("XmlNoMemory", {parse_->name}));
    } catch (...) {
        parse_->done = true; // a refused document is not parsed any further
        throw;
    }
}

double XmlStreamParser::fractionRead() const {
    return parse_->fileSize > 0 ? std::min(1.0, double(parse_->given) / double(parse_->fileSize))
                                : 1.0;
}

void parseXmlStream(const QString& path, const XmlStreamCallbacks& callbacks,
                    XmlStreamState& state) {
    XmlStreamParser parser(path, callbacks, state);
    while (parser.parseNextPiece()) {
    }
}

} // namespace korv
