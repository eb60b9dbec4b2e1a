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

namespace {

// Where the walk for the hole of a line begins and which way it goes: from
// the end opposite the entry side.
struct TLineWalk {
    int X, Y, DX, DY;
};

TLineWalk HoleWalk(TNewDirection side, int line) {
    switch (side) {
        case ndTop:
            return {line, FieldHeight, 0, -1};
        case ndBottom:
            return {line, 1, 0, 1};
        case ndLeft:
            return {FieldWidth, line, -1, 0};
        default:
            return {1, line, 1, 0};
    }
}

bool Columns(TNewDirection side) {
    return side == ndTop || side == ndBottom;
}

}  // namespace

TCubs TEngine::FindHoles(TNewDirection side) const {
    TCubs holes;
    if (!Field_.Exists()) return holes;
    const int lines = Columns(side) ? FieldWidth : FieldHeight;
    const int length = Columns(side) ? FieldHeight : FieldWidth;
    for (int line = 1; line <= lines; ++line) {
        const TLineWalk w = HoleWalk(side, line);
        for (int step = 0; step < length; ++step) {
            const int x = w.X + step * w.DX, y = w.Y + step * w.DY;
            if (GetCell(x, y) == EmptyCell) {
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
    const int lines = Columns(side) ? FieldWidth : FieldHeight;
    for (int i = 1; i <= lines; ++i) {
        const int k = NewCubeKind(bag);
        line.push_back(Columns(side) ? TCub{i, 1, k} : TCub{1, i, k});
    }
    return line;
}

// The cubes between the entry edge and the hole move one cell towards it;
// the new cube takes the cell at the edge.
void TEngine::ShiftLineIn(TNewDirection side, const TCub& hole, std::uint8_t kind) {
    // The walk that found the hole heads for the entry edge.
    const TLineWalk w = HoleWalk(side, Columns(side) ? hole.x : hole.y);
    int x = hole.x, y = hole.y;
    while (IsFieldCell(x + w.DX, y + w.DY)) {
        SetCell(x, y, GetCell(x + w.DX, y + w.DY));
        x += w.DX;
        y += w.DY;
    }
    SetCell(x, y, kind);
}

void TEngine::RefillFromSide(TNewDirection side) {
    for (;;) {
        const TCubs holes = FindHoles(side);
        if (holes.empty()) return;
        const TCubs line = MakeNewLine(side);
        View_.AnimateShiftIn(side, holes, line);
        for (const TCub& h : holes) {
            const TCub& entering = line[static_cast<std::size_t>((Columns(side) ? h.x : h.y) - 1)];
            ShiftLineIn(side, h, static_cast<std::uint8_t>(entering.kind));
        }
    }
}

void TEngine::RefillInPlace() {
    TArByte bag;
    TCubs list;
    for (int x = 1; x <= FieldWidth; ++x)
        for (int y = 1; y <= FieldHeight; ++y)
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
