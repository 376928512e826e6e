/*
 * Implements the harness that the QML tests reach as a context property. It holds a constant
 * artefact directory and sample image, and keeps a log of the URLs that the desktop services hand
 * to openUrl. Its invokable helpers compute reference data or inject an X11 click. Only openUrl
 * changes the object; the other helpers keep no state.
 */
#include "test_harness.h"

#include "x11_input.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QMetaProperty>
#include <QRawFont>
#include <QTextLayout>

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <utility>

TestHarness::TestHarness(QString artefactDir, QUrl sampleImage, QObject *parent)
    : QObject(parent)
    , m_artefactDir(std::move(artefactDir))
    , m_sampleImage(std::move(sampleImage))
{
}

QVariantList TestHarness::qrReference(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    // The unique_ptr frees libqrencode's result on every return, and version 0 lets the library
    // choose the smallest version that fits at correction level M.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    QVariantList rows;
    // A failed encoding gives an empty list, which no real QR grid matches.
    if (!code)
        return rows;
    for (int row = 0; row < code->width; ++row) {
        QVariantList modules;
        for (int column = 0; column < code->width; ++column)
            modules.append((code->data[row * code->width + column] & 1) != 0);
        rows.append(QVariant(modules));
    }
    return rows;
}

void TestHarness::openUrl(const QUrl &url)
{
    m_openedUrls.append(url.toString());
    emit openedUrlsChanged();
}

bool TestHarness::xClick(int x, int y) const
{
    return x11_input::click(QPoint(x, y));
}

QStringList TestHarness::propertyNames(QObject *object, const QString &prefix) const
{
    QStringList names;
    if (!object)
        return names;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        // The loop covers inherited properties as well, because it starts at index 0 rather than
        // at propertyOffset().
        const QString name = QString::fromLatin1(meta->property(i).name());
        if (name.startsWith(prefix))
            names.append(name);
    }
    return names;
}

QStringList TestHarness::glyphFamilies(const QFont &font, const QString &text) const
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    QList<QRawFont> fonts;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        // Glyph 0 is the font's "missing" box.
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return {};
        // Each run's font is kept, even when its family name repeats, for the per-character check
        // below.
        fonts.append(run.rawFont());
        if (!families.contains(run.rawFont().familyName()))
            families.append(run.rawFont().familyName());
    }
    // A second check for each code point: a character counts as drawn only if one of the fonts the
    // layout used claims it, so a character that got no run at all still empties the answer.
    for (const uint character : text.toUcs4()) {
        const bool drawn = std::any_of(fonts.cbegin(), fonts.cend(),
            [character](const QRawFont &raw) { return raw.supportsCharacter(character); });
        if (!drawn)
            return {};
    }
    return families;
}

bool TestHarness::hasFontFamily(const QString &family) const
{
    return QFontDatabase().families().contains(family);
}
