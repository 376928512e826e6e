#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVector>

// QrCode (Tobrin.Kit): draws `text` as a QR code (libqrencode, error correction
// level M, 8-bit mode) in `color` on `background`, keeping `margin` pixels of
// background on every side.  Modules are whole pixels so that the code stays
// sharp; `codeRect` is where the modules were drawn and `moduleCount` their
// number per side (0 when there is nothing to draw).
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(int margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY codeChanged)
    Q_PROPERTY(QRectF codeRect READ codeRect NOTIFY codeChanged)
public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor background() const { return m_background; }
    void setBackground(const QColor &background);
    int margin() const { return m_margin; }
    void setMargin(int margin);
    int moduleCount() const { return m_count; }
    QRectF codeRect() const;

    // True when the module at (column, row) is dark.
    Q_INVOKABLE bool isDark(int column, int row) const;

    void paint(QPainter *painter) override;

signals:
    void textChanged();
    void colorChanged();
    void backgroundChanged();
    void marginChanged();
    void codeChanged();

private:
    void encode();

    QString m_text;
    QColor m_color { Qt::black };
    QColor m_background { Qt::white };
    int m_margin = 0;
    int m_count = 0;
    QVector<bool> m_modules;
};
