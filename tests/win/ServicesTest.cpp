// The clipboard with its movable blocks, and message boxes as the headless backend records them.

#include "tests/win/WinTest.h"

#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"

#include <cstring>

namespace velk::win::test {
namespace {

class Clipboard : public WinTest { };

// ASSERT_TRUE returns from this helper alone, so a failed open is reported but the calling test
// runs on. The block is not freed here: once SetClipboardData takes it, it belongs to the
// clipboard.
void PutText(HWND owner, const char* text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // The copy below moves only the characters; the extra byte, zeroed by GMEM_ZEROINIT, is the
    // terminator. For "second" that is 6 bytes copied into a block of 7.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text));
    GlobalUnlock(block);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    CloseClipboard();
}

TEST_F(Clipboard, TextMakesTheRoundTripInAMovableBlock)
{
    HWND window = CreateTopLevel(0, 0, 10, 10);
    PutText(window, "copied text");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardOwner(), window);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    // The 11 characters of "copied text" and the terminator.
    EXPECT_EQ(GlobalSize(data), 12u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "copied text");
    GlobalUnlock(data);
    EXPECT_EQ(GlobalFree(data), data) << "the clipboard's block is not the reader's to free";
    CloseClipboard();

    // PutText empties the clipboard before it stores, so this text takes the place of the first.
    PutText(window, "second");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "second");
    GlobalUnlock(GetClipboardData(CF_TEXT));
    EmptyClipboard();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Clipboard, OneOpenerAtATimeAndNothingWithoutOpening)
{
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    // Refused because the clipboard is not open, so the block stays the caller's. That is why the
    // test can free it further down, where null from GlobalFree means success.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // One open is outstanding, and a second is refused even for the same null owner.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x77)), nullptr) << "not a block";
    CloseClipboard();
    EXPECT_EQ(GlobalFree(block), nullptr);
    // The clipboard is closed again by now, so the refusal comes from the owner handle and not
    // from another opener.
    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x4242))) << "an owner that does not exist";
}

TEST_F(Clipboard, StaleAndOversizedBlocksFailCleanly)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    EXPECT_EQ(bytes[7], 0) << "blocks start zeroed";
    // One lock was taken, so the unlock that drops it already answers FALSE: the result says that
    // no lock remains, not that the call failed.
    EXPECT_TRUE(GlobalUnlock(block) == FALSE);
    EXPECT_FALSE(GlobalUnlock(block)) << "not locked any more";
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    // GlobalFree hands back the handle when it fails, so the second free gives the block and not
    // null.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, GlobalMaxBlock + 1), nullptr);
    HGLOBAL grown = GlobalAlloc(GMEM_MOVEABLE, 2);
    EXPECT_EQ(GlobalReAlloc(grown, 10, GMEM_MOVEABLE), grown);
    EXPECT_EQ(GlobalSize(grown), 10u);
    GlobalFree(grown);
}

class MessageBoxes : public WinTest { };

TEST_F(MessageBoxes, EveryBoxIsRecordedAndAnsweredByPresetOrDefault)
{
    HWND owner = CreateTopLevel(0, 0, 10, 10);
    screen.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBox(owner, "Save changes?", "VelkCombo Error", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // No answer was queued for this box, so the default decides: of Yes, No and Cancel,
    // MB_DEFBUTTON2 picks No.
    EXPECT_EQ(MessageBox(owner, "Again?", "Title", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO) << "the second button";
    EXPECT_EQ(MessageBox(nullptr, "Done", nullptr, MB_OK), IDOK);
    screen.QueueMessageBoxAnswer(IDRETRY);
    EXPECT_EQ(MessageBox(owner, "Oops", "T", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL)
        << "an answer that is not one of the buttons gives the default";
    EXPECT_EQ(MessageBox(owner, "x", "y", MB_OK | MB_DEFBUTTON4), IDOK) << "a default past the last button is the first";
    const auto& boxes = screen.MessageBoxes();
    // The boxes are kept in call order, so index 2 is the "Done" box that passed no caption.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].box.owner, owner);
    EXPECT_EQ(boxes[0].box.caption, "VelkCombo Error");
    EXPECT_EQ(boxes[0].box.text, "Save changes?");
    EXPECT_EQ(boxes[0].box.style, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].answer, IDNO);
    EXPECT_EQ(boxes[2].box.caption, "Error") << "a missing caption reads Error";
    EXPECT_EQ(MessageBox(reinterpret_cast<HWND>(0x5151), "t", "c", MB_OK), IDOK);
    EXPECT_EQ(screen.MessageBoxes().back().box.owner, nullptr) << "an owner that does not exist is dropped";
}

} // namespace
} // namespace velk::win::test
