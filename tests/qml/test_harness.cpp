#include "test_harness.h"

#include <QMetaProperty>
#include <QProcess>

#include <qrencode.h>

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
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    QVariantList rows;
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
    return QProcess::execute(QStringLiteral("xdotool"),
               { QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                   QStringLiteral("1") })
        == 0;
}

QStringList TestHarness::propertyNames(QObject *object, const QString &prefix) const
{
    QStringList names;
    if (!object)
        return names;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        if (name.startsWith(prefix))
            names.append(name);
    }
    return names;
}
