// Comparing a drawn picture with a stored one, pixel for pixel.
#pragma once

#include <QImage>
#include <QPoint>
#include <cstdio>
#include <string>

namespace brikolo::testing_support {

// Empty when equal; else where and how they differ.
inline std::string ImageDifference(const QImage& drawn, const QImage& stored) {
    if (drawn.size() != stored.size())
        return "size " + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) +
               ", stored " + std::to_string(stored.width()) + "x" + std::to_string(stored.height());
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = stored.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) first = QPoint(x, y);
    if (count == 0) return {};
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ, first at (%d, %d): %08x, stored %08x",
                  count, first.x(), first.y(), a.pixel(first), b.pixel(first));
    return text;
}

}  // namespace brikolo::testing_support
