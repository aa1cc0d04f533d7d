/*
 * Builds the header page in plain form, then masks part of it with RC4. Unmasking is the same
 * call, since RC4 only XORs a key stream onto the data.
 */
#include "jet/HeaderPage.h"

#include "jet/JetBytes.h"
#include "jet/JetFormat.h"

#include <QDateTime>
#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <utility>

namespace korv::jet {

// keyLength must not be 0, as it is a divisor. The key stream restarts with each call, so a block
// has to be masked and unmasked from the same starting byte.
void rc4(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t size) {
    std::uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = std::uint8_t(i);
    unsigned j = 0;
    for (unsigned i = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLength]) & 0xff;
        std::swap(s[i], s[j]);
    }
    unsigned a = 0, b = 0;
    for (std::size_t k = 0; k < size; ++k) {
        a = (a + 1) & 0xff;
        b = (b + s[a]) & 0xff;
        std::swap(s[a], s[b]);
        data[k] ^= s[(s[a] + s[b]) & 0xff];
    }
}

std::vector<std::uint8_t> makeHeaderPage(double creationDate) {
    std::vector<std::uint8_t> page(kPageSize, 0);
    std::uint8_t* p = page.data();
    p[0] = kDatabaseDefinitionPage;
    p[1] = 0x01;
    std::memcpy(p + 4, "Standard Jet DB", 15);
    put32(p + kHeaderVersionOffset, 1); // Jet 4

    put16(p + kHeaderCodePageOffset, 1252);
    put32(p + kHeaderEncodingKeyOffset, 0); // pages are not encoded
    // No password: the password field holds the mask Jet 4 lays over it, which repeats the
    // whole days of the creation date.
    std::uint8_t mask[4];
    // Going through a signed integer keeps dates before the epoch defined. For 45000.75 the mask
    // is 45000, the bytes C8 AF 00 00 over and over.
    put32(mask, std::uint32_t(std::int32_t(std::floor(creationDate))));
    for (int i = 0; i < kHeaderPasswordLength; ++i)
        p[kHeaderPasswordOffset + i] = mask[i % 4];
    put16(p + kHeaderSortOrderOffset, kGeneralSortOrder); // then 0 and version 0
    putDouble(p + kHeaderCreationDateOffset, creationDate);

    // Masking comes last: a field of the block written after it would turn to garbage when
    // unmasked.
    rc4(kHeaderRc4Key, sizeof kHeaderRc4Key, p + kHeaderMaskedOffset, kHeaderMaskedLength);
    return page;
}

void unmaskHeaderPage(std::uint8_t* page) {
    rc4(kHeaderRc4Key, sizeof kHeaderRc4Key, page + kHeaderMaskedOffset, kHeaderMaskedLength);
}

double oleDateNow() {
    qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    bool ok = false;
    const qint64 fixed = qEnvironmentVariableIntValue("SOURCE_DATE_EPOCH", &ok);
    // An unset, non-numeric, zero or negative value leaves the clock's time; 86400 seconds gives
    // 25570.0.
    if (ok && fixed > 0)
        msecs = fixed * 1000;
    // 25569 days lie between 30 December 1899 and 1 January 1970.
    return 25569.0 + double(msecs) / 86400000.0;
}

} // namespace korv::jet
