#pragma once

// Handles and message parameter types of the window system.
//
// A window handle is a number in disguise: the window table hands out a fresh number for every
// window and never reuses one, so a handle kept after its window was destroyed finds nothing and
// every call with it fails cleanly instead of reaching another window.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/WinTypes.h"

#include <cstdint>

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;

using HANDLE = void*;
using HGLOBAL = HANDLE; // as on the classic platform, so clipboard code passes one for the other
using ATOM = WORD;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using CHAR = char;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR value) { return static_cast<BYTE>((value >> 8) & 0xFF); }
constexpr DWORD MAKELONG(unsigned low, unsigned high)
{
    return static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// The low 32 bits carry the two words; the value is sign-extended as a 32-bit LPARAM would be.
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<std::int32_t>(MAKELONG(static_cast<unsigned>(low), static_cast<unsigned>(high))));
}
constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(MAKELONG(static_cast<unsigned>(low), static_cast<unsigned>(high)));
}
constexpr LRESULT MAKELRESULT(int low, int high) { return MAKELPARAM(low, high); }
// Signed coordinates packed into an LPARAM by the mouse messages.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(value))); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(value))); }
constexpr POINT MAKEPOINT(LPARAM value) { return POINT { GET_X_LPARAM(value), GET_Y_LPARAM(value) }; }

// A resource named by number instead of by text, as the classic resource functions take it.
inline const char* MAKEINTRESOURCE(unsigned id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // clock milliseconds when the message was posted
    POINT pt;   // cursor position on the screen when the message was posted
    DWORD lPrivate; // window system's own flags (see Input.h)
};
