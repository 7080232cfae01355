#pragma once

// The clipboard and the movable memory blocks it holds.
//
// CF_TEXT data is a block of Windows-1252 text with its terminating zero. In a window the
// text is shared with the desktop's clipboard (converted at the backend's boundary).

#include "platform/win/WinDef.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_UNICODETEXT = 13;

// Every block is addressed through its handle, fixed or movable: GlobalLock gives the bytes,
// GlobalUnlock ends the access. A handle that was freed or never allocated fails everywhere.
// Blocks larger than GlobalMaxBlock are refused.
inline constexpr SIZE_T GlobalMaxBlock = SIZE_T(256) * 1024 * 1024;
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block); // TRUE while the block stays locked
SIZE_T GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block); // nullptr when freed, the handle itself when it was not

// Only one window (or the program, with a null owner) opens the clipboard at a time.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block over (the caller must not free it) and returns it; nullptr
// when the clipboard is not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block stays the clipboard's; nullptr when the clipboard is not open or holds no such data.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
