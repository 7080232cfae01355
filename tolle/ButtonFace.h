#pragma once

// The button's face: composed off screen and copied to the target in one block, so that the
// button never flickers. The looks:
//   Up        1-pixel frame, raised bevel two pixels deep
//   Focus     2-pixel frame, the raised bevel one pixel further in, dotted box round the caption
//   Down      2-pixel frame, one shadow line along the left and top, image and caption moved
//             one pixel right and down, dotted box
//   Disabled  as Up, with a grey caption and the disabled icon
// The drawn state is Disabled whenever the button is disabled, else the look asked for (the
// button's own for its paint).

#include "platform/gfx/DC.h"
#include "tolle/TolleCtrl.h"

namespace velk::tolle {

FaceState DrawnState(const CTolleCtrl& button, FaceState look);

// The whole face with the look `look` into dc over bounds (logical coordinates), through an
// off-screen bitmap.
void DrawButtonFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState look);

// The face for the drawn state directly into dc: frame and bevel with the built-in icon or
// the caption, or the user's picture for the look.
void ComposeFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState look);

void DrawFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState state, FaceIcon icon);
// The caption in the drawn state `state`; a pressed look moves it one pixel right and down.
void DrawCaption(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState state, FaceState look);
// Replaces the standard light grey, dark grey and white of a built-in icon in the 33 by 33
// pixels from iconRect's top-left (both ends included) with the button's colours.
void RecolorIcon(const CTolleCtrl& button, CDC* dc, const CRect& iconRect);

// The first icon id of the set for a DefaultBitmaps value other than 0.
UINT IconSetBase(int defaultBitmaps, bool alternate);
// The picture holder for a look: the user's picture property with DefaultBitmaps 0, else
// the built-in picture loaded with the built-in icon of the look and size.
CPictureHolder* SelectPicture(CTolleCtrl& button, FaceState state, bool large);

} // namespace velk::tolle
