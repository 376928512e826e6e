#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

// Context object "harness" of the QML tests: where artefacts go, a sample
// picture, the URLs the UI asked the desktop to open (captured, never opened),
// libqrencode's own answer for a text, to compare the QR item with, the fonts
// that draw a text, and real pointer clicks.
class TestHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString artefactDir READ artefactDir CONSTANT)
    Q_PROPERTY(QUrl sampleImage READ sampleImage CONSTANT)
    Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY openedUrlsChanged)
public:
    TestHarness(QString artefactDir, QUrl sampleImage, QObject *parent = nullptr);

    QString artefactDir() const { return m_artefactDir; }
    QUrl sampleImage() const { return m_sampleImage; }
    QStringList openedUrls() const { return m_openedUrls; }

    // Rows of booleans, true for a dark module.
    Q_INVOKABLE QVariantList qrReference(const QString &text) const;
    // Names of an object's properties that begin with prefix, in order.
    Q_INVOKABLE QStringList propertyNames(QObject *object, const QString &prefix) const;
    // The families of the fonts that draw text in font, fallbacks
    // included, in order of first use; empty when a character of text gets
    // no glyph from any of them.
    Q_INVOKABLE QStringList glyphFamilies(const QFont &font, const QString &text) const;
    // Whether the font database knows a family of that name.
    Q_INVOKABLE bool hasFontFamily(const QString &family) const;
    // A real left click at a global position, through the X server (XTest),
    // so that it takes the road of user input, modal blocking included.
    Q_INVOKABLE bool xClick(int x, int y) const;

public slots:
    void openUrl(const QUrl &url);

signals:
    void openedUrlsChanged();

private:
    QString m_artefactDir;
    QUrl m_sampleImage;
    QStringList m_openedUrls;
};
