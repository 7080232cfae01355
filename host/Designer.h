#pragma once

// Design mode's form designer. While the form is in design mode the controls have no windows
// and the form draws them; the designer takes the form's mouse and keys and draws the
// selection over the controls:
//
//   left click            selects the topmost control under the pointer (on empty form: none)
//   drag                  moves the selected control; dragging one of its eight handles sizes it;
//                         the dragged edges snap to a grid of GridStep pixels
//   double click, Enter   opens the control's property frame
//   Delete                takes the selected control off the form
//   right click           a menu of the registered controls; choosing one adds it at the point
//   arrows, Shift+arrows  move or size the selection by one grid step
//   Tab, Shift+Tab        select the next or previous control in tab order; Escape selects none
//   Ctrl+S                saves the form file through the controls' property exchange
//   F5                    switches to run mode, and from a run that began in design mode back
//   closing the form      asks to save when the designer changed the form since the last save
//
// Every action is also a member, which the script's ui table calls; the selection is kept by
// the control's name, so it survives the re-creation of the controls when the mode changes.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "host/FormContainer.h"
#include "platform/win/WinDef.h"

namespace velk::host {

class Designer final : public FormDesignHooks {
public:
    // The sizing handles around a selected control, clockwise from the top left corner.
    enum class Handle { None, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

    static constexpr int GridStep = 4;    // mouse moves and sizes snap to multiples of it
    static constexpr int HandleSize = 6;  // the side of a sizing handle
    static constexpr int MinimumSide = 4; // no handle drag makes a control narrower or lower

    // An action started by the mouse or the keyboard that fails is reported here (the user
    // sees a message box); the members return their errors instead.
    using ErrorCallback = std::function<void(const std::string& text)>;
    // Names that controls must not take besides those of other controls (the script's globals).
    using ReservedName = std::function<bool(std::string_view name)>;

    Designer(FormContainer& form, ErrorCallback onError, ReservedName reserved);
    ~Designer();
    Designer(const Designer&) = delete;
    Designer& operator=(const Designer&) = delete;

    // The selected control's name, "" for none.
    const std::string& Selected() const { return selected; }
    // Selects a control of the form by name ("" selects none). Design mode only.
    Result<void> Select(std::string_view name);
    // Takes a control off the form. Design mode only.
    Result<void> Delete(std::string_view name);
    // Adds a control of a registered ProgID with its client rectangle (a width or height of 0:
    // the control's own size) and selects it; an empty name becomes the ProgID's class name
    // with the first free number ("VelkCombo1"). Design mode only.
    Result<FormControl*> Add(std::string_view progId, const RECT& rect, std::string name);
    // Moves and sizes a control, in either mode.
    Result<void> Place(std::string_view name, const RECT& rect);
    // Opens the control's property frame (modal: returns when it has closed).
    Result<void> OpenProperties(std::string_view name);
    // Writes the form file, by default the form's own.
    Result<void> Save(const std::filesystem::path& path = {});
    // Run mode from design mode and back.
    void SwitchMode();
    // The form's own events around a run started here, as around one that opens the form:
    // `loaded` once the run's controls show their data (Form_Load), `unloading` before the run
    // ends, false to stay in it (Form_Unload).
    void OnRunEvents(std::function<void()> loaded, std::function<bool()> unloading);
    // Whether the designer changed the form (placed, sized, added, deleted a control, or
    // applied property pages) since it was loaded or saved; closing the form then asks first.
    bool Unsaved() const { return unsaved; }

    // The ProgIDs of the registered controls, in order: what the add menu offers.
    std::vector<std::string> Palette() const;
    // Opens the add menu at a client point of the form; the menu window, or null while closed.
    void OpenMenu(POINT client);
    HWND Menu() const { return menu; }
    void CloseMenu();

    // The geometry, for the drawing and the mouse.
    static std::array<RECT, 8> HandleRects(const RECT& control);
    static Handle HandleAt(const RECT& control, POINT point);
    // The rectangle a drag from `from` to `to` gives a control that had `start`: Handle::None
    // moves it, a handle moves the edges it sits on. The moved edges snap to the grid; a drag
    // that has not moved changes nothing.
    static RECT Dragged(const RECT& start, Handle handle, POINT from, POINT to);
    // The first name of the ProgID's class name and a number from 1 that is not taken.
    static std::string NameFor(std::string_view progId, const std::function<bool(std::string_view)>& taken);

    // Closing a form with unsaved design changes asks first (the add menu closes either way):
    // Yes saves the design (and keeps the form open when that fails), No closes without
    // saving, Cancel keeps the form open. True when the form may close.
    bool ConfirmClose();

    bool OnFormMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool PreTranslateKey(const MSG& message) override;
    void PaintOverlay(HDC dc) override;

private:
    struct Drag {
        std::string name;
        Handle handle = Handle::None;
        POINT from{};
        RECT start{};
    };

    static LRESULT MenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMouse(UINT message, WPARAM wParam, POINT point);
    bool OnKey(WPARAM key);
    bool OnSetCursor();
    void ChooseFromMenu(int index);
    FormControl* ControlAt(POINT point);
    FormControl* SelectedControl();
    void InvalidateSelection();
    bool NameTaken(std::string_view name);
    Result<void> RequireDesignMode(const char* action) const;
    void Report(const Result<void>& result);

    FormContainer& form;
    ErrorCallback onError;
    ReservedName reserved;
    std::function<void()> runLoaded;
    std::function<bool()> runUnloading;
    std::string selected;
    bool unsaved = false;
    std::optional<Drag> drag;
    HWND menu = nullptr;
    WNDPROC menuBaseProcedure = nullptr;
    POINT menuPoint{};              // where a control chosen from the menu goes
    std::vector<std::string> menuItems;
};

} // namespace velk::host
