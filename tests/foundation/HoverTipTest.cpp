// The tip's measures and the hover protocol that arms, shows and cancels it.

#include "foundation/HoverTip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velk::foundation;

TEST(TipLayout, FontSizeAndPlacement)
{
    EXPECT_EQ(TipFontHeight(96), -11);
    EXPECT_EQ(TipFontHeight(120), -14);
    EXPECT_EQ(TipFontHeight(72), -8);

    // A control from x 100 to 200 and y 50 to 80 on the screen: its bottom centre is (150, 80).
    POINT anchor = TipAnchor(RECT {100, 50, 200, 80});
    EXPECT_EQ(anchor.x, 150);
    EXPECT_EQ(anchor.y, 80);
    struct Case {
        SIZE text;
        RECT tip;
    };
    const Case cases[] = {
        {{40, 14}, {128, 88, 178, 109}}, // 50 wide, 22 left of the centre, 8 below the bottom
        {{0, 14}, {148, 88, 158, 109}},  // an empty text: a 10 pixels wide box
        {{41, 13}, {127, 88, 178, 108}}, // (-5 - 41) / 2 = -23
    };
    for (const Case& test : cases) {
        RECT tip = TipRectangle(anchor, test.text);
        EXPECT_EQ(tip.left, test.tip.left);
        EXPECT_EQ(tip.top, test.tip.top);
        EXPECT_EQ(tip.right, test.tip.right);
        EXPECT_EQ(tip.bottom, test.tip.bottom);
    }
    EXPECT_EQ(TipAnchor(RECT {0, 0, 5, 3}).x, 2); // an odd width: cut toward zero
}

TEST(TipLayout, OnlyAMoveWithoutButtonsAndModifiersHovers)
{
    EXPECT_TRUE(HoverTip::IsPlainMove(0));
    for (unsigned flags : {0x01u, 0x02u, 0x04u, 0x08u, 0x10u, 0x05u})
        EXPECT_FALSE(HoverTip::IsPlainMove(flags)) << flags;
}

// The control's side, logging what the protocol asks of it. Timer ids come from the platform;
// they need not be 1.
class Host final : public HoverTipHost {
public:
    bool HasCapture() override { return captured; }
    void CaptureMouse() override
    {
        captured = true;
        log.push_back("capture");
    }
    void ReleaseMouse() override
    {
        captured = false;
        log.push_back("release");
    }
    std::uintptr_t StartTimer(std::uintptr_t id, unsigned milliseconds) override
    {
        log.push_back("start " + std::to_string(id) + " " + std::to_string(milliseconds));
        return timersWork ? 41 : 0;
    }
    void StopTimer(std::uintptr_t id) override { log.push_back("stop " + std::to_string(id)); }
    bool ToolTipEnabled() override { return enabled; }
    void ShowTip(int mode) override { log.push_back(mode == TIP_SHOW ? "show" : "hide"); }

    std::vector<std::string> Take() { return std::exchange(log, {}); }

    bool captured = false;
    bool enabled = true;
    bool timersWork = true;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(HoverProtocol, ArmShowOnceIgnoreTheNextMoveAndHideOnLeaving)
{
    Host host;
    HoverTip tip(host);
    tip.OnPlainMove(true); // the first move after construction is ignored
    EXPECT_EQ(host.Take(), Log {});

    tip.OnPlainMove(true);
    EXPECT_EQ(host.Take(), (Log {"capture", "start 1 1000"}));
    EXPECT_TRUE(tip.tipTimerActive);
    EXPECT_EQ(tip.tipTimerId, 41u);
    tip.OnPlainMove(true); // each move restarts the wait
    EXPECT_EQ(host.Take(), (Log {"stop 41", "start 1 1000"}));

    tip.OnTimer();
    EXPECT_EQ(host.Take(), (Log {"stop 41", "show"}));
    EXPECT_TRUE(tip.tipShown);
    EXPECT_FALSE(tip.tipTimerActive);
    EXPECT_TRUE(tip.ignoreNextMove);

    tip.OnPlainMove(true); // ignored
    EXPECT_EQ(host.Take(), Log {});
    tip.OnPlainMove(true); // re-armed, but the tip is not shown a second time
    tip.OnTimer();
    EXPECT_EQ(host.Take(), (Log {"start 1 1000", "stop 41"}));

    tip.OnPlainMove(false); // every firing of the wait ignores the move after it, leaving or not
    EXPECT_EQ(host.Take(), Log {});
    tip.OnPlainMove(false);
    EXPECT_EQ(host.Take(), (Log {"release", "hide"}));
    EXPECT_FALSE(tip.tipShown);
    EXPECT_FALSE(host.captured);

    tip.OnPlainMove(true); // back again: shown again
    tip.OnTimer();
    EXPECT_EQ(host.Take(), (Log {"capture", "start 1 1000", "stop 41", "show"}));
}

TEST(HoverProtocol, DisabledTipsStillCaptureButNeverWait)
{
    Host host;
    host.enabled = false;
    HoverTip tip(host);
    tip.ignoreNextMove = false;
    tip.OnPlainMove(true);
    tip.OnPlainMove(true);
    tip.OnTimer();
    EXPECT_EQ(host.Take(), (Log {"capture"}));
    EXPECT_FALSE(tip.tipShown);
    EXPECT_FALSE(tip.tipTimerActive);

    // Disabled while armed: the running wait is stopped and not restarted.
    host.enabled = true;
    tip.OnPlainMove(true);
    host.enabled = false;
    tip.OnPlainMove(true);
    EXPECT_EQ(host.Take(), (Log {"start 1 1000", "stop 41"}));
    EXPECT_FALSE(tip.tipTimerActive);
}

TEST(HoverProtocol, ButtonsAndKeysCancelTheWait)
{
    Host host;
    HoverTip tip(host);
    tip.ignoreNextMove = false;
    tip.OnPlainMove(true);
    host.Take();
    tip.Cancel(HideShownTip::No);
    EXPECT_EQ(host.Take(), (Log {"stop 41"}));
    EXPECT_FALSE(tip.tipTimerActive);
    tip.Cancel(HideShownTip::Yes); // nothing runs, nothing shown
    EXPECT_EQ(host.Take(), Log {});

    tip.OnPlainMove(true);
    tip.OnTimer();
    host.Take();
    tip.Cancel(HideShownTip::No);
    EXPECT_TRUE(tip.tipShown);
    tip.Cancel(HideShownTip::Yes);
    EXPECT_EQ(host.Take(), (Log {"hide"}));
    EXPECT_FALSE(tip.tipShown);

    // A timer that could not start leaves nothing to stop.
    host.timersWork = false;
    tip.ignoreNextMove = false;
    tip.OnPlainMove(true);
    EXPECT_FALSE(tip.tipTimerActive);
    tip.Cancel(HideShownTip::No);
    EXPECT_EQ(host.Take(), (Log {"start 1 1000"}));
}

} // namespace
