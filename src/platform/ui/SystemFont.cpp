/*
 * Builds fonts from the application's default font at a pixel size, with weight forced to regular
 * or bold.
 */
#include "SystemFont.h"

#include <QGuiApplication>

QFont SystemFont::ofSize(int pixels)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setBold(false);
    return font;
}

QFont SystemFont::boldOfSize(int pixels)
{
    QFont font = ofSize(pixels);
    font.setBold(true);
    return font;
}
