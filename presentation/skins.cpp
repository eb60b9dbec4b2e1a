/*
 * Keeps the sixteen cube sets and loads the chosen set's 384-by-32 strip of twelve pictures. It
 * optionally shuffles them and then moves every colour toward grey by a saturation amount. TSkins
 * keeps the set index and the shuffle order. LoadSkin draws a new order and ReapplySkin replays
 * the stored one, so a saturation or factor change keeps the same picture arrangement.
 */
#include "skins.h"

#include <QRandomGenerator>
#include <algorithm>
#include <numeric>

namespace brikolo {

const std::array<TSkinInfo, SkinCount> Skins = {{
    {"mClassical", "Classical", "Классические"},
    {"mLetters", "Letters", "Буквы"},
    {"mHappy", "Happy", "Счастливые"},
    {"mCrazy", "Crazy", "Сумасшедшие"},
    {"mNumbers", "Numbers", "Числа"},
    {"mBalls", "Balls", "Шарики"},
    {"mFanny", "Fanny", "Смешные"},
    {"mTerrible", "Terrible", "Ужасные"},
    {"mNewYears", "NewYears", "Новогодние"},
    {"mRainbow", "Rainbow", "Радужные"},
    {"mExotic", "Exotic", "Экзотические"},
    {"mOrnaments", "Ornaments", "Орнаменты"},
    {"mAbstract1", "Abstract1", "Аляпистые"},
    {"mAbstract2", "Abstract2", "Абстрактные"},
    {"mPlayingCubes", "PlayingCubes", "Игральные кости"},
    {"mZodiacs", "Zodiacs", "Знаки зодиака"},
}};

QString SkinResourceName(int index) {
    // The index is padded to two digits. For example, 3 gives "BM_03".
    return QStringLiteral("BM_%1").arg(index, 2, 10, QLatin1Char('0'));
}

void ApplyPictureOrder(QImage& strip, const TPictureOrder& order) {
    const int side = 32 * ImageScale(strip);
    // Strips narrower than twelve pictures or shorter than one are left unchanged.
    if (strip.width() < 12 * side || strip.height() < side) return;
    for (int i = 0; i < 12; ++i) {
        const int j = order[static_cast<std::size_t>(i)];
        // Swaps run in index order, so a later swap can move a picture placed by an earlier one.
        // Replaying the same order always gives the same arrangement.
        if (j == i || j > 11) continue;
        const QImage a = strip.copy(side * i, 0, side, side);
        const QImage b = strip.copy(side * j, 0, side, side);
        BlitImage(b, 0, 0, side, side, strip, side * i, 0);
        BlitImage(a, 0, 0, side, side, strip, side * j, 0);
    }
}

void AdjustSaturation(QImage& image, int amount) {
    amount = std::clamp(amount, 0, 255);
    int alpha[256];
    // Each channel's output is mean + 1 - alpha[mean] + alpha[channel]. For example, (200, 100, 0)
    // at amount 200 has mean 100 and gray 23, and comes out as (180, 101, 23). Amount 0 gives mean
    // + 1 in every channel, and 255 keeps almost every value.
    for (int c = 0; c < 256; ++c) alpha[c] = ((c + 1) * amount) / 256;
    int gray[768];
    for (int s = 0; s < 768; ++s) {
        const int m = s / 3;
        gray[s] = (m + 1) - alpha[m];
    }
    // Worked in 8 bits a channel; a 16-bit strip gets its channels widened
    // and cut back, as a lookup table over its pixel values would.
    const QImage::Format original = image.format();
    if (original != QImage::Format_RGB32 && original != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            const int base = gray[r + g + b];
            line[x] =
                qRgba(std::clamp(base + alpha[r], 0, 255), std::clamp(base + alpha[g], 0, 255),
                      std::clamp(base + alpha[b], 0, 255), qAlpha(p));
        }
    }
    // Alpha passes through unchanged. Images that were converted go back to their original format.
    if (image.format() != original) image = image.convertToFormat(original);
}

void TSkins::LoadBitmap(TPixelBuffer& strip) const {
    const int k = strip.Scale();
    // The strip is 384 by 32, twelve 32-pixel pictures, read at the strip's factor.
    QImage bitmap = NativePicture(Pictures, SkinResourceName(Index_), k, QSize(384, 32));
    if (bitmap.isNull()) {
        // A missing set would leave the field blank; a grey strip keeps it playable.
        bitmap = ScaledImage(384, 32, QImage::Format_RGB32, k);
        bitmap.fill(Qt::gray);
    }
    strip.LoadFromImage(bitmap);
}

void TSkins::SetSkin(int index, TPixelBuffer& strip) {
    // An out-of-range index keeps the current set, and the set is reloaded either way.
    if (index >= 0 && index < SkinCount) Index_ = index;
    LoadSkin(strip);
}

void TSkins::LoadSkin(TPixelBuffer& strip) {
    LoadBitmap(strip);
    // Each load starts from the identity order. With shuffling on, every slot swaps with a random
    // slot below 12, using Random when set and Qt's global generator otherwise.
    std::iota(Order_.begin(), Order_.end(), 0);
    if (RandomSequence) {
        for (int i = 0; i < 12; ++i) {
            const int a =
                Random ? Random(12) : static_cast<int>(QRandomGenerator::global()->bounded(12));
            if (a != i)
                std::swap(Order_[static_cast<std::size_t>(i)], Order_[static_cast<std::size_t>(a)]);
        }
        ApplyPictureOrder(strip.Image(), Order_);
    }
    AdjustSaturation(strip.Image(), Saturation);
}

void TSkins::ReapplySkin(int saturation, TPixelBuffer& strip) {
    Saturation = saturation;
    LoadBitmap(strip);
    // The stored order is replayed even when RandomSequence is now off. Only LoadSkin resets it.
    ApplyPictureOrder(strip.Image(), Order_);
    AdjustSaturation(strip.Image(), Saturation);
}

}  // namespace brikolo
