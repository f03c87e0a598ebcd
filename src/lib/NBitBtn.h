#pragma once
// A bitmap button with its own mouse-enter and mouse-leave events, which take
// the place of the base button's hover handling (so it never shows the hover
// look), and which can be painted as a simplified copy of itself.
#include <QColor>
#include <QPushButton>
#include <functional>

class QPainter;
class QPaintDevice;

class TNBitBtn : public QPushButton {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TNBitBtn* Sender)>;

    explicit TNBitBtn(QWidget* AOwner = nullptr);

    const TNotifyEvent& OnMouseEnter() const { return FMouseEnter; }
    void SetOnMouseEnter(TNotifyEvent handler) { FMouseEnter = std::move(handler); }
    const TNotifyEvent& OnMouseLeave() const { return FMouseLeave; }
    void SetOnMouseLeave(TNotifyEvent handler) { FMouseLeave = std::move(handler); }

    // Fill of the copy painting; the button face colour until set.
    QColor Color() const;
    void SetColor(const QColor& value) { FColor = value; }

    // Paints the button as a copy onto target, at offset; nothing outside the
    // inner rectangle of the copy is touched.
    void RenderCopy(QPaintDevice* target, const QPoint& offset = QPoint());
    // The copy itself, on a painter whose origin is the button's top-left:
    // the caption centred on the outer size over a fill of Color, clipped to the
    // client rectangle less a 1-pixel ring, with a 3-pixel black edge at the
    // right and bottom of that inner rectangle. No glyph; "&" is drawn as is.
    void PaintCopy(QPainter& painter) const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TNotifyEvent FMouseEnter;
    TNotifyEvent FMouseLeave;
    QColor FColor;
    bool FPaintCopy = false;
};
