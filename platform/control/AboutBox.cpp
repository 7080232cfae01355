// The About box: a small modal CDialog with a title, the product's name, a line of detail and OK.

#include "platform/control/AboutBox.h"

#include "platform/control/OleControl.h"
#include "platform/widgets/Static.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

namespace velk::control {

// Shows a modal About dialog for a control without a stored dialog resource. COleControl::AboutBox
// gathers the texts and an owner window and passes them to ShowAboutBox, which has the template
// built in memory and runs it in a CDialog until it is closed.
velk::win::DialogTemplate AboutBoxTemplate(const std::string& title, const std::string& name, const std::string& details)
{
    velk::win::DialogTemplate box;
    box.caption = title;
    box.style |= DS_CENTER;
    box.width = 200;
    box.height = 62;
    box.Add(velk::win::LText(name, IDC_ABOUT_NAME, 10, 8, 180, 8, SS_NOPREFIX));
    // Twice the height of the name above, because the details may hold a version and, after a line
    // break, the library's help string.
    box.Add(velk::win::LText(details, IDC_ABOUT_DETAILS, 10, 20, 180, 16, SS_NOPREFIX));
    box.Add(velk::win::DefPushButton("OK", IDOK, 145, 42, 45, 14, WS_TABSTOP | WS_GROUP));
    return box;
}

INT_PTR ShowAboutBox(HWND owner, const std::string& title, const std::string& name, const std::string& details)
{
    CDialog box(AboutBoxTemplate(title, name, details), owner ? CWnd::FromHandle(owner) : nullptr);
    return box.DoModal();
}

void COleControl::AboutBox()
{
    std::string name;
    QueryUserTypeName(&name);
    std::string details;
    if (module && module->TypeLibrary()) {
        const com::TypeLibrary& library = *module->TypeLibrary();
        details = "Version " + std::to_string(library.majorVersion) + "." + std::to_string(library.minorVersion);
        if (!library.helpString.empty())
            details += "\n" + library.helpString;
    }
    // The top-level window owns the box, not the control's child window; a control without a
    // window asks its site, and otherwise the owner stays null.
    HWND owner = nullptr;
    if (m_hWnd)
        owner = ::GetAncestor(m_hWnd, GA_ROOT);
    else if (GetClientSite())
        GetClientSite()->GetWindow(&owner);
    ShowAboutBox(owner, "About " + (name.empty() ? std::string("the control") : name), name, details);
}

} // namespace velk::control
