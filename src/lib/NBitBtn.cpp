// The bitmap button with its own hover events (see NBitBtn.h).
#include "lib/NBitBtn.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TNBitBtn::TNBitBtn(QWidget* AOwner) : QPushButton(AOwner) {}

QColor TNBitBtn::Color() const {
    return FColor.isValid() ? FColor : palette().color(QPalette::Button);
}

void TNBitBtn::enterEvent(QEnterEvent*) {
    // Deliberately not the base's handling: no hover look, only our handler.
    if (FMouseEnter) FMouseEnter(this);
}

void TNBitBtn::leaveEvent(QEvent*) {
    if (FMouseLeave) FMouseLeave(this);
}

void TNBitBtn::paintEvent(QPaintEvent*) {
    if (FPaintCopy) {
        QPainter painter(this);
        PaintCopy(painter);
        return;
    }
    // The base's painting, less the hover state that our enter/leave handling
    // never lets the button take.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_MouseOver;
    painter.drawControl(QStyle::CE_PushButton, option);
}

void TNBitBtn::RenderCopy(QPaintDevice* target, const QPoint& offset) {
    FPaintCopy = true;
    // No background: the target keeps what it held outside the copy.
    render(target, offset, QRegion(), QWidget::RenderFlags());
    FPaintCopy = false;
}

void TNBitBtn::PaintCopy(QPainter& painter) const {
    painter.save();
    painter.setFont(font());
    const QRect R = rect().adjusted(1, 1, -1, -1);
    painter.setClipRect(R);
    painter.fillRect(R, Color());

    const QString S = text();
    const QFontMetrics fm(font());
    const int Left = width() / 2 - fm.horizontalAdvance(S) / 2;
    const int Top = height() / 2 - fm.height() / 2;
    painter.setPen(palette().color(QPalette::ButtonText));
    // drawText at a point takes the caption character for character: no mnemonic.
    painter.drawText(QPoint(Left, Top + fm.ascent()), S);

    // The shadow edge: the last three columns and rows inside R.
    const int edge = 3;
    painter.fillRect(QRect(R.right() - edge + 1, R.top(), edge, R.height()), Qt::black);
    painter.fillRect(QRect(R.left(), R.bottom() - edge + 1, R.width(), edge), Qt::black);
    painter.restore();
}
