/*
 * Converts colours between QColor and 0xBBGGRR integers, and between those integers and their
 * decimal setting text, and measures contrast by relative luminance. ColorFromSetting checks and
 * range-limits the text before ColorFromBgr splits it into bytes, and LinkColour uses
 * ContrastRatio to pick a readable link colour.
 */
#include "Colors.h"

#include <algorithm>
#include <cmath>

QColor ColorFromBgr(quint32 bgr)
{
    // The low byte is red and the third byte is blue. For example, 255 gives red 255, and 0x00FF00
    // gives green 255; any bits above the third byte are masked away.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

quint32 BgrFromColor(const QColor& color)
{
    // toRgb converts a colour held in another spec, such as HSV, so that red(), green() and blue()
    // read as 8-bit RGB components.
    const QColor rgb = color.toRgb();
    return static_cast<quint32>(rgb.red()) | (static_cast<quint32>(rgb.green()) << 8)
        | (static_cast<quint32>(rgb.blue()) << 16);
}

std::optional<QColor> ColorFromSetting(const QString& text)
{
    const QString digits = text.trimmed();
    bool ok = false;
    // "+255" parses but fails the first-digit check, and "16777216" is over 0xFFFFFF, so both give
    // nothing.
    const qint64 value = digits.toLongLong(&ok);
    // toLongLong takes a sign; a colour is written without one.
    if (!ok || digits.isEmpty() || !digits.at(0).isDigit() || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return ColorFromBgr(static_cast<quint32>(value));
}

QString ColorSettingText(const QColor& color) { return QString::number(BgrFromColor(color)); }

namespace {

double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        // Linearises an sRGB channel in 0..1. For example, 0.5 gives (0.555/1.055)^2.4, about
        // 0.214.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& text, const QColor& background)
{
    const double a = luminance(text);
    const double b = luminance(background);
    // The 0.05 keeps black from dividing by zero. Black on white gives 1.05/0.05 = 21, equal
    // colours give 1, and the order of the arguments does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor LinkColour(const QPalette& palette)
{
    const QColor link = palette.color(QPalette::Link);
    // Below 4.5 against the window colour, the window text colour is used instead of the link
    // colour.
    return ContrastRatio(link, palette.color(QPalette::Window)) >= 4.5 ? link : palette.color(QPalette::WindowText);
}
