/*
 * A small iconv for libxml2 on Windows: converts between UTF-8 and one of the code pages
 * Windows itself knows (windows-1252, cp437, iso-8859-2, koi8-r, shift_jis, gbk, big5, ...),
 * through MultiByteToWideChar and WideCharToMultiByte. MinGW-w64 has no iconv, and without one
 * libxml2 reads only UTF-8, UTF-16 and Latin-1: an XML bible declaring encoding="windows-1252"
 * would be refused on the platform where such files are made.
 *
 * Only what libxml2 asks for is provided: iconv_open with UTF-8 on one side, iconv with the
 * usual errno answers (E2BIG: the output is full; EILSEQ: a byte sequence the code page does
 * not define; EINVAL: the input ends inside a character), iconv_close. Stateful code pages
 * (ISO-2022, UTF-7) are refused.
 */
#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef struct {
    UINT from;
    UINT to;
    int dbcs;                    /* the legacy side has lead bytes */
    unsigned char table[256][4]; /* single-byte code page to UTF-8: bytes ... */
    unsigned char tableLen[256]; /* ... and their count, 0 for an undefined byte */
} converter;

static const struct {
    const char* name; /* upper case, without "-", "_" and " " */
    UINT codePage;
} knownNames[] = {
    {"UTF8", CP_UTF8},    {"USASCII", 20127},  {"ASCII", 20127},    {"ISO88591", 28591},
    {"LATIN1", 28591},    {"ISO88592", 28592}, {"LATIN2", 28592},   {"ISO88593", 28593},
    {"ISO88594", 28594},  {"ISO88595", 28595}, {"ISO88596", 28596}, {"ISO88597", 28597},
    {"ISO88598", 28598},  {"ISO88599", 28599}, {"LATIN5", 28599},   {"ISO885913", 28603},
    {"ISO885915", 28605}, {"LATIN9", 28605},   {"KOI8R", 20866},    {"KOI8U", 21866},
    {"SHIFTJIS", 932},    {"SJIS", 932},       {"MSKANJI", 932},    {"WINDOWS31J", 932},
    {"GB2312", 936},      {"GBK", 936},        {"EUCCN", 936},      {"BIG5", 950},
    {"EUCKR", 949},       {"UHC", 949},        {"TIS620", 874},     {"MACINTOSH", 10000},
    {"MAC", 10000},
};

static int digitsFrom(const char* s, UINT* number) {
    UINT n = 0;
    if (*s == '\0')
        return 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9' || n > 100000)
            return 0;
        n = n * 10 + (UINT)(*s - '0');
    }
    *number = n;
    return 1;
}

/* The code page of an encoding name, or 0 when Windows has none that fits. */
static UINT codePageOf(const char* name) {
    char key[64];
    size_t k = 0;
    UINT cp = 0;
    size_t i;
    for (; *name && k + 1 < sizeof key; ++name) {
        char c = *name;
        if (c == '-' || c == '_' || c == ' ')
            continue;
        key[k++] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    if (*name)
        return 0;
    key[k] = '\0';
    for (i = 0; i < sizeof knownNames / sizeof knownNames[0]; ++i)
        if (strcmp(key, knownNames[i].name) == 0)
            cp = knownNames[i].codePage;
    if (cp == 0) {
        if (strncmp(key, "WINDOWS", 7) == 0)
            digitsFrom(key + 7, &cp);
        else if (strncmp(key, "CP", 2) == 0)
            digitsFrom(key + 2, &cp);
        else if (strncmp(key, "IBM", 3) == 0)
            digitsFrom(key + 3, &cp);
    }
    if (cp == 0 || cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001)
        return 0; /* UTF-16 and UTF-32 are libxml2's own */
    if (cp != CP_UTF8) {
        CPINFO info;
        if (!IsValidCodePage(cp) || !GetCPInfo(cp, &info) || info.MaxCharSize > 2)
            return 0;
    }
    return cp;
}

/* Bytes a code page leaves undefined that MultiByteToWideChar decodes instead of failing: the
 * ANSI code pages (874, 1250 to 1258) hand a few bytes of 0x80..0x9F back as the C1 control of
 * the same value (0x81 of windows-1252 as U+0081), and US-ASCII (20127) drops the top bit of a
 * byte over 0x7F. Those bytes are refused here, as iconv refuses them elsewhere, so a document
 * holding one is reported on every system alike. */
static int undefinedInCodePage(UINT codePage, unsigned char byte, WCHAR decoded) {
    const int ansi = codePage == 874 || (codePage >= 1250 && codePage <= 1258);
    if (codePage == 20127)
        return byte >= 0x80;
    return ansi && byte >= 0x80 && byte <= 0x9F && decoded == (WCHAR)byte;
}

iconv_t iconv_open(const char* tocode, const char* fromcode) {
    UINT to = codePageOf(tocode);
    UINT from = codePageOf(fromcode);
    converter* c;
    if (to == 0 || from == 0 || (to != CP_UTF8 && from != CP_UTF8)) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    c = (converter*)calloc(1, sizeof *c);
    if (!c) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->from = from;
    c->to = to;
    if (from != CP_UTF8) {
        CPINFO info;
        GetCPInfo(from, &info);
        c->dbcs = info.MaxCharSize > 1;
        if (!c->dbcs) {
            int b;
            for (b = 0; b < 256; ++b) {
                char byte = (char)b;
                WCHAR w[2];
                int nw = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, &byte, 1, w, 2);
                if (nw == 1 && undefinedInCodePage(from, (unsigned char)b, w[0]))
                    continue;
                if (nw > 0)
                    c->tableLen[b] = (unsigned char)WideCharToMultiByte(
                        CP_UTF8, 0, w, nw, (char*)c->table[b], 4, NULL, NULL);
            }
        }
    }
    return (iconv_t)c;
}

int iconv_close(iconv_t cd) {
    free(cd);
    return 0;
}

static size_t fail(int error) {
    errno = error;
    return (size_t)-1;
}

static int put(const char* bytes, size_t n, char** out, size_t* outleft) {
    if (n > *outleft)
        return 0;
    memcpy(*out, bytes, n);
    *out += n;
    *outleft -= n;
    return 1;
}

static size_t fromLegacy(converter* c, char** in, size_t* inleft, char** out, size_t* outleft) {
    while (*inleft > 0) {
        const unsigned char* p = (const unsigned char*)*in;
        size_t len = 1;
        if (!c->dbcs) {
            if (c->tableLen[p[0]] == 0)
                return fail(EILSEQ);
            if (!put((const char*)c->table[p[0]], c->tableLen[p[0]], out, outleft))
                return fail(E2BIG);
        } else {
            WCHAR w[4];
            char u[16];
            int nw, nu;
            if (IsDBCSLeadByteEx(c->from, p[0])) {
                if (*inleft < 2)
                    return fail(EINVAL);
                len = 2;
            }
            nw = MultiByteToWideChar(c->from, MB_ERR_INVALID_CHARS, (const char*)p, (int)len, w, 4);
            if (nw <= 0)
                return fail(EILSEQ);
            nu = WideCharToMultiByte(CP_UTF8, 0, w, nw, u, (int)sizeof u, NULL, NULL);
            if (nu <= 0)
                return fail(EILSEQ);
            if (!put(u, (size_t)nu, out, outleft))
                return fail(E2BIG);
        }
        *in += len;
        *inleft -= len;
    }
    return 0;
}

static size_t utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

static size_t fromUtf8(converter* c, char** in, size_t* inleft, char** out, size_t* outleft) {
    while (*inleft > 0) {
        size_t len = utf8Length((unsigned char)**in);
        WCHAR w[2];
        char bytes[16];
        BOOL defaulted = FALSE;
        int nw, nb;
        if (len == 0)
            return fail(EILSEQ);
        if (len > *inleft)
            return fail(EINVAL);
        nw = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, *in, (int)len, w, 2);
        if (nw <= 0)
            return fail(EILSEQ);
        if (c->to == CP_UTF8)
            nb = WideCharToMultiByte(CP_UTF8, 0, w, nw, bytes, (int)sizeof bytes, NULL, NULL);
        else
            nb = WideCharToMultiByte(c->to, WC_NO_BEST_FIT_CHARS, w, nw, bytes, (int)sizeof bytes,
                                     NULL, &defaulted);
        if (nb <= 0 || defaulted)
            return fail(EILSEQ);
        if (!put(bytes, (size_t)nb, out, outleft))
            return fail(E2BIG);
        *in += len;
        *inleft -= len;
    }
    return 0;
}

size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft) {
    converter* c = (converter*)cd;
    if (cd == NULL || cd == (iconv_t)-1)
        return fail(EBADF);
    if (inbuf == NULL || *inbuf == NULL)
        return 0; /* no shift state to reset */
    if (c->from != CP_UTF8)
        return fromLegacy(c, inbuf, inbytesleft, outbuf, outbytesleft);
    return fromUtf8(c, inbuf, inbytesleft, outbuf, outbytesleft);
}
