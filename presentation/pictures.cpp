/*
 * Supplies pictures through a replaceable source function and checks that each one is real art for
 * a scale factor. NativePicture rejects any picture whose size is not exactly its logical size
 * times the factor, then tags the survivor with that factor. ArtDrawnAt runs this check over the
 * fixed list from PresentationPictures and stops at the first miss.
 */
#include "presentation/pictures.h"

#include "presentation/pixelbuffer.h"
#include "resources/gameresources.h"

namespace brikolo {

TPictureSource GamePictures() {
    return [](const QString& name, int factor) { return GamePicture(name, factor); };
}

QImage NativePicture(const TPictureSource& source, const QString& name, int factor, QSize logical) {
    // With no source, or a factor outside 1..MaxScale, the result is null and the source is never
    // called.
    if (!source || factor < 1 || factor > MaxScale) return {};
    QImage picture = source(name, factor);
    // At factor 2 a 180x22 logical picture must come back exactly 360x44.
    if (picture.isNull() || picture.size() != logical * factor) return {};
    picture.setDevicePixelRatio(factor);
    return picture;
}

const std::vector<TPictureInfo>& PresentationPictures() {
    static const std::vector<TPictureInfo> pictures = [] {
        std::vector<TPictureInfo> list;
        list.reserve(32);
        // The names run BM_00 to BM_15, zero-padded to two digits.
        for (int i = 0; i < 16; ++i)
            list.push_back(
                {QStringLiteral("BM_%1").arg(i, 2, 10, QLatin1Char('0')), QSize(384, 32)});
        list.push_back({QStringLiteral("DIGITAL"), QSize(180, 22)});
        list.push_back({QStringLiteral("DYNAMITE"), QSize(16, 16)});
        list.push_back({QStringLiteral("BG"), QSize(119, 119)});
        return list;
    }();
    return pictures;
}

bool ArtDrawnAt(int factor, const TPictureSource& source) {
    for (const TPictureInfo& p : PresentationPictures())
        if (NativePicture(source, p.Name, factor, p.Logical).isNull()) return false;
    return true;
}

}  // namespace brikolo
