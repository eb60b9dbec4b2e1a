// Closing the gaps after a cut: new cubes from a side or in place.
#include "engine/engine.h"

namespace brikolo {

TArByte TEngine::MakeKindBag() {
    const int k = State_.Kinds;
    TArByte a(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < k; ++i)
        std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(Random_.Below(k))]);
    return a;
}

int TEngine::NextKind(TArByte& bag) {
    if (bag.empty()) bag = MakeKindBag();
    if (bag.empty()) return 0;
    const int k = bag.back();
    bag.pop_back();
    return k;
}

int TEngine::NewCubeKind(TArByte& bag) {
    if (!Options.DefaultEasyGame) return NextKind(bag);
    return Random_.Below(State_.Kinds);
}

TCubs TEngine::FindHoles(TNewDirection side) const {
    TCubs holes;
    for (int line = 1; line <= 10; ++line) {
        for (int step = 0; step < 10; ++step) {
            int x = 0, y = 0;
            switch (side) {
                case ndTop:
                    x = line, y = 10 - step;
                    break;
                case ndBottom:
                    x = line, y = 1 + step;
                    break;
                case ndLeft:
                    x = 10 - step, y = line;
                    break;
                default:
                    x = 1 + step, y = line;
                    break;
            }
            if (GetCell(x, y) == EmptyCell && Field_.Exists()) {
                holes.push_back({x, y, EmptyCell});
                break;
            }
        }
    }
    return holes;
}

TCubs TEngine::MakeNewLine(TNewDirection side) {
    TArByte bag;
    TCubs line;
    const bool columns = side == ndTop || side == ndBottom;
    for (int i = 1; i <= 10; ++i) {
        const int k = NewCubeKind(bag);
        line.push_back(columns ? TCub{i, 1, k} : TCub{1, i, k});
    }
    return line;
}

void TEngine::RefillFromSide(TNewDirection side) {
    const std::uint32_t serial = GameSerial_;
    while (true) {
        const TCubs holes = FindHoles(side);
        if (holes.empty()) return;
        const TCubs line = MakeNewLine(side);
        View_.AnimateShiftIn(side, holes, line);
        if (serial != GameSerial_ || !Field_.Exists()) return;
        for (const TCub& h : holes) {
            const int x = h.x, y = h.y;
            switch (side) {
                case ndTop:
                    for (int b = y; b >= 2; --b) SetCell(x, b, GetCell(x, b - 1));
                    SetCell(x, 1,
                            static_cast<std::uint8_t>(line[static_cast<std::size_t>(x - 1)].kind));
                    break;
                case ndBottom:
                    for (int b = y; b <= 9; ++b) SetCell(x, b, GetCell(x, b + 1));
                    SetCell(x, 10,
                            static_cast<std::uint8_t>(line[static_cast<std::size_t>(x - 1)].kind));
                    break;
                case ndLeft:
                    for (int b = x; b >= 2; --b) SetCell(b, y, GetCell(b - 1, y));
                    SetCell(1, y,
                            static_cast<std::uint8_t>(line[static_cast<std::size_t>(y - 1)].kind));
                    break;
                default:
                    for (int b = x; b <= 9; ++b) SetCell(b, y, GetCell(b + 1, y));
                    SetCell(10, y,
                            static_cast<std::uint8_t>(line[static_cast<std::size_t>(y - 1)].kind));
                    break;
            }
        }
    }
}

void TEngine::RefillInPlace() {
    TArByte bag;
    TCubs list;
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 10; ++y)
            if (GetCell(x, y) == EmptyCell && Field_.Exists())
                list.push_back({x, y, NewCubeKind(bag)});
    for (const TCub& c : list) SetCell(c.x, c.y, static_cast<std::uint8_t>(c.kind));
    if (!list.empty()) View_.AnimateAppear(list);
}

void TEngine::Refill() {
    if (!Field_.Exists()) return;
    int side = State_.Direction;
    if (side == ndRandom) side = Random_.Below(5);
    if (side == ndSamePlace)
        RefillInPlace();
    else
        RefillFromSide(static_cast<TNewDirection>(side));
}

}  // namespace brikolo
