/*
 * Encodes the text property into a grid of QR modules with libqrencode and paints that grid.
 * setText re-encodes into m_modules, which is row-major with m_count per side and true for dark;
 * the colour setters only repaint. codeRect derives the drawn square from the item's size and
 * margin, so size and margin changes emit codeChanged. paint and isDark read the same grid.
 */
#include "ui/qr_code_item.h"

#include <QDebug>
#include <QPainter>

#include <qrencode.h>

#include <cmath>
#include <memory>

QrCodeItem::QrCodeItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // The code's rectangle depends on the item's size, so bindings on codeRect must hear of size
    // changes.
    connect(this, &QQuickItem::widthChanged, this, &QrCodeItem::codeChanged);
    connect(this, &QQuickItem::heightChanged, this, &QrCodeItem::codeChanged);
}

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    encode();
    emit textChanged();
}

void QrCodeItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void QrCodeItem::setBackground(const QColor &background)
{
    if (background == m_background)
        return;
    m_background = background;
    update();
    emit backgroundChanged();
}

void QrCodeItem::setMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = qMax(0, margin);
    update();
    emit marginChanged();
    emit codeChanged();
}

void QrCodeItem::encode()
{
    m_modules.clear();
    m_count = 0;
    const QByteArray utf8 = m_text.toUtf8();
    if (!utf8.isEmpty()) {
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
        if (code) {
            m_count = code->width;
            m_modules.resize(m_count * m_count);
            for (int i = 0; i < m_count * m_count; ++i)
                m_modules[i] = (code->data[i] & 1) != 0;
        } else {
            // Too long for any QR version: show the background only.
            qWarning() << "QrCode: text cannot be encoded, length" << utf8.size();
        }
    }
    update();
    emit codeChanged();
}

QRectF QrCodeItem::codeRect() const
{
    if (m_count == 0)
        return {};
    const qreal side = qMin(width(), height()) - 2 * m_margin;
    // A module is a whole number of pixels, at least one. For example, a 200x150 item with margin
    // 10 and a 25-module code gives side 130, module 5 and extent 125, placed at (37, 12).
    const int module = qMax(1, static_cast<int>(side / m_count));
    const qreal extent = module * m_count;
    return { std::floor((width() - extent) / 2), std::floor((height() - extent) / 2), extent, extent };
}

bool QrCodeItem::isDark(int column, int row) const
{
    // A position outside the grid counts as light, so callers may probe past the edges.
    if (column < 0 || row < 0 || column >= m_count || row >= m_count)
        return false;
    return m_modules.at(row * m_count + column);
}

void QrCodeItem::paint(QPainter *painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), m_background);
    const QRectF area = codeRect();
    if (area.isEmpty())
        return;
    const qreal module = area.width() / m_count;
    for (int row = 0; row < m_count; ++row)
        for (int column = 0; column < m_count; ++column)
            if (m_modules.at(row * m_count + column))
                painter->fillRect(
                    QRectF(area.x() + column * module, area.y() + row * module, module, module), m_color);
}
