// A renderer over a hand-made field, with a skin of plain colours, no real
// sleeping, and every refresh recorded with a copy of the field image.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "presentation/boardrenderer.h"

namespace brikolo::testing_support {

inline QRgb CubeColour(int k) {
    static const QRgb colours[12] = {
        qRgb(200, 30, 30),  qRgb(30, 200, 30),  qRgb(30, 30, 200),  qRgb(200, 200, 30),
        qRgb(200, 30, 200), qRgb(30, 200, 200), qRgb(240, 130, 40), qRgb(130, 40, 240),
        qRgb(40, 240, 130), qRgb(120, 120, 120), qRgb(250, 180, 180), qRgb(180, 250, 180)};
    return colours[k];
}

// Cube k at x = 32 k, one plain colour each.
inline QImage PlainSkin() {
    QImage skin(12 * 32, 32, QImage::Format_RGB32);
    for (int k = 0; k < 12; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) skin.setPixel(32 * k + x, y, CubeColour(k));
    return skin;
}

// Every pixel tells its cube, its row and its column.
inline QRgb PatternPixel(int k, int x, int y) { return qRgb(20 + k * 10, 4 + y * 7, 4 + x * 7); }
inline QImage PatternSkin() {
    QImage skin(12 * 32, 32, QImage::Format_RGB32);
    for (int k = 0; k < 12; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) skin.setPixel(32 * k + x, y, PatternPixel(k, x, y));
    return skin;
}

inline QRgb Opaque(QRgb c) { return c | 0xFF000000u; }
inline const QRgb Black = qRgb(0, 0, 0);

class RenderFixture : public ::testing::Test {
protected:
    TGameField Field;
    TBoardRenderer Renderer{&Field};
    std::vector<QImage> Frames;  // the field image at every refresh
    std::vector<int> Sleeps;     // every sleep, in milliseconds
    int Pumps = 0;               // every processing of pending events
    std::vector<int> SleepsBeforePump;  // sleeps that preceded each pump
    std::function<void()> OnPump;       // runs inside the event processing

    void SetUp() override {
        Field.Width = 10;
        Field.Height = 10;
        Field.Cells.assign(100, 0);
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x) Set(x, y, static_cast<std::uint8_t>((x + 3 * y) % 12));
        Renderer.SkinStrip().LoadFromImage(PlainSkin());
        Renderer.OnRefresh = [this] { Frames.push_back(Renderer.FieldImage().Image().copy()); };
        Renderer.Sleep = [this](int ms) { Sleeps.push_back(ms); };
        Renderer.ProcessEvents = [this] {
            ++Pumps;
            SleepsBeforePump.push_back(static_cast<int>(Sleeps.size()));
            if (OnPump) OnPump();
        };
        Renderer.Settings = TAnimationSettings{};
    }

    void Set(int x, int y, std::uint8_t cube) {
        Field.Cells[static_cast<std::size_t>((y - 1) * 10 + (x - 1))] = cube;
    }
    std::uint8_t Get(int x, int y) const {
        return Field.Cells[static_cast<std::size_t>((y - 1) * 10 + (x - 1))];
    }

    QRgb Canvas(int px, int py) const { return Opaque(Renderer.FieldImage().Image().pixel(px, py)); }
    static QRgb Pixel(const QImage& frame, int px, int py) { return Opaque(frame.pixel(px, py)); }

    // True when every pixel of cell (x, y) in the image has this colour.
    static bool CellIs(const QImage& image, int x, int y, QRgb colour) {
        for (int py = (y - 1) * 32; py < y * 32; ++py)
            for (int px = (x - 1) * 32; px < x * 32; ++px)
                if (Opaque(image.pixel(px, py)) != Opaque(colour)) return false;
        return true;
    }
    bool CellIs(int x, int y, QRgb colour) const {
        return CellIs(Renderer.FieldImage().Image(), x, y, colour);
    }
    void Reset() {
        Frames.clear();
        Sleeps.clear();
        SleepsBeforePump.clear();
        Pumps = 0;
    }
};

}  // namespace brikolo::testing_support
