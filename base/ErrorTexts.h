#pragma once
// The messages of our errors, held as a key and the values that fill the key's markers (%1,
// %2, ...), so that the window can show a message in its own language while the command line
// and the logs keep the English text. The English templates are in ErrorTexts.cpp; the Dutch
// and German ones live in texts/ErrorTranslations.cpp under the same keys.
//
//     throw Error(ErrorKind::File, ErrorText("CannotOpenFile", {native(path), why}));
//
// A value is either a plain text shown as it is (a file name, a number, a reason given by the
// operating system or by a library), or a text of ours (an ErrorText itself), shown in the same
// language as the sentence around it.

#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <span>

namespace korv {

class ErrorText;

class ErrorValue {
public:
    ErrorValue(QString plain) : plain_(std::move(plain)) {}
    ErrorValue(const char16_t* plain) : plain_(QString::fromUtf16(plain)) {}
    ErrorValue(QChar c) : plain_(c) {}
    // A count, a line number, a size: written in plain digits. Characters are no numbers.
    template <std::integral N>
    requires(!std::same_as<N, bool> && !std::same_as<N, char> && !std::same_as<N, char8_t> &&
             !std::same_as<N, char16_t> && !std::same_as<N, char32_t> && !std::same_as<N, wchar_t>)
        ErrorValue(N number)
        : plain_(QString::number(number)) {}
    ErrorValue(ErrorText text);

    const ErrorText* text() const noexcept { return text_.get(); } // nullptr for a plain text
    const QString& plain() const noexcept { return plain_; }

private:
    QString plain_;
    std::shared_ptr<const ErrorText> text_;
};

class ErrorText {
public:
    // The template of a key in some language; a null QString when that language has none,
    // and then the English template is used.
    using Templates = std::function<QString(const char* key)>;

    ErrorText() = default;
    explicit ErrorText(const char* key, QList<ErrorValue> values = {})
        : key_(key), values_(std::move(values)) {}
    // A text without a key: the same in every language.
    static ErrorText verbatim(QString text);

    const char* key() const noexcept { return key_; } // nullptr for a verbatim text
    const QList<ErrorValue>& values() const noexcept { return values_; }
    bool isEmpty() const noexcept; // no key and no text: nothing to say

    // Each marker %n of the key's template replaced by the n-th value, in one pass (a value
    // that holds "%1" stays as it is); values that are texts of ours are rendered the same way.
    QString rendered(const Templates& templates) const;
    QString english() const;

private:
    const char* key_ = nullptr;
    QList<ErrorValue> values_;
};

inline ErrorValue::ErrorValue(ErrorText text)
    : text_(std::make_shared<const ErrorText>(std::move(text))) {}

struct ErrorTemplate {
    const char* key;
    QString english;
};

// Every key with its English template, in the order of the table.
std::span<const ErrorTemplate> errorTemplates();
// The English template of key; a null QString for a key that is not in the table.
QString englishErrorTemplate(const char* key);

// The markers (1 for %1, ...) a template holds, in ascending order, each once.
QList<int> errorTemplateMarkers(const QString& text);

} // namespace korv
