// An export beside the standard ones: writes the sheet of the built-in icons, so that
// `velk icons tolle --sheet FILE.png` can show them without linking the module.

#include <string>

#include "platform/gfx/ImageIO.h"
#include "tolle/icons/ButtonIcons.h"

// Writes the sheet as a PNG file at `path`, enlarged `scale` times (1 to 8). Null on success,
// else why not; the text stays valid until the next call.
extern "C" const char* VelkWriteIconSheet(const char* path, int scale)
{
    static std::string problem;
    if (!path || !*path) {
        problem = "no file name for the sheet";
        return problem.c_str();
    }
    if (scale < 1 || scale > 8) {
        problem = "the scale must be 1 to 8";
        return problem.c_str();
    }
    velk::Result<void> saved = velk::gfx::SavePng(velk::tolle::icons::IconSheet(scale), path);
    if (!saved) {
        problem = saved.GetError().Text();
        return problem.c_str();
    }
    return nullptr;
}
