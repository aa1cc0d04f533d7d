#pragma once
// The one error type of the program. Every refusal carries a message a user can act on:
// which file, which line or position, and what is wrong. The message is kept as a text of ours
// by key and values (base/ErrorTexts.h), so that the window can show it in its language;
// message() and what() give the English text.

#include "base/ErrorTexts.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace korv {

enum class ErrorKind {
    File,                  // a file cannot be opened, read, written, copied or renamed
    Xml,                   // the XML parser refused the document
    Conversion,            // a text that should be a decimal integer is not one
    ListIndex,             // a position outside a list (a missing field, a missing item)
    SingleTextNode,        // an XML element does not hold a single text node
    InterfaceNotSupported, // the root element of an XML bible is not XMLBIBLE
    InvalidDataType,       // a registry value of the wrong type
    Database,              // the target database refused something
    Cancelled,             // the user stopped a run
};

class Error : public std::exception {
public:
    Error(ErrorKind kind, ErrorText text)
        : kind_(kind), text_(std::move(text)), message_(text_.english()), utf8_(message_.toUtf8()) {
    }
    // A message without a key: shown as it is in every language.
    Error(ErrorKind kind, QString message) : Error(kind, ErrorText::verbatim(std::move(message))) {}

    ErrorKind kind() const noexcept { return kind_; }
    const ErrorText& text() const noexcept { return text_; }
    const QString& message() const noexcept { return message_; } // in English
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    ErrorKind kind_;
    ErrorText text_;
    QString message_;
    QByteArray utf8_;
};

} // namespace korv
