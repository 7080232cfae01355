// The clipboard and the movable memory blocks it holds.

#include "platform/win/Clipboard.h"

#include "platform/win/Driver.h"
#include "platform/win/Internal.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace velk::win {

namespace {

// Hands out numbered memory blocks and keeps a clipboard that maps each format to one block
// handle. A block is its caller's until SetClipboardData stores the handle; while the map holds
// it, GlobalFree refuses it. OpenClipboard first takes over text offered by the desktop, and
// CloseClipboard publishes the CF_TEXT data if the contents were changed in between. Emptying,
// setting and getting data all fail unless the clipboard is open.
struct Block {
    std::vector<unsigned char> bytes;
    int locks = 0;
};

// Handles are numbers, never addresses, so a stale one finds nothing.
struct MemoryState {
    std::unordered_map<std::uintptr_t, Block> blocks;
    std::uintptr_t nextHandle = 0x1000;
};

MemoryState& Memory()
{
    static MemoryState state;
    return state;
}

// The pointer stays valid while other blocks are added, because unordered_map does not move its
// elements; erasing this block ends it.
Block* FindBlock(HGLOBAL handle)
{
    auto& blocks = Memory().blocks;
    auto found = blocks.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == blocks.end() ? nullptr : &found->second;
}

struct ClipboardState {
    bool open = false;
    HWND openedBy = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HGLOBAL> data;
    bool emptiedWhileOpen = false;
};

ClipboardState& Board()
{
    static ClipboardState state;
    return state;
}

void Discard()
{
    for (auto& [format, block] : Board().data)
        GlobalFree(block);
    Board().data.clear();
}

HGLOBAL BlockWithText(const std::string& text)
{
    // The extra byte is the terminating zero, already in place because blocks start zeroed: "abc"
    // takes 4 bytes and only 3 are copied.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (block == nullptr)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
    return block;
}

// The text of a CF_TEXT block up to its first zero (or its end, if it has none).
std::string TextOfBlock(HGLOBAL block)
{
    Block* found = FindBlock(block);
    if (found == nullptr)
        return {};
    const auto& bytes = found->bytes;
    auto end = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), end);
}

} // namespace

void ForgetWindowInClipboard(HWND window)
{
    auto& board = Board();
    // Without this, a destroyed window that had the clipboard open would make every later
    // OpenClipboard fail. The stored data stays.
    if (board.open && board.openedBy == window) {
        board.open = false;
        board.openedBy = nullptr;
    }
    if (board.owner == window)
        board.owner = nullptr;
}

} // namespace velk::win

using namespace velk::win;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > GlobalMaxBlock)
        return nullptr;
    auto& memory = Memory();
    // Numbers count up from 0x1000 and are not reused after a free: the first block is 0x1000, the
    // next 0x1001, so a valid handle is not null.
    auto handle = memory.nextHandle++;
    Block block;
    block.bytes.assign(std::max<SIZE_T>(bytes, 0), 0);
    (void)flags; // every block starts zeroed, so GMEM_ZEROINIT always holds
    memory.blocks.emplace(handle, std::move(block));
    return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT /*flags*/)
{
    Block* block = FindBlock(handle);
    // A locked block may not change size, since the resize could move its bytes and leave pointers
    // from GlobalLock dangling.
    if (block == nullptr || bytes > GlobalMaxBlock || block->locks > 0)
        return nullptr;
    // Growing adds zero bytes, shrinking cuts the tail, and the handle stays the same.
    block->bytes.resize(bytes, 0);
    return handle;
}

void* GlobalLock(HGLOBAL handle)
{
    Block* block = FindBlock(handle);
    if (block == nullptr)
        return nullptr;
    block->locks++;
    // A zero-sized block still gives a valid address to its (absent) bytes.
    static unsigned char emptyBlock = 0;
    return block->bytes.empty() ? &emptyBlock : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    Block* block = FindBlock(handle);
    if (block == nullptr || block->locks == 0)
        return FALSE;
    block->locks--;
    // After two locks the first unlock returns TRUE and the second FALSE. An unknown or unlocked
    // block also gives FALSE, so that result alone does not signal an error.
    return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    Block* block = FindBlock(handle);
    return block == nullptr ? 0 : block->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    auto& blocks = Memory().blocks;
    auto found = blocks.find(reinterpret_cast<std::uintptr_t>(handle));
    // A null handle is not found either and comes back as null, which looks the same as a
    // successful free.
    if (found == blocks.end())
        return handle;
    // The clipboard's blocks are its own until it lets them go.
    for (auto& [format, block] : Board().data)
        if (block == handle)
            return handle;
    blocks.erase(found);
    return nullptr;
}

BOOL OpenClipboard(HWND owner)
{
    auto& board = Board();
    if (board.open)
        return FALSE;
    if (owner != nullptr && !IsWindow(owner))
        return FALSE;
    board.open = true;
    board.openedBy = owner;
    board.emptiedWhileOpen = false;
    // Text another program put on the desktop's clipboard replaces ours.
    if (auto desktop = CurrentDriver().DesktopClipboardText()) {
        Discard();
        // Stored directly, not through SetClipboardData, so emptiedWhileOpen stays false and the
        // desktop's own text is not published back on closing.
        if (HGLOBAL block = BlockWithText(*desktop))
            board.data[CF_TEXT] = block;
        board.owner = nullptr;
    }
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& board = Board();
    if (!board.open)
        return FALSE;
    board.open = false;
    // The flag is set by SetClipboardData as well as by EmptyClipboard, so it means "changed".
    // Contents without CF_TEXT publish an empty string.
    if (board.emptiedWhileOpen) {
        auto text = board.data.find(CF_TEXT);
        CurrentDriver().PublishClipboardText(text == board.data.end() ? std::string() : TextOfBlock(text->second));
    }
    board.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& board = Board();
    if (!board.open)
        return FALSE;
    Discard();
    // Ownership goes to the window that opened the clipboard, or to none if it was opened with a
    // null owner.
    board.owner = board.openedBy;
    board.emptiedWhileOpen = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto& board = Board();
    // Whatever the format, the data must be a live GlobalAlloc handle; anything else is refused
    // and stays with the caller.
    if (!board.open || data == nullptr || FindBlock(data) == nullptr)
        return nullptr;
    auto existing = board.data.find(format);
    // Setting the same handle again must skip the free, or the block just handed in would be lost.
    if (existing != board.data.end() && existing->second != data) {
        HGLOBAL old = existing->second;
        // The entry has to leave the map first, because GlobalFree refuses a block the map still
        // holds.
        board.data.erase(existing);
        GlobalFree(old);
    }
    board.data[format] = data;
    board.emptiedWhileOpen = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    auto& board = Board();
    if (!board.open)
        return nullptr;
    auto found = board.data.find(format);
    return found == board.data.end() ? nullptr : found->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    auto& board = Board();
    // Only text is shared with the desktop, so other formats are answered from the map alone. The
    // probe goes through the normal open, which stores any desktop text; nothing marks the
    // contents as changed, so closing publishes nothing.
    if (!board.open && board.data.find(format) == board.data.end() && format == CF_TEXT) {
        // Not open: look at the desktop without taking its text yet.
        if (OpenClipboard(nullptr)) {
            bool available = board.data.find(format) != board.data.end();
            CloseClipboard();
            return available ? TRUE : FALSE;
        }
    }
    return board.data.find(format) != board.data.end() ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return Board().owner; }
