#pragma once

// A solid pen or brush made for one paint: selected into the context while it lives, and the
// context's previous object selected again and the made one deleted when it goes. Where the
// object cannot be made, a stock one stands in (the black pen, the null brush), so that drawing
// goes on without it.

#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"

namespace velk::foundation {

class SolidPen {
public:
    SolidPen(HDC dc, COLORREF colour)
        : context(dc)
        , pen(::CreatePen(PS_SOLID, 1, colour))
    {
        previous = ::SelectObject(context, pen ? static_cast<HGDIOBJ>(pen) : ::GetStockObject(BLACK_PEN));
    }
    ~SolidPen()
    {
        ::SelectObject(context, previous);
        if (pen)
            ::DeleteObject(pen);
    }
    SolidPen(const SolidPen&) = delete;
    SolidPen& operator=(const SolidPen&) = delete;

private:
    HDC context;
    HPEN pen;
    HGDIOBJ previous;
};

class SolidBrush {
public:
    SolidBrush(HDC dc, COLORREF colour)
        : context(dc)
        , brush(::CreateSolidBrush(colour))
    {
        previous = ::SelectObject(context, brush ? static_cast<HGDIOBJ>(brush) : ::GetStockObject(NULL_BRUSH));
    }
    ~SolidBrush()
    {
        ::SelectObject(context, previous);
        if (brush)
            ::DeleteObject(brush);
    }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;

private:
    HDC context;
    HBRUSH brush;
    HGDIOBJ previous;
};

} // namespace velk::foundation
