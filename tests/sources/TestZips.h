#pragma once
// Zip files made by the tests: good ones, and ones that are hostile or damaged.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include <zip.h>

#include <list>

namespace korvtest {

struct ZipItem {
    QByteArray name;    // as stored, raw bytes (a name ending in '/' is a folder)
    QByteArray content; // a file's bytes
    bool link = false;  // stored as a Unix symbolic link
    bool store = false; // stored without compression
};

// Writes the items into a new zip file at path.
inline bool writeZip(const QString& path, const QList<ZipItem>& items) {
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    std::list<QByteArray> keep; // the buffers must live until zip_close
    for (const ZipItem& item : items) {
        if (item.name.endsWith('/')) {
            if (zip_dir_add(archive, item.name.constData(), ZIP_FL_ENC_GUESS) < 0)
                return false;
            continue;
        }
        keep.push_back(item.content);
        zip_source_t* source = zip_source_buffer(archive, keep.back().constData(),
                                                 zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t index = zip_file_add(archive, item.name.constData(), source,
                                               ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        if (item.store)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (item.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(0120777) << 16);
    }
    return zip_close(archive) == 0;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool putBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Sets the "encrypted" bit of every entry in the local and central headers, as a zip made
// with a password has it.
inline bool markEncrypted(const QString& path) {
    QByteArray bytes = fileBytes(path);
    for (qsizetype at = 0; (at = bytes.indexOf("PK\x03\x04", at)) >= 0; at += 4)
        bytes[at + 6] = char(bytes[at + 6] | 1);
    for (qsizetype at = 0; (at = bytes.indexOf("PK\x01\x02", at)) >= 0; at += 4)
        bytes[at + 8] = char(bytes[at + 8] | 1);
    return putBytes(path, bytes);
}

// Sets or clears the "name in UTF-8" bit (11) of every entry in the local and central
// headers: zip tools differ in whether they set it for the names they store.
inline bool setUtf8Flag(const QString& path, bool on) {
    QByteArray bytes = fileBytes(path);
    const auto mark = [&](const char* signature, qsizetype flagsHigh) {
        for (qsizetype at = 0; (at = bytes.indexOf(signature, at)) >= 0; at += 4)
            bytes[at + flagsHigh] =
                char(on ? (bytes[at + flagsHigh] | 0x08) : (bytes[at + flagsHigh] & ~0x08));
    };
    mark("PK\x03\x04", 7);
    mark("PK\x01\x02", 9);
    return putBytes(path, bytes);
}

// Keeps only the first half of the file, as a download that broke off.
inline bool cutShort(const QString& path) {
    const QByteArray bytes = fileBytes(path);
    return putBytes(path, bytes.left(bytes.size() / 2));
}

} // namespace korvtest
