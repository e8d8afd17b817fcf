#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QtGlobal>

#include <optional>

// Colours are stored and handed around as 0xBBGGRR values (red in the low byte):
// white is 16777215, pure red 255.
QColor ColorFromBgr(quint32 bgr);
quint32 BgrFromColor(const QColor& color);

// A stored colour: the decimal text of a value from 0 to 16777215 (blanks around it
// allowed); nothing for any other text.
std::optional<QColor> ColorFromSetting(const QString& text);
QString ColorSettingText(const QColor& color);

// How far a text colour stands out from its background: from 1 (the same) to 21
// (black on white), by relative luminance; 4.5 is readable body text.
double ContrastRatio(const QColor& text, const QColor& background);
// The colour of a link on a background: the palette's link colour where it stands
// out enough, else the palette's text colour (some dark schemes have a dim link).
QColor LinkColour(const QPalette& palette);
