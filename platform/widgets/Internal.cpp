// What the system window classes share.

#include "platform/widgets/Internal.h"

#include "platform/gfx/Color.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cstring>

namespace velk::widgets {

// Registers window classes, carries their notifications and colour requests to other windows,
// measures fonts, compares text and brackets painting. RegisterWidgetClass reserves one pointer of
// extra window bytes, where AttachState later stores a widget's state. Colour and font helpers
// fall back to the system's defaults when nothing is set. Comparison goes through FoldCase, so
// sorting and prefix search agree on which letters are equal.
void RegisterWidgetClass(const char* name, WNDPROC procedure, UINT classStyle)
{
    WNDCLASS existing {};
    if (GetClassInfo(nullptr, name, &existing))
        return;
    WNDCLASS windowClass {};
    windowClass.style = classStyle | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = static_cast<int>(sizeof(void*));
    windowClass.lpszClassName = name;
    RegisterClass(&windowClass);
}

void Notify(HWND sender, HWND target, WORD code)
{
    if (target == nullptr)
        return;
    SendMessage(target, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(sender), code), reinterpret_cast<LPARAM>(sender));
}

HBRUSH RequestColors(HWND sender, HWND target, UINT message, HDC dc)
{
    LRESULT answer = 0;
    if (target != nullptr && IsWindow(target))
        answer = SendMessage(target, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(sender));
    if (answer == 0)
        answer = DefWindowProc(sender, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(sender));
    return reinterpret_cast<HBRUSH>(answer);
}

HFONT FontOrDefault(HFONT font)
{
    if (font != nullptr)
        return font;
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int FontMetrics::WidthOf(std::string_view text) const
{
    int width = 0;
    // Plain char may be signed; without the cast, 0xE9 would index the table at -23.
    for (char character : text)
        width += widths[static_cast<unsigned char>(character)];
    return width;
}

FontMetrics MeasureFont(HFONT font)
{
    FontMetrics metrics;
    HDC dc = CreateCompatibleDC(nullptr);
    // Without a context the struct's defaults are returned, with every character width zero.
    if (dc == nullptr)
        return metrics;
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(FontOrDefault(font)));
    TEXTMETRIC text {};
    if (GetTextMetrics(dc, &text)) {
        // Kept at 1 or more because list boxes derive their item height from it and divide by
        // that.
        metrics.height = std::max<int>(1, text.tmHeight);
        metrics.ascent = text.tmAscent;
        metrics.averageWidth = std::max<int>(1, text.tmAveCharWidth);
    }
    GetCharWidth32(dc, 0, 255, metrics.widths.data());
    // The font must leave the context before the context is deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return metrics;
}

unsigned char FoldCase(unsigned char character)
{
    if (character >= 'A' && character <= 'Z')
        return static_cast<unsigned char>(character + 32);
    // Windows-1252: Š Œ Ž at 0x8A 0x8C 0x8E fold to 0x9A 0x9C 0x9E, Ÿ to ÿ, and the Latin-1
    // capitals À..Þ (except ×) to à..þ.
    if (character == 0x8A || character == 0x8C || character == 0x8E)
        return static_cast<unsigned char>(character + 0x10);
    // The distance here is 0x60, so neither of the fixed offsets fits and the code needs its own
    // case.
    if (character == 0x9F)
        return 0xFF;
    if (character >= 0xC0 && character <= 0xDE && character != 0xD7)
        return static_cast<unsigned char>(character + 0x20);
    return character;
}

int CompareWithoutCase(std::string_view first, std::string_view second)
{
    const std::size_t count = std::min(first.size(), second.size());
    for (std::size_t i = 0; i < count; ++i) {
        int a = FoldCase(static_cast<unsigned char>(first[i]));
        int b = FoldCase(static_cast<unsigned char>(second[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When the common part is equal, the shorter text sorts first: "bar" comes before "Bargain".
    if (first.size() == second.size())
        return 0;
    return first.size() < second.size() ? -1 : 1;
}

bool StartsWithoutCase(std::string_view text, std::string_view prefix)
{
    // The length test keeps a shorter text from matching on its common part; an empty prefix
    // matches any text.
    return text.size() >= prefix.size() && CompareWithoutCase(text.substr(0, prefix.size()), prefix) == 0;
}

LRESULT CopyOut(const std::string& text, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    // One byte is kept for the terminator: "hello" into 4 bytes stores "hel" and returns 3.
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

PaintScope::PaintScope(HWND paintedWindow, WPARAM givenContext)
    : window(paintedWindow), context(reinterpret_cast<HDC>(givenContext)), own(givenContext == 0)
{
    // A given context belongs to the caller, so BeginPaint and its matching EndPaint in the
    // destructor are skipped for it.
    if (own)
        context = BeginPaint(window, &paint);
}

PaintScope::~PaintScope()
{
    if (own)
        EndPaint(window, &paint);
}

} // namespace velk::widgets
