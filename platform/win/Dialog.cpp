// CDialog: a dialog made from a template written in code (DialogTemplate.h), modal through DoModal
// or modeless through Create, with the MFC handlers OnInitDialog, OnOK and OnCancel.

#include "platform/win/Dialog.h"

#include "platform/win/MessageBox.h"

// Puts an MFC-style class over the dialog manager's free functions. DoModal and Create both go
// through MakeWindow, which attaches the object to the new window before its controls and
// WM_INITDIALOG come, so WindowProc can hand that message to OnInitDialog. Button commands later
// reach OnCommand, which leads to OnOK or OnCancel and on to EndDialog. While m_hWnd is set,
// neither DoModal nor Create makes a second window.
CDialog::CDialog(const velk::win::DialogTemplate& dialogTemplate, CWnd* parent)
    : parentWindow(parent), templateData(dialogTemplate)
{
}

CDialog::~CDialog()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

HWND CDialog::MakeWindow(HWND parent, bool visible)
{
    velk::win::DialogTemplate made = templateData;
    // RunModalDialog does the showing, so a dialog that ends itself during OnInitDialog is not
    // flashed on the screen.
    if (!visible)
        made.style &= ~WS_VISIBLE;
    return velk::win::CreateDialogFromTemplate(made, parent, nullptr, 0, [this](HWND dialog) { SubclassWindow(dialog); });
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd != nullptr)
        return -1;
    // Without a parent the active window becomes the owner, and so the one disabled meanwhile.
    HWND parent = parentWindow ? parentWindow->m_hWnd : ::GetActiveWindow();
    HWND dialog = MakeWindow(parent, false);
    if (dialog == nullptr)
        return -1;
    INT_PTR result = velk::win::RunModalDialog(dialog);
    if (::IsWindow(dialog))
        ::DestroyWindow(dialog);
    return result;
}

BOOL CDialog::Create(CWnd* parent)
{
    if (m_hWnd != nullptr)
        return FALSE;
    if (parent != nullptr)
        parentWindow = parent;
    return MakeWindow(parentWindow ? parentWindow->m_hWnd : nullptr, true) != nullptr;
}

BOOL CDialog::CreateIndirect(const velk::win::DialogTemplate& dialogTemplate, CWnd* parent)
{
    templateData = dialogTemplate;
    return Create(parent);
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // Failed validation keeps the dialog open, with no result set.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* control) const
{
    if (control != nullptr)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        Default(); // the dialog manager's own initialisation
        // A nonzero answer lets CreateDialogFromTemplate place the focus; an override that placed
        // it itself returns FALSE.
        return OnInitDialog();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    if (HIWORD(wParam) != 0 && HIWORD(wParam) != 1)
        return FALSE; // a control's notification other than a click (0) or an accelerator (1)
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}
