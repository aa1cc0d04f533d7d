#pragma once
// Read-only binding of an XML bible of the Zefania kind: XMLBIBLE, INFORMATION, BIBLEBOOK,
// CHAPTER, VERS, BR. Collections count only their own item elements, in document order;
// other elements (captions, notes, markup) never shift positions.
//
// Errors: "Interface not supported" for a root that is not XMLBIBLE; Error(Conversion) for an
// integer attribute that is missing, empty or not a whole number; Error(ListIndex) for an index
// outside a collection; Error(SingleTextNode) for an INFORMATION child with mixed content.
// Every message names the file and the book/chapter/verse position where it applies.

#include <QString>

#include <memory>

namespace korv {
class XmlBibleModel; // the parsed document, filled by one streaming pass
}

class TXMLBRType;
class TXMLVERSType;
class TXMLCHAPTERType;
class TXMLBIBLEBOOKType;
class TXMLBIBLEBOOKTypeList;
class TXMLINFORMATIONType;
class TXMLXMLBIBLEType;

// A parsed XML bible file. Throws Error(Xml) with the parser's message, file and line, or
// Error(File) when the file cannot be read. No DTD, no external entity, no network.
std::shared_ptr<korv::XmlBibleModel> LoadXmlBibleDocument(const QString& path);

// The root binding; throws Error(InterfaceNotSupported, "Interface not supported") when the
// document element is not XMLBIBLE (qualified or local name, exact case).
std::shared_ptr<TXMLXMLBIBLEType> BindXMLBIBLE(std::shared_ptr<korv::XmlBibleModel> document);

class TXMLXMLBIBLEType {
public:
    QString version() const;
    QString status() const;
    QString biblename() const;
    QString type() const;
    int revision() const;
    const TXMLINFORMATIONType& INFORMATION() const;
    const TXMLBIBLEBOOKTypeList& BIBLEBOOK() const;
    QString fileName() const; // bare name of the file it was loaded from
    // implementation-defined members follow
};

class TXMLINFORMATIONType {
public:
    QString title() const;
    QString creator() const;
    QString subject() const;
    QString description() const;
    QString format() const;
    QString identifier() const;
    QString language() const;
    QString rights() const;
    QString contributors() const;
    QString publisher() const;
    QString date() const;
    QString type() const;
    QString source() const;
    QString coverage() const;
};

class TXMLBIBLEBOOKTypeList {
public:
    int count() const;
    const TXMLBIBLEBOOKType& item(int index) const;
};

class TXMLBIBLEBOOKType {
public:
    int count() const; // chapters
    int bnumber() const;
    QString bname() const;
    QString bsname() const;
    const TXMLCHAPTERType& CHAPTER(int index) const;
};

class TXMLCHAPTERType {
public:
    int count() const; // verses
    int cnumber() const;
    const TXMLVERSType& VERS(int index) const;
};

class TXMLVERSType {
public:
    int vnumber() const;
    QString text() const; // the verse text (markup rule in the implementation)
};

class TXMLBRType {
public:
    QString art() const;
};
