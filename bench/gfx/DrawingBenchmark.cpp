// The drawing operations every control paint repeats: a line of text once its glyphs are
// cached, rectangle fills, an off-screen block copy and a whole button face.

#include "platform/gfx/DC.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr const char* Line = "Smith & Jones, Ltd. - 1 High Street";

// The negative height asks for 11-pixel characters rather than an 11-pixel cell. The caller owns
// the font and must delete it.
HFONT GuiFont()
{
    return CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

void TextLine200x24(benchmark::State& state)
{
    velk::gfx::Surface surface(200, 24, 0xFFFFFFFFu);
    HDC dc = CreateSurfaceDC(&surface);
    HFONT font = GuiFont();
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const RECT clip { 0, 0, 200, 24 };
    const UINT length = static_cast<UINT>(std::strlen(Line));
    ExtTextOut(dc, 2, 5, ETO_CLIPPED, &clip, Line, length, nullptr); // fills the glyph cache
    for (auto _ : state) {
        // ETO_OPAQUE fills the whole clip rectangle before the text, so every pass starts from the
        // same background. The measured time therefore holds a 200 x 24 fill as well as the text.
        ExtTextOut(dc, 2, 5, ETO_CLIPPED | ETO_OPAQUE, &clip, Line, length, nullptr);
        benchmark::ClobberMemory();
    }
    // Items are characters: the line has 35, so the reported rate is characters per second.
    state.SetItemsProcessed(state.iterations() * length);
    // A stock font takes the place of ours first, because a GDI object must not be deleted while a
    // DC still has it selected.
    SelectObject(dc, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    DeleteObject(font);
    DeleteDC(dc);
}
BENCHMARK(TextLine200x24);

void TextExtent(benchmark::State& state)
{
    // Measuring text draws nothing, so a tiny surface is enough to carry the DC.
    velk::gfx::Surface surface(4, 4);
    HDC dc = CreateSurfaceDC(&surface);
    HFONT font = GuiFont();
    SelectObject(dc, font);
    const int length = static_cast<int>(std::strlen(Line));
    SIZE size {};
    // One untimed call keeps any first-use work on the font out of the loop.
    GetTextExtentPoint32(dc, Line, length, &size);
    for (auto _ : state) {
        GetTextExtentPoint32(dc, Line, length, &size);
        benchmark::DoNotOptimize(size);
    }
    SelectObject(dc, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    DeleteObject(font);
    DeleteDC(dc);
}
BENCHMARK(TextExtent);

// Rectangle with a pen and a brush over a surface of the given size.
void RectangleFill(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    velk::gfx::Surface surface(width, height);
    HDC dc = CreateSurfaceDC(&surface);
    HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
    // PS_INSIDEFRAME keeps the full two-pixel width inside the rectangle, so the frame is not cut
    // off at the surface's edges.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    for (auto _ : state) {
        Rectangle(dc, 0, 0, width, height);
        benchmark::ClobberMemory();
    }
    // Items are pixels: 4,800 a pass at 200 x 24 and 307,200 at 640 x 480.
    state.SetItemsProcessed(state.iterations() * width * height);
    SelectObject(dc, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    SelectObject(dc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(dc);
}
BENCHMARK(RectangleFill)->Args({ 200, 24 })->Args({ 640, 480 });

void BlockCopy200x24(benchmark::State& state)
{
    velk::gfx::Surface screen(640, 480);
    HDC target = CreateSurfaceDC(&screen);
    HDC memory = CreateCompatibleDC(target);
    // The bitmap is made compatible with the target, not with the memory DC: a new memory DC holds
    // a monochrome bitmap, and a match to that would change the kind of copy measured.
    HBITMAP bitmap = CreateCompatibleBitmap(target, 200, 24);
    HBITMAP previous = SelectObject(memory, bitmap);
    for (auto _ : state) {
        BitBlt(target, 100, 100, 200, 24, memory, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(target);
}
BENCHMARK(BlockCopy200x24);

// A 75 × 30 raised button face composed off screen, with its caption, then copied to the screen.
void ButtonFace(benchmark::State& state)
{
    velk::gfx::Surface screen(640, 480);
    HDC target = CreateSurfaceDC(&screen);
    HFONT font = GuiFont();
    for (auto _ : state) {
        // The DC, bitmap, pens and brush are made and released in every pass, so their cost is
        // part of the result. Only the font outlives the loop.
        HDC memory = CreateCompatibleDC(target);
        HBITMAP bitmap = CreateCompatibleBitmap(target, 75, 30);
        HBITMAP previousBitmap = SelectObject(memory, bitmap);
        HPEN frame = CreatePen(PS_INSIDEFRAME, 1, RGB(0, 0, 0));
        HPEN highlight = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HBRUSH back = CreateSolidBrush(RGB(192, 192, 192));
        HPEN previousPen = SelectObject(memory, frame);
        HBRUSH previousBrush = SelectObject(memory, back);
        Rectangle(memory, 0, 0, 75, 30);
        SelectObject(memory, highlight);
        // LineTo leaves out its end point: the highlight runs up column 1 from row 28 and then
        // along row 1 to column 73, leaving the black frame at column 74 alone.
        MoveToEx(memory, 1, 28, nullptr);
        LineTo(memory, 1, 1);
        LineTo(memory, 74, 1);
        SelectObject(memory, shadow);
        // The shadow starts at column 2 and stops below row 1, so the highlight keeps both corners
        // where the two lines meet.
        MoveToEx(memory, 2, 28, nullptr);
        LineTo(memory, 73, 28);
        LineTo(memory, 73, 1);
        HFONT previousFont = SelectObject(memory, font);
        SetBkMode(memory, TRANSPARENT);
        // With TA_CENTER the x of 37 given below is the middle of the caption, half of the
        // 75-pixel width.
        SetTextAlign(memory, TA_CENTER | TA_TOP);
        const RECT box { 2, 2, 73, 28 };
        ExtTextOut(memory, 37, 8, ETO_CLIPPED, &box, "Next", 4, nullptr);
        BitBlt(target, 10, 10, 75, 30, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previousFont);
        SelectObject(memory, previousPen);
        SelectObject(memory, previousBrush);
        SelectObject(memory, previousBitmap);
        DeleteObject(frame);
        DeleteObject(highlight);
        DeleteObject(shadow);
        DeleteObject(back);
        DeleteObject(bitmap);
        DeleteDC(memory);
        benchmark::ClobberMemory();
    }
    DeleteObject(font);
    DeleteDC(target);
}
BENCHMARK(ButtonFace);

} // namespace
