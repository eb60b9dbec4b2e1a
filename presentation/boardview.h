// The engine's board view played by the renderer; the side-panel calls do
// nothing here and are for a window to take over.
#pragma once

#include "engine/nullview.h"
#include "presentation/boardrenderer.h"

namespace brikolo {

class TRendererBoardView : public TNullBoardView {
  public:
    // The renderer is only used once a call arrives, so it may be a member
    // of a class deriving from this one.
    explicit TRendererBoardView(TBoardRenderer& renderer) : Board_(renderer) {}

    void DrawField() override {
        Board_.DrawField();
        Board_.Refresh();
    }
    void DrawCell(int x, int y) override { Board_.DrawCell(x, y); }
    void DrawSelectedPair() override {
        Board_.DrawSelectedPair();
        Board_.Refresh();
    }
    void ClearFieldImage() override {
        Board_.ClearFieldImage();
        Board_.Refresh();
    }
    void AnimateSelect(int x, int y) override { Board_.AnimateSelect(x, y); }
    void AnimateDeselect(int x, int y) override { Board_.AnimateDeselect(x, y); }
    void AnimateReselect(int x1, int y1, int x2, int y2) override {
        Board_.AnimateReselect(x1, y1, x2, y2);
    }
    void AnimateSwap(int x1, int y1, int x2, int y2) override {
        Board_.AnimateSwap(x1, y1, x2, y2);
    }
    void AnimateVanish(const TCubs& cells) override { Board_.AnimateVanish(cells); }
    void AnimateAppear(const TCubs& cells) override { Board_.AnimateAppear(cells); }
    void AnimateShiftIn(TNewDirection side, const TCubs& holes, const TCubs& line) override {
        Board_.AnimateShiftIn(side, holes, line);
    }
    void AnimateRotateColumn(int x, bool down) override { Board_.AnimateRotateColumn(x, down); }
    void AnimateRotateRow(int y, bool right) override { Board_.AnimateRotateRow(y, right); }

  private:
    TBoardRenderer& Board_;
};

}  // namespace brikolo
