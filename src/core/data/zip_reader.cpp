#include "core/data/zip_reader.h"

#include "core/common/pos_error.h"

#include <QFile>
#include <zip.h>

ZipReader::ZipReader(const QString& zipPath) : path_(zipPath)
{
    int error = 0;
    zip_ = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString msg = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw PosError(QStringLiteral("Cannot open archive ") + zipPath + QStringLiteral(": ") + msg);
    }
}

ZipReader::~ZipReader()
{
    if (zip_) zip_discard(zip_);
}

QStringList ZipReader::fileNames() const
{
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name) continue;
        const QString s = QString::fromUtf8(name);
        if (!s.endsWith('/')) names << s;
    }
    return names;
}

bool ZipReader::contains(const QString& name) const
{
    return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

QByteArray ZipReader::read(const QString& name) const
{
    const QByteArray key = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, key.constData(), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        throw PosError(QStringLiteral("Entry ") + name + QStringLiteral(" missing from ") + path_);
    }
    zip_file_t* f = zip_fopen(zip_, key.constData(), ZIP_FL_ENC_GUESS);
    if (!f) throw PosError(QStringLiteral("Cannot open entry ") + name + QStringLiteral(" of ") + path_);
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.size));
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        throw PosError(QStringLiteral("Cannot read entry ") + name + QStringLiteral(" of ") + path_);
    }
    return data;
}
