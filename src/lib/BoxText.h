#pragma once
// The texts of message boxes, as a box shows them and as standard error takes
// them when nobody is there to click: the same words with or without a window.
#include <QString>

#include <exception>

// Message texts break lines with a lone carriage return, which a box does not show.
QString ForDisplay(QString text);
// The standard error box's text for a failure: the message, with a period
// added after a last character that is neither a period nor a control character.
QString ErrorBoxText(const std::exception& E);
// A box's text on standard error, at once.
void BoxToStdErr(const QString& text);
