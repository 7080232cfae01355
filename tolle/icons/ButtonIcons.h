#pragma once

// The button's built-in icons: 21 sets of six 32 by 32 icons, resource ids 800 to 925, built at
// start-up from the glyph art in GlyphArt.cpp. A set starting at its base holds
//
//   offset  size   look
//   +0      small  Down and Focus: the glyph inside a dotted frame
//   +1      small  Up: the glyph
//   +2      small  Disabled: the glyph embossed in dark grey over white
//   +3..+5  large  as +0..+2
//
// A small glyph fills the top-left 22 by 20 pixels of its icon, a large one the whole 32 by 32;
// the rest is transparent. Light grey (192,192,192), dark grey (128,128,128) and white are
// exactly those values in every icon, because the button replaces them with its own back,
// shadow and highlight colours.

#include <span>

#include "platform/control/ControlModule.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Surface.h"

namespace velk::tolle::icons {

inline constexpr UINT FirstIconId = 800;
inline constexpr UINT LastIconId = 925;
inline constexpr int ButtonIconSize = 32;
inline constexpr int SmallGlyphWidth = 22;
inline constexpr int SmallGlyphHeight = 20;

enum class GlyphSize { Small, Large };

// One glyph as rows of palette letters, top row first ('.' transparent; see GlyphPalette).
struct GlyphArt {
    UINT base;        // the first id of its set
    const char* name; // what it shows, for the sheet and for errors
    GlyphSize size;
    const char* grid; // starts with a line break; one line per row
};

std::span<const GlyphArt> Glyphs();

// The colour of a palette letter; false for a letter the palette does not have.
bool GlyphPalette(char letter, gfx::Pixel& color);

// The icon of resource id `id`; an empty picture outside 800..925.
gfx::Picture BuildIcon(UINT id);

// Adds the 126 icons to the module's resources.
void AddButtonIcons(control::COleControlModule& module);

// A sheet of all 126 icons for a person to look at: one row per set, its six icons in id order,
// each on a light grey tile and enlarged `scale` times.
gfx::Surface IconSheet(int scale);

} // namespace velk::tolle::icons
