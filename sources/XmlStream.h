#pragma once
// One streaming pass of libxml2's SAX2 push parser over an XML file, with the rules every XML
// reader of this program keeps: no tree is built, no DTD and no external entity is loaded, no
// entity is substituted beyond the predefined ones and those the document declares itself, no
// network access, libxml2's own limits, each piece of the file looked at before the parser gets
// it (XmlTagScan), the user may stop after each piece of 64 KiB, and every failure a message
// naming the file and line. A reader gives its element and text callbacks and its own state,
// derived from XmlStreamState.

#include "base/ErrorTexts.h"

#include <QString>

#include <libxml/parser.h>

#include <cstring>
#include <exception>
#include <memory>

namespace korv {

// What the callbacks of one parse share. The parser context's _private points at it.
struct XmlStreamState {
    xmlParserCtxtPtr ctxt = nullptr;
    QString fileName;      // bare name, for messages
    bool rootSeen = false; // the reader sets it at the document element
    bool haveError = false;
    ErrorText errorMessage;
    int errorLine = 0;
    // What a callback threw (a failed allocation, say); raised once the parse has returned.
    std::exception_ptr thrown;

    XmlStreamState() = default;
    XmlStreamState(const XmlStreamState&) = delete;
    XmlStreamState& operator=(const XmlStreamState&) = delete;
    virtual ~XmlStreamState() = default;

    // Called once the parser exists, before it reads the first element (a reader may look up
    // its names in ctxt->dict here).
    virtual void started() {}
    // The document's line the parser is at.
    int currentLine() const;
    // Ends the parse with a message of ours at the current line; the first error wins.
    void refuse(ErrorText message);
};

// The state of the parse whose callback got ctx (the parser context, or a nested one that
// hands out the content of an entity the document declares: they share the state).
template <typename State> State* xmlStreamStateOf(void* ctx) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    return static_cast<State*>(static_cast<XmlStreamState*>(ctxt->_private));
}

// Runs body on the state; nothing may leave a callback by an exception (it would unwind through
// libxml2's C frames): the first one is kept, the parser stopped, and parseXmlStream raises it
// once the parser has returned.
template <typename State, typename Body> void xmlGuarded(State* s, Body&& body) noexcept {
    if (!s || s->thrown)
        return;
    try {
        body(*s);
    } catch (...) {
        s->thrown = std::current_exception();
        xmlStopParser(s->ctxt);
    }
}

// The entry (five pointers, as startElementNs gives them) of the attribute of that name in a
// start tag's attributes, without a prefix or with the prefix given; null for none.
const xmlChar** xmlAttributeEntry(int count, const xmlChar** attributes, const char* name,
                                  const char* prefix = nullptr);
// The value of the attribute of that name in a start tag's attributes (as startElementNs gets
// them), without a prefix or with the prefix given; trimmed. An "&" the parser wrote as
// "&#38;" is decoded. False when the tag has no such attribute.
bool xmlAttribute(int count, const xmlChar** attributes, const char* name, QString& out,
                  const char* prefix = nullptr);
// True when the start tag has the attribute, whatever its value.
bool xmlHasAttribute(int count, const xmlChar** attributes, const char* name,
                     const char* prefix = nullptr);

// True when the parser's name is that text.
inline bool xmlNameIs(const xmlChar* name, const char* text) {
    return name && std::strcmp(reinterpret_cast<const char*>(name), text) == 0;
}

// The reader's callbacks; each may be null. Text between elements that is only white space
// comes to characters too.
struct XmlStreamCallbacks {
    startElementNsSAX2Func startElement = nullptr;
    endElementNsSAX2Func endElement = nullptr;
    charactersSAXFunc characters = nullptr;
    cdataBlockSAXFunc cdata = nullptr;
    commentSAXFunc comment = nullptr;
    processingInstructionSAXFunc processingInstruction = nullptr;
    referenceSAXFunc reference = nullptr;
};

// Parses the file at path with the reader's callbacks; the handlers for errors, entities and
// the DTD are the driver's. Throws Error(File) when the file cannot be read, Error(Xml)
// when it is no well-formed XML or a callback refused it, with file and line; rethrows what a
// callback threw (std::bad_alloc as Error(File) "not enough memory").
void parseXmlStream(const QString& path, const XmlStreamCallbacks& callbacks,
                    XmlStreamState& state);

// The same parse a piece at a time, for a reader that hands out what it found as it goes: each
// parseNextPiece() gives the parser the next 64 KiB of the file. The callbacks and the state
// must outlive the parser. Throws as parseXmlStream.
class XmlStreamParser {
public:
    XmlStreamParser(const QString& path, const XmlStreamCallbacks& callbacks,
                    XmlStreamState& state);
    ~XmlStreamParser();
    XmlStreamParser(const XmlStreamParser&) = delete;
    XmlStreamParser& operator=(const XmlStreamParser&) = delete;

    // Parses the next piece; false once the document has been parsed to its end (then every
    // callback has been called).
    bool parseNextPiece();
    // How much of the file the parser has been given, from 0 to 1.
    double fractionRead() const;

private:
    struct Parse;
    std::unique_ptr<Parse> parse_;
};

} // namespace korv
