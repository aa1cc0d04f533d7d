#pragma once
// Texts as Jet 4 stores them: UTF-16 little-endian (characters outside the BMP as surrogate
// pairs), or, for a column marked for it, Jet's Unicode compression: the bytes FF FE, then
// one byte per character whose high byte is zero, a zero byte switching to two bytes per
// character and back. Used only where it makes the text shorter, for texts of at most 1024
// UTF-16 units, and never for a text holding a character whose low byte is zero (the switch
// byte could not be told from it). A text starting with U+FEFF is stored compressed, since its
// UTF-16 bytes would start with the compression mark; when it cannot be (it holds a character
// whose low byte is zero), that first U+FEFF is stored as U+2060 (word joiner), which reads
// back as the same invisible character.

#include <QStringView>

#include <cstdint>
#include <vector>

namespace korv::jet {

// Appends the stored bytes of text to out.
void appendStoredText(QStringView text, bool compress, std::vector<std::uint8_t>& out);
// The same for text followed by suffix (a verse and its line end), where that needs no joined
// copy of the two (a column not compressed, a text of one byte a character in the compressed
// form); false, with nothing appended, where it does.
bool appendStoredTextInParts(QStringView text, QStringView suffix, bool compress,
                             std::vector<std::uint8_t>& out);

// The text back from its stored bytes (both forms).
QString decodeStoredText(const std::uint8_t* data, std::size_t size);

} // namespace korv::jet
