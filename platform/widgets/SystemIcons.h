#pragma once

// The system icons of message boxes and dialogs, drawn by the platform at 32 by 32 pixels in
// the classic shapes: the red stop circle with a white cross, the blue question and information
// balloons, and the yellow warning triangle with a black exclamation mark. They are shared and
// live as long as the process: never pass one to DestroyIcon.

#include "platform/gfx/Icon.h"
#include "platform/win/WinDef.h"

inline constexpr unsigned IconApplication = 32512;
inline constexpr unsigned IconHand = 32513;
inline constexpr unsigned IconQuestion = 32514;
inline constexpr unsigned IconExclamation = 32515;
inline constexpr unsigned IconAsterisk = 32516;
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(IconApplication);
inline const char* const IDI_HAND = MAKEINTRESOURCE(IconHand);
inline const char* const IDI_ERROR = MAKEINTRESOURCE(IconHand);
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(IconQuestion);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCE(IconExclamation);
inline const char* const IDI_WARNING = MAKEINTRESOURCE(IconExclamation);
inline const char* const IDI_ASTERISK = MAKEINTRESOURCE(IconAsterisk);
inline const char* const IDI_INFORMATION = MAKEINTRESOURCE(IconAsterisk);

// A system icon (instance null, name one of the IDI_ values); nullptr for anything else.
HICON LoadIcon(HINSTANCE instance, const char* name);
